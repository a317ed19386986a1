#!/usr/bin/env python3
"""New windows opened without an address and sent somewhere afterwards, as
web applications do to keep popup blockers quiet: the page gets a real window
object, nothing is shown, and the address it is sent to reaches the default
handler (or starts the desktop sign-in) as any new window's would. A blank
window closed, or left alone, goes; the page sees no error."""

import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ShellTestCase, page  # noqa: E402

# Runs `pattern` (a function of window.open's result) once the page loads,
# reporting every error the page meets and whether the window closes.
CASE_SCRIPT = """<script>
window.onerror = function (message) { report('error', {value: String(message)}); };
window.addEventListener('unhandledrejection', function (e) { report('error', {value: String(e.reason)}); });
window.addEventListener('load', function () {
  try {
    var w = window.open(%(argument)s);
    report('opened', {value: String(w !== null)});
    (%(pattern)s)(w);
    var closing = setInterval(function () {
      if (w && w.closed) { clearInterval(closing); report('closed', {value: 'true'}); }
    }, 200);
  } catch (e) {
    report('error', {value: String(e)});
  }
});
</script>"""

FOREIGN = "http://localhost:8765/%s?from=blank"


class BlankWindows(ShellTestCase):
    def run_case(self, name, argument, pattern):
        since = time.monotonic()
        self.show_page(name, page(name, CASE_SCRIPT % {"argument": argument, "pattern": pattern}))
        opened = self.service.wait_report(name, "opened", after=since)
        self.assertIsNotNone(opened, name)
        self.assertEqual(opened.query.get("value"), "true", "%s: window.open gave null" % name)
        return since

    def errors(self):
        return [(r.query.get("page"), r.query.get("value"))
                for r in self.service.requested("/report") if r.query.get("what") == "error"]

    def test_a_blank_window_sent_somewhere_opens_that_address_and_goes(self):
        self.open_shell_on(page("start"))
        cases = [
            # (name, window.open's argument, what the page does with the window, expected URL)
            ("location-later", "", """function (w) {
               w.document.title = 'Загрузка';
               w.document.body.textContent = 'Загрузка…';
               setTimeout(function () { w.location = %s; }, 300);
             }""" % json.dumps(FOREIGN % "location-later"), FOREIGN % "location-later"),
            ("href-then-close", "''", """function (w) {
               w.location.href = %s;
               setTimeout(function () { w.close(); }, 300);
             }""" % json.dumps(FOREIGN % "href-then-close"), FOREIGN % "href-then-close"),
            ("service-page", "'about:blank'", """function (w) {
               w.location = '/console/other';
             }""", self.service.origin + "/console/other"),
        ]
        for name, argument, pattern, expected in cases:
            self.run_case(name, argument, pattern)
            self.assertTrue(self.desktop.wait_opened(expected),
                            "%s: the handler got %r, page errors %r" % (name, self.desktop.opened(), self.errors()))
            self.assertIsNotNone(self.service.wait_report(name, "closed", timeout=5),
                                 "%s: the hidden window did not go" % name)
            self.assertEqual(len(self.desktop.shell_windows()), 1, "%s: a window was shown" % name)
        self.assertEqual(self.errors(), [])
        self.assertEqual(self.desktop.opened(), [expected for *_, expected in cases])
        # Nothing of the hidden windows was loaded from the service itself.
        self.assertEqual(self.service.requested("/console/other"), [])

    def test_a_blank_window_sent_to_a_sign_in_start_starts_the_desktop_sign_in(self):
        self.open_shell_on(page("start"))
        self.run_case("sign-in", "", "function (w) { w.location = '/api/auth/google/start'; }")
        prefix = self.service.origin + "/api/auth/desktop?"
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not any(
                url.startswith(prefix) for url in self.desktop.opened()):
            time.sleep(0.1)
        self.assertTrue(any(url.startswith(prefix) for url in self.desktop.opened()),
                        self.desktop.opened())
        self.assertEqual(self.service.requested("/api/auth/google/start"), [])
        self.assertEqual(self.errors(), [])

    def test_a_blank_window_closed_or_left_alone_goes_and_opens_nothing(self):
        self.open_shell_on(page("start"))
        self.run_case("closed-at-once", "", "function (w) { w.document.write('x'); w.close(); }")
        self.assertIsNotNone(self.service.wait_report("closed-at-once", "closed", timeout=5))
        since = self.run_case("left-alone", "", "function (w) {}")
        closed = self.service.wait_report("left-alone", "closed", timeout=20, after=since)
        self.assertIsNotNone(closed, "a blank window that went nowhere was kept")
        print("left alone, dropped after %.1f s" % (closed.time - since))
        self.assertEqual(self.desktop.opened(), [])
        self.assertEqual(self.errors(), [])

    def test_blank_windows_count_against_the_rate_limit(self):
        self.open_shell_on(page("start"))
        self.show_page("many", page("many", """<script>
window.addEventListener('load', function () {
  var got = [];
  for (var i = 0; i < 5; ++i) got.push(window.open() !== null);
  report('got', {value: got.join(',')});
});
</script>"""))
        got = self.service.wait_report("many", "got")
        self.assertEqual(got.query.get("value"), "true,true,true,false,false")


if __name__ == "__main__":
    unittest.main(verbosity=2)
