#!/usr/bin/env python3
"""The service's error answers in the main frame: one whose body the engine
would not show (empty, or a type it cannot display) gives the shell's own page
naming the status, never a download and never a blank window; 429, 502, 503
and 504 are tried again by themselves, honouring Retry-After, whether the
shell's page or the service's own shows; other statuses wait for «Повторить»."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_inspector  # noqa: E402
from harness import ShellTestCase, page  # noqa: E402
from recovery_views import reserve_port, shows_own_page  # noqa: E402

# The schedule's first interval.
RETRY_INTERVAL = 2.0


class ErrorAnswers(ShellTestCase):
    def start_on(self, answer):
        """Starts the shell on a service whose start page answers `answer`
        (status, headers, body) until the test sets `self.up`; then the start
        page itself."""
        self.up = False
        self.serve("/console/code", lambda h: (200, {"Content-Type": "text/html"},
                                               page("start").encode()) if self.up else answer)
        self.inspector_port = reserve_port()
        return self.start_shell(env=self.desktop.env(
            **page_inspector.environment(self.inspector_port)))

    def starts(self):
        return [r.time for r in self.service.requested("/console/code")]

    def assert_shell_page(self, name, status, retried):
        shown, path = shows_own_page(self.desktop, self.desktop.wait_for_window(), name)
        self.assertTrue(shown, "no shell page for the error answer: " + path)
        self.inspector = page_inspector.PageInspector(self.inspector_port)
        self.addCleanup(self.inspector.close)
        facts = self.inspector.evaluate(page_inspector.PAGE_FACTS)
        self.assertEqual(facts["title"], "Сервис ответил ошибкой")
        self.assertIn("ответил ошибкой %d." % status, facts["text"])
        self.assertEqual("откроется сама" in facts["text"], retried, facts["text"])
        self.assertEqual(facts["buttons"], ["Повторить"])
        self.assertEqual(os.listdir(self.desktop.downloads), [], "the answer became a download")

    def test_an_empty_503_gets_the_page_is_retried_and_comes_back(self):
        self.start_on((503, {"Content-Type": "text/html"}, b""))
        self.assert_shell_page("answer-503-empty", 503, retried=True)
        first = self.service.wait_for(lambda r: r.route == "/console/code")
        second = self.service.wait_for(lambda r: r.route == "/console/code", after=first.time + 0.001)
        self.assertIsNotNone(second, "the 503 was never tried again")
        waited = second.time - first.time
        print("503 to its next try: %.3f s" % waited)
        self.assertGreater(waited, RETRY_INTERVAL - 0.5)
        self.up = True
        self.assertIsNotNone(self.service.wait_report("start", "marker", timeout=10),
                             "the page did not come back")

    def test_statuses_that_do_not_pass_wait_for_the_button(self):
        cases = [
            (403, {"Content-Type": "text/html"}, b""),
            (500, {"Content-Type": "application/octet-stream"}, b"\x00\x01 not a page"),
        ]
        for status, headers, body in cases:
            with self.subTest(status=status):
                shell = self.start_on((status, headers, body))
                self.assert_shell_page("answer-%d" % status, status, retried=False)
                time.sleep(3 * RETRY_INTERVAL)
                self.assertEqual(len(self.starts()), 1, "tried again without the button")
                # «Повторить» loads the page at once.
                self.up = True
                self.inspector.evaluate("document.getElementById('again').click(), 0")
                self.inspector.close()
                self.assertIsNotNone(self.service.wait_report("start", "marker", timeout=10))
                shell.end()
                with self.service.condition:
                    self.service.requests.clear()

    def test_retry_after_is_honoured(self):
        self.start_on((503, {"Content-Type": "text/html", "Retry-After": "6"}, b""))
        self.assert_shell_page("answer-503-retry-after", 503, retried=True)
        first = self.service.wait_for(lambda r: r.route == "/console/code")
        second = self.service.wait_for(lambda r: r.route == "/console/code", after=first.time + 0.001,
                                       timeout=15)
        self.assertIsNotNone(second, "never tried again")
        waited = second.time - first.time
        print("Retry-After 6 to the next try: %.3f s" % waited)
        self.assertGreater(waited, 5.5)
        self.assertLess(waited, 8.0)

    def test_a_503_page_is_shown_as_sent_and_reloaded_until_it_passes(self):
        self.start_on((503, {"Content-Type": "text/html"}, page("busy").encode()))
        self.assertIsNotNone(self.service.wait_report("busy", "marker"),
                             "the service's own 503 page was not shown")
        since = time.monotonic()
        self.assertIsNotNone(
            self.service.wait_report("busy", "marker", after=since, timeout=RETRY_INTERVAL + 3),
            "the 503 page was not reloaded")
        self.up = True
        self.assertIsNotNone(self.service.wait_report("start", "marker", timeout=10),
                             "the page did not come back")


if __name__ == "__main__":
    unittest.main()
