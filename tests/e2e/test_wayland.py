"""The shell as a Wayland client, under a headless Weston: it shows its
window and page, routes links and takes the sign-in return as on X11, hands
a second start over, keeps its window state through an orderly end, and
prints nothing that GTK itself does not print on the same compositor. Under a
headless sway, whose xdg-activation this Weston lacks, a second start's token
activates the window."""

import http.client
import json
import os
import re
import signal
import subprocess
import time
import unittest
import urllib.parse

import harness
from harness import ShellTestCase, WaylandDesktop, glib_complaints, page, product_version
from test_window_state import LABEL, layout, record

FOREIGN = "https://127.0.0.2:4443/foreign?q=1"


class WaylandTest(ShellTestCase):
    desktop_class = WaylandDesktop

    def setUp(self):
        super().setUp()
        self.folder = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop")
        self.state_file = os.path.join(self.folder, ".window-state.json")

    # -- helpers --------------------------------------------------------------

    def bare_gtk_complaints(self):
        """What a bare GTK window prints on this compositor: GTK's own."""
        program = os.environ.get("VEXMOR_BARE_GTK_WINDOW", "")
        self.assertTrue(os.access(program, os.X_OK), "VEXMOR_BARE_GTK_WINDOW names no program")
        bare = subprocess.Popen([program], env=self.desktop.env(), stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        before = len(self.desktop.toplevels())
        deadline = time.monotonic() + 10
        while len(self.desktop.toplevels()) == before and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.5)
        _, errors = bare.communicate("", timeout=10)
        self.assertEqual(bare.returncode, 0, errors)
        return set(glib_complaints(errors))

    def assert_only_gtks_own_complaints(self, shell):
        complaints = glib_complaints(shell.output())
        theirs = self.bare_gtk_complaints()
        self.assertEqual([c for c in complaints if c not in theirs], [], shell.output())

    def screenshot(self, name):
        """Takes a screenshot into VEXMOR_E2E_SHOTS (else the test's folder)."""
        path = os.path.join(os.environ.get("VEXMOR_E2E_SHOTS", self.desktop.root), name)
        self.desktop.screenshot(path)
        return path

    def end_with_sigterm(self, shell):
        os.kill(shell.pid, signal.SIGTERM)
        self.assertEqual(shell.wait(), 0, shell.output())

    def write_state(self, text):
        os.makedirs(self.folder, exist_ok=True)
        with open(self.state_file, "w") as f:
            f.write(text)

    def read_state_text(self):
        with open(self.state_file) as f:
            return f.read()

    # -- cases ----------------------------------------------------------------

    def test_window_shows_the_start_page_with_the_marker(self):
        shell, window = self.open_shell_on(page("start", "<h1 style='font-size:80px'>Wayland</h1>"))
        marker = self.service.wait_report("start", "marker")
        self.assertEqual(marker.query["value"], product_version())
        self.assertEqual(len(self.desktop.toplevels()), 1)
        time.sleep(1)
        self.assertTrue(os.path.getsize(self.screenshot("wayland-start.png")) > 0, "no screenshot")
        self.end_with_sigterm(shell)
        self.assert_only_gtks_own_complaints(shell)

    def test_links_leave_for_the_default_handler_and_the_page_stays(self):
        shell, window = self.open_shell_on(page("start"))
        cases = [
            # why, the page's script, the URL the handler gets
            ("a clicked foreign link",
             '<a id="link" href="%s">x</a><script>setTimeout(function () {'
             'document.getElementById("link").click(); }, 300);</script>' % FOREIGN, FOREIGN),
            ("a clicked mailto link",
             '<a id="link" href="mailto:someone@example.org">x</a><script>setTimeout(function () {'
             'document.getElementById("link").click(); }, 300);</script>',
             "mailto:someone@example.org"),
            ("a foreign host the script goes to",
             "<script>setTimeout(function () { location.href = %s; }, 300);</script>"
             % json.dumps("https://127.0.0.2:4443/scripted"), "https://127.0.0.2:4443/scripted"),
        ]
        for number, (why, body, expected) in enumerate(cases):
            with self.subTest(why):
                name = "case-%d" % number
                self.show_page(name, page(name, body))
                since = time.monotonic()
                self.assertTrue(self.desktop.wait_opened(expected),
                                "handler got %r" % self.desktop.opened())
                self.assert_page_stays(name, since)
        self.assertEqual(len(self.desktop.toplevels()), 1)
        self.end_with_sigterm(shell)
        self.assert_only_gtks_own_complaints(shell)

    def test_sign_in_return_loads_the_redeem_address(self):
        shell, window = self.open_shell_on(page("start"))
        self.serve("/api/auth/desktop/redeem", page("redeemed"))
        since = time.monotonic()
        self.service.go_to("/api/auth/github/start")
        prefix = self.service.origin + "/api/auth/desktop?"
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not any(u.startswith(prefix) for u in self.desktop.opened()):
            time.sleep(0.05)
        [address] = [u for u in self.desktop.opened() if u.startswith(prefix)]
        port = int(dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(address).query))["port"])

        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        connection.request("GET", "/cb?g=wayland-grant")
        response = connection.getresponse()
        response.read()
        connection.close()
        self.assertEqual(response.status, 200)
        redeem = self.service.wait_for(lambda r: r.route == "/api/auth/desktop/redeem", after=since)
        self.assertIsNotNone(redeem, "the window never asked for the redeem address")
        self.assertEqual(redeem.query["g"], "wayland-grant")
        self.assertIsNotNone(self.service.wait_report("redeemed", "marker", after=since))
        self.end_with_sigterm(shell)
        self.assert_only_gtks_own_complaints(shell)

    def test_second_start_hands_over_and_leaves_one_window(self):
        shell, window = self.open_shell_on(page("start"))
        loads_before = len(self.service.requested("/console/code"))
        second = self.start_shell(args=["--ignored"],
                                  env=self.desktop.env(XDG_ACTIVATION_TOKEN="e2e-token"))
        self.assertEqual(second.wait(timeout=10), 0, second.output())
        self.assertEqual(second.output(), "")
        self.assert_page_stays("start", time.monotonic())
        self.assertEqual(self.desktop.toplevels(), [window])
        self.assertEqual(len(self.service.requested("/console/code")), loads_before)
        self.end_with_sigterm(shell)
        self.assert_only_gtks_own_complaints(shell)

    def test_first_run_records_the_size_and_a_centred_position(self):
        # No position is known to a Wayland client: the record takes the one
        # a start on X11 would have centred the window at, never 0,0.
        self.serve("/console/code", page("start"))
        shell = self.start_shell()
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        time.sleep(1)
        self.end_with_sigterm(shell)
        with open(self.state_file) as f:
            state = json.load(f)
        self.assertEqual(state, {LABEL: record(1280, 820, (1920 - 1280) // 2, (1080 - 820) // 2)})
        self.assert_only_gtks_own_complaints(shell)

    def test_window_state_comes_back_unchanged_after_an_orderly_end(self):
        # Size, maximised and full-screen round-trip; the positions, which a
        # Wayland client never learns, stay as the file had them.
        cases = [
            ("a size, on the monitor", record(1000, 640, 150, 90, prev_x=11, prev_y=12)),
            ("a size, off every monitor", record(900, 600, -5000, 7)),
            ("maximised", record(900, 600, -4, -4, prev_x=200, prev_y=120, maximized=True)),
            ("full-screen", record(1000, 640, 210, 110, fullscreen=True)),
        ]
        self.serve("/console/code", page("start"))
        for why, saved in cases:
            with self.subTest(why):
                text = layout({LABEL: saved, "other": record(640, 480, 1, 2)})
                self.write_state(text)
                since = time.monotonic()
                shell = self.start_shell()
                self.assertIsNotNone(self.service.wait_report("start", "marker", after=since),
                                     shell.output())
                time.sleep(1)  # the compositor's configure events have come
                self.screenshot("wayland-state-%s.png" % why.replace(" ", "-").replace(",", ""))
                self.end_with_sigterm(shell)
                self.assertEqual(self.read_state_text(), text)
                self.assertEqual(sorted(os.listdir(self.folder)), [".window-state.json"])
                self.assert_only_gtks_own_complaints(shell)


class XdgActivationTest(ShellTestCase):
    desktop_class = harness.XdgActivationDesktop

    def assert_activates_with(self, shell, token):
        activation = re.compile(r'xdg_activation_v1@\d+\.activate\("%s", wl_surface@\d+\)' % token)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not activation.search(shell.output()):
            time.sleep(0.05)
        asked = [line for line in shell.output().splitlines() if "xdg_activation" in line]
        self.assertTrue(any(activation.search(line) for line in asked), "\n".join(asked))

    def test_the_window_is_activated_with_the_tokens_of_its_starts(self):
        # The shell's own protocol trace shows what it asks of the compositor:
        # without a token GTK asks for a fresh one of its own, which a
        # compositor need not honour. The first start's token must not reach
        # the programs the shell starts.
        self.serve("/console/code", page("start"))
        first_token = "e2e-first-%d" % os.getpid()
        shell = self.start_shell(env=self.desktop.env(WAYLAND_DEBUG="client",
                                                      XDG_ACTIVATION_TOKEN=first_token))
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        self.assert_activates_with(shell, first_token)

        second_token = "e2e-second-%d" % os.getpid()
        second = self.start_shell(env=self.desktop.env(XDG_ACTIVATION_TOKEN=second_token))
        self.assertEqual(second.wait(timeout=10), 0, second.output())
        self.assert_activates_with(shell, second_token)

        self.service.go_to("mailto:someone@example.org")
        self.assertTrue(self.desktop.wait_opened("mailto:someone@example.org"), self.desktop.opened())
        self.assertNotIn("XDG_ACTIVATION_TOKEN", self.desktop.handler_environment())


if __name__ == "__main__":
    unittest.main()
