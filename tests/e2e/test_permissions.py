#!/usr/bin/env python3
"""Permission requests: a service page's request is put to the user in the
window and the answer is kept for the next start; a request of any other page
(GitHub's sign-in page) is denied without a prompt. Allowed notifications
reach the desktop's notification service, and activating one brings the
window back and tells the page.

The test runs in a private network (see private_network.py) where vexmor.com
and github.com are one HTTPS server on 127.0.0.1:443, so the shell runs on
its built-in service origin without any traffic leaving the machine."""

import json
import os
import sys
import threading
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_network  # noqa: E402
from desktop_services import (RecordingServices, click_widget, wait_widget,  # noqa: E402
                              widget_extents)
from harness import DEFAULT_TIMEOUT, Desktop  # noqa: E402

NOTIFICATIONS = "показывать уведомления"
GEOLOCATION = "определять ваше местоположение"
# A copy of the service on a host too long for the prompt (VEXMOR_URL).
LONG_HOST = "review-of-the-notifications-branch-for-the-console.preview.staging.vexmor.com"
HOSTS = ["vexmor.com", "www.vexmor.com", "api.vexmor.com", "cf.vexmor.com", "github.com",
         LONG_HOST]

# Reports the page's height (a prompt above the page makes it smaller), then
# asks for notifications, shows one when allowed, and asks for the position.
ASKING_PAGE = """<!doctype html><title>%(name)s</title><script>
  function report(what, extra) {
    var query = 'page=%(name)s&what=' + what;
    for (var key in (extra || {})) query += '&' + key + '=' + encodeURIComponent(extra[key]);
    return fetch('/report?' + query, {cache: 'no-store'});
  }
  report('loaded', {permission: Notification.permission, height: innerHeight});
  addEventListener('resize', function () { report('resized', {height: innerHeight}); });
  addEventListener('click', function () { Notification.requestPermission().then(function (answer) {
    report('notifications', {value: answer});
    if (answer === 'granted') {
      var shown = new Notification('Сборка готова', {body: 'Проект собран'});
      shown.onclick = function () { report('clicked'); };
    }
    navigator.geolocation.getCurrentPosition(
        function () { report('geolocation', {value: 'allowed'}); },
        function (error) { report('geolocation', {value: 'error ' + error.code}); });
  }); });
</script>"""


def screenshot_path(name):
    folder = os.path.join(os.environ.get("VEXMOR_BUILD_DIR", "."), "screenshots")
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, name)


class Reports:
    def __init__(self):
        self.items = []
        self.changed = threading.Condition()

    def add(self, host, query):
        with self.changed:
            self.items.append(dict(query, host=host, time=time.monotonic()))
            self.changed.notify_all()

    def wait(self, page, what, timeout=DEFAULT_TIMEOUT, after=0.0):
        def found():
            return [r for r in self.items if r.get("page") == page and r.get("what") == what and
                    r["time"] >= after]
        with self.changed:
            self.changed.wait_for(found, timeout)
            matches = found()
        return matches[0] if matches else None

    def of(self, page, what, after=0.0):
        with self.changed:
            return [r for r in self.items if r.get("page") == page and r.get("what") == what and
                    r["time"] >= after]


class PermissionTest(unittest.TestCase):
    def setUp(self):
        workdir = private_network.make_workdir()
        certificate, key = private_network.serve_hosts_locally(HOSTS, workdir)
        self.reports = Reports()
        self.service_start = ASKING_PAGE % {"name": "service"}
        test = self

        def answer(handler):
            url = urllib.parse.urlsplit(handler.path)
            host = handler.headers.get("Host", "")
            if url.path == "/report":
                test.reports.add(host, dict(urllib.parse.parse_qsl(url.query)))
                return ""
            if host == "github.com":
                return ASKING_PAGE % {"name": "github"}
            return test.service_start

        server = private_network.serve_https(certificate, key, answer)
        self.addCleanup(private_network.stop_server, server)

        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.notifications = RecordingServices(self.desktop, "notifications")

    def start(self):
        shell = self.desktop.start_shell()
        self.addCleanup(shell.end)
        return shell

    def preferences(self):
        path = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop",
                            "settings.json")
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def click_prompt(self, button):
        """Clicks a button of the prompt above the page, as a person does."""
        self.assertTrue(click_widget(self.desktop, "push button", button), "no " + button)

    def prompt_shown(self, host, what):
        """Waits for the prompt above the page that names the host and what it
        wants, as the accessibility tree shows it."""
        text = "%s запрашивает разрешение: %s" % (host, what)
        return wait_widget(self.desktop, "label", text) is not None

    def no_prompt(self, page, full_height, since):
        """No prompt came above the page: it never became lower, and no
        prompt's text is shown."""
        lowered = self.wait_prompt(page, full_height, since, timeout=2)
        shown = [what for what in (NOTIFICATIONS, GEOLOCATION)
                 if widget_extents(self.desktop, "label",
                                   "vexmor.com запрашивает разрешение: " + what) or
                 widget_extents(self.desktop, "label",
                                "github.com запрашивает разрешение: " + what)]
        return not lowered and not shown

    def wait_prompt(self, page, full_height, after, timeout=DEFAULT_TIMEOUT):
        """Whether a prompt came above the page: the page became lower."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if any(int(r["height"]) < full_height for r in self.reports.of(page, "resized", after)):
                return True
            time.sleep(0.05)
        return False

    def open_window(self, page):
        shell = self.start()
        loaded = self.reports.wait(page, "loaded")
        self.assertIsNotNone(loaded, shell.output())
        window = self.desktop.wait_for_window()
        return shell, window, loaded

    def ask(self, window, page):
        """Clicks into the page, which then asks (notifications need a user's
        action in the page, the engine's rule)."""
        since = time.monotonic()
        self.desktop.click(window)
        return since

    def test_a_long_host_wraps_within_the_window_and_keeps_its_end(self):
        shell = self.desktop.start_shell(vexmor_url="https://%s" % LONG_HOST)
        self.addCleanup(shell.end)
        self.assertIsNotNone(self.reports.wait("service", "loaded"), shell.output())
        window = self.desktop.wait_for_window()
        self.desktop.run("xdotool", "windowsize", str(window), "420", "500")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.desktop.window_size(window) != (420, 500):
            time.sleep(0.05)
        size = self.desktop.window_size(window)
        self.ask(window, "service")
        # Its start and its end, the part that names the site, with "…" between.
        shown = LONG_HOST[:16] + "…" + LONG_HOST[-31:]
        text = "%s запрашивает разрешение: %s" % (shown, NOTIFICATIONS)
        extents = wait_widget(self.desktop, "label", text)
        self.assertIsNotNone(extents, shell.output())
        time.sleep(0.5)
        self.desktop.screenshot(screenshot_path("permission-prompt-long-host.png"))
        self.assertEqual(self.desktop.window_size(window), size)
        x, y, width, height = extents
        self.assertLess(width, size[0])
        self.assertGreater(height, 30, "the label did not wrap")

    def test_service_page_asks_and_the_answer_is_kept(self):
        shell, window, loaded = self.open_window("service")
        full = int(loaded["height"])
        self.assertEqual(loaded["permission"], "default")

        since = self.ask(window, "service")
        self.assertTrue(self.wait_prompt("service", full, since), "the page is not lower")
        self.assertTrue(self.prompt_shown("vexmor.com", NOTIFICATIONS), "no prompt for notifications")
        time.sleep(0.3)
        self.desktop.screenshot(screenshot_path("permission-prompt.png"))
        since = time.monotonic()
        self.click_prompt("Разрешить")
        answer = self.reports.wait("service", "notifications", after=since)
        self.assertEqual(answer and answer["value"], "granted")

        # Allowed, the page's notification reaches the desktop's service.
        shown = self.notifications.wait_call("Notify")
        self.assertIsNotNone(shown, shell.output())
        self.assertEqual(shown[3:5], ["Сборка готова", "Проект собран"])
        self.assertIn("default", shown[5])

        # Then the page asks for the position: denied.
        self.assertTrue(self.prompt_shown("vexmor.com", GEOLOCATION), "no prompt for the position")
        since = time.monotonic()
        self.click_prompt("Запретить")
        position = self.reports.wait("service", "geolocation", after=since)
        self.assertEqual(position and position["value"], "error 1")

        # Activating the notification tells the page and brings the window back.
        self.desktop.minimise(window)
        since = time.monotonic()
        self.notifications.click_notification(1)
        self.assertIsNotNone(self.reports.wait("service", "clicked", after=since))
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.desktop.active_window() != window:
            time.sleep(0.05)
        self.assertEqual(self.desktop.active_window(), window)
        self.assertFalse(self.desktop.is_minimised(window))

        self.desktop.close_window(window)
        self.assertEqual(shell.wait(), 0, shell.output())
        self.assertEqual(self.preferences()["permissions"],
                         {"https://vexmor.com": {"notifications": "allow", "geolocation": "deny"}})

        # After a restart both answers stand without a prompt.
        since = time.monotonic()
        shell, window, loaded = self.open_window("service")
        loaded = self.reports.wait("service", "loaded", after=since)
        self.assertEqual(loaded["permission"], "granted", "the engine was told at start")
        since = self.ask(window, "service")
        answer = self.reports.wait("service", "notifications", after=since)
        self.assertEqual(answer and answer["value"], "granted")
        position = self.reports.wait("service", "geolocation", after=since)
        self.assertEqual(position and position["value"], "error 1")
        self.assertTrue(self.no_prompt("service", full, since), "asked again")

    def test_another_page_is_denied_without_a_prompt(self):
        self.service_start = ("<!doctype html><script>location.href = "
                              "'https://github.com/login/oauth/authorize';</script>")
        shell, window, loaded = self.open_window("github")
        full = int(loaded["height"])
        since = self.ask(window, "github")
        answer = self.reports.wait("github", "notifications", after=since)
        self.assertEqual(answer and answer["value"], "denied", shell.output())
        position = self.reports.wait("github", "geolocation", after=since)
        self.assertEqual(position and position["value"], "error 1")
        self.assertTrue(self.no_prompt("github", full, since), "a prompt for another page")
        self.desktop.close_window(window)
        self.assertEqual(shell.wait(), 0, shell.output())
        path = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop",
                            "settings.json")
        self.assertFalse(os.path.exists(path), "nothing was answered, nothing is kept")


if __name__ == "__main__":
    private_network.enter()
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
