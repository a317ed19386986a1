#!/usr/bin/env python3
"""The web process gone or stuck: killed by its pid, the window loads its page
again at once in a new one, with the session's cookies; killed twice within
30 s, the shell's "page stopped" page stands in its place until its button
is pressed. A page in an endless loop: the window offers, in a bar above the
page, to wait or to reload, and reload starts the page afresh."""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_inspector  # noqa: E402
from harness import FakeService, ShellTestCase, page, product_version  # noqa: E402
from recovery_views import (page_brightness, reserve_port, screenshot, shows_own_page,  # noqa: E402
                            web_processes)


class WebProcessRecovery(ShellTestCase):
    def open_counted_start_page(self, body_for_visit=lambda visit: ""):
        """Serves /console/code as page "start-<visit>", with a session cookie;
        returns (shell, window)."""
        visits = []

        def start(handler):
            visits.append(handler.headers.get("Cookie"))
            name = "start-%d" % len(visits)
            return 200, {"Content-Type": "text/html", "Set-Cookie": "session=kept; Path=/"}, \
                page(name, body_for_visit(len(visits)))

        self.visits = visits
        self.serve("/console/code", start)
        self.inspector_port = reserve_port()
        shell = self.start_shell(env=self.desktop.env(
            **page_inspector.environment(self.inspector_port)))
        self.assertIsNotNone(self.service.wait_report("start-1", "marker"),
                             "the start page never reported: " + shell.output())
        return shell, self.desktop.wait_for_window()

    def kill_web_process(self, shell):
        processes = web_processes(shell.pid)
        self.assertEqual(len(processes), 1, "one web process below the shell")
        os.kill(processes[0], signal.SIGKILL)
        return time.monotonic(), processes[0]

    def wait_for_bar(self, window, shown, timeout):
        """Whether the bar above the page is `shown` (or gone) within the
        timeout: the strip at the top of the client area is the bar's colour,
        not the test page's white."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            path = screenshot(self.desktop, "bar-check")
            strip = page_brightness(self.desktop, window, path, bottom=30)
            if (strip < 0.97) == shown:
                return True
            time.sleep(0.2)
        return False

    def test_a_killed_web_process_is_replaced_and_a_second_kill_stops_the_page(self):
        shell, window = self.open_counted_start_page()

        killed_at, _ = self.kill_web_process(shell)
        report = self.service.wait_report("start-2", "marker", timeout=10)
        self.assertIsNotNone(report, "the page was not loaded again: " + shell.output())
        request = self.service.wait_for(lambda r: r.route == "/console/code", after=killed_at)
        print("kill to /console/code requested: %.3f s" % (request.time - killed_at))
        self.assertLess(request.time - killed_at, 2.0)
        self.assertEqual(self.visits[1], "session=kept", "the session's cookie was lost")
        self.assert_page_stays("start-2", time.monotonic())

        self.kill_web_process(shell)
        shown, path = shows_own_page(self.desktop, window, "page-stopped")
        self.assertTrue(shown, "the page stopped page is not shown: " + path)
        facts = page_inspector.shell_page_facts(self, self.inspector_port)
        self.assertEqual(facts["title"], "Страница перестала работать")
        self.assertIn("127.0.0.1:%d " % self.service.port, facts["text"])
        self.assertEqual(facts["buttons"], ["Перезагрузить"])
        self.assertEqual(facts["href"], "vexmor://app.localhost/page-stopped")
        self.assertEqual(facts["marker"], product_version())
        self.assertEqual(facts["bridge"], "Command open not allowed by ACL")
        time.sleep(2)
        self.assertEqual(len(self.visits), 2, "the page was loaded into a crash loop")

        # A click on the page, then the keyboard to its one button.
        since = time.monotonic()
        self.desktop.click(window)
        self.desktop.run("xdotool", "key", "Tab", "Return")
        self.assertIsNotNone(self.service.wait_report("start-3", "marker", after=since),
                             "the button did not load the page")
        self.assertEqual(self.visits[2], "session=kept")

    def test_a_web_process_killed_under_the_load_error_page_leaves_it_working(self):
        port = reserve_port()
        shell = self.start_shell("http://127.0.0.1:%d" % port)
        window = self.desktop.wait_for_window()
        self.assertTrue(shows_own_page(self.desktop, window, "load-error-before-kill")[0])
        _, killed = self.kill_web_process(shell)
        # The page is shown anew, in a new web process (a dead one would leave
        # only its last picture, and a button that does nothing).
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and not [p for p in web_processes(shell.pid) if p != killed]:
            time.sleep(0.1)
        self.assertNotEqual([p for p in web_processes(shell.pid) if p != killed], [],
                            "no new web process shows the page")
        shown, path = shows_own_page(self.desktop, window, "load-error-after-kill")
        self.assertTrue(shown, "the load error page is not shown again: " + path)

        service = FakeService(port)
        self.addCleanup(service.close)
        service.routes["/console/code"] = page("start")
        self.assertIsNotNone(service.wait_report("start", "marker", timeout=10),
                             "the page did not load once the service was up")

    def test_a_page_in_an_endless_loop_is_offered_a_reload_that_starts_it_afresh(self):
        loop = "<script>setTimeout(function () { for (;;) {} }, 500);</script>"
        shell, window = self.open_counted_start_page(lambda visit: loop if visit == 1 else "")
        looping = web_processes(shell.pid)
        time.sleep(1.0)
        # The engine notices a web process that does not take the input it is sent.
        self.desktop.click(window)
        self.desktop.run("xdotool", "key", "x")
        self.assertTrue(self.wait_for_bar(window, True, 10), "no offer to wait or reload")
        path = screenshot(self.desktop, "page-not-answering")
        self.assertEqual(len(self.visits), 1)

        # "Wait" has the keyboard focus: the bar goes, and comes back while
        # the page still does not answer.
        self.desktop.run("xdotool", "key", "Return")
        self.assertTrue(self.wait_for_bar(window, False, 2), "the bar stayed after wait")
        self.assertTrue(self.wait_for_bar(window, True, 20), "no second offer")

        # The bar's "wait" has the keyboard focus; "reload" is next to it.
        since = time.monotonic()
        self.desktop.run("xdotool", "key", "Tab", "Return")
        self.assertIsNotNone(self.service.wait_report("start-2", "marker", after=since),
                             "reload did not start the page afresh; screenshot " + path)
        self.assertTrue(all(not os.path.exists("/proc/%d" % pid) or
                            pid not in web_processes(shell.pid) for pid in looping),
                        "the looping web process was not ended")
        self.assert_page_stays("start-2", time.monotonic())
        screenshot(self.desktop, "page-not-answering-reloaded")


if __name__ == "__main__":
    unittest.main(verbosity=2)
