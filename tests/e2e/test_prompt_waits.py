#!/usr/bin/env python3
"""A page whose permission prompt waits for the user's answer is waiting on
its user, not "not answering": however long its web process takes no input
meanwhile, no «Страница не отвечает.» bar comes, the prompt stays where it was
(no bar that appears later pushes it) and a click on «Разрешить» answers the
page. Once answered, a page that still does not answer gets the bar. Run
under ru_RU.UTF-8."""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_services import click_widget, wait_widget, widget_extents  # noqa: E402
from harness import ShellTestCase, page, russian_locale  # noqa: E402
from recovery_views import screenshot, web_processes  # noqa: E402

BUTTON = "push button"
ALLOW = "Разрешить"
WAIT = "Подождать"
# The engine calls a web process unresponsive 3 s after input it did not
# take, and the bar comes 2 s after that: this is well over the limit.
OVER_THE_LIMIT = 12

# A click anywhere asks, once; the answer is reported.
ASKING_PAGE = """<div style="position:fixed;inset:0;background:#eef"></div><script>
var asked = false;
addEventListener('click', function () {
  if (asked) return;
  asked = true;
  %s
});
</script>"""

KINDS = [
    # why, what the page asks for, how it asks, the answer a grant gives,
    # whether the web process blocks until the answer (one that does not
    # takes keys, so the find bar opens beside the prompt, and is then stopped
    # by the test)
    ("reading the clipboard blocks the web process until the answer",
     "читать буфер обмена",
     "navigator.clipboard.readText().then(function () { report('answer', {value: 'read'}); },"
     " function (e) { report('answer', {value: e.name}); });",
     "read", True),
    ("a page asking for notifications whose web process stalls",
     "показывать уведомления",
     "Notification.requestPermission().then(function (a) { report('answer', {value: a}); });",
     "granted", False),
]


class PromptWaitsTest(ShellTestCase):
    def alive_reports(self, since):
        return [r for r in self.service.requested("/report")
                if r.query.get("what") == "alive" and r.time > since]

    def test_a_prompt_is_not_a_hang(self):
        env = self.desktop.env(**russian_locale(self.desktop))
        for why, wants, asks, granted, blocks in KINDS:
            with self.subTest(why):
                self.serve("/console/code", page("start", ASKING_PAGE % asks))
                since = time.monotonic()
                shell = self.start_shell(env=env)
                self.assertIsNotNone(self.service.wait_report("start", "marker", after=since),
                                     shell.output())
                window = self.desktop.wait_for_window()
                try:
                    self.check_prompt_waits(shell, window, wants, granted, blocks)
                finally:
                    for pid in web_processes(shell.pid):
                        os.kill(pid, signal.SIGCONT)
                    shell.end()

    def check_prompt_waits(self, shell, window, wants, granted, blocks):
        self.desktop.click(window)
        text = "127.0.0.1:%d запрашивает разрешение: %s" % (self.service.port, wants)
        self.assertIsNotNone(wait_widget(self.desktop, "label", text), shell.output())
        allow = wait_widget(self.desktop, BUTTON, ALLOW)
        self.assertIsNotNone(allow)
        stopped = []
        if not blocks:
            # A bar that comes now lies below the prompt: the prompt stays put.
            self.desktop.run("xdotool", "key", "--clearmodifiers", "ctrl+f")
            self.assertIsNotNone(wait_widget(self.desktop, "text", "*"), "no find bar")
            self.assertEqual(widget_extents(self.desktop, BUTTON, ALLOW), allow, "the prompt moved")
            stopped = web_processes(shell.pid)
            for pid in stopped:
                os.kill(pid, signal.SIGSTOP)

        # A person clicks into the page and presses keys while the prompt
        # waits; the page takes none of them (it says nothing more), and the
        # engine notices.
        stalled = time.monotonic()
        self.desktop.click(window)
        self.desktop.run("xdotool", "key", "--delay", "200", "x", "y", "z")
        self.assertIsNone(wait_widget(self.desktop, BUTTON, WAIT, timeout=OVER_THE_LIMIT),
                          "the page-not-answering bar came over the prompt")
        self.assertEqual(self.alive_reports(stalled + 1.0), [], "the page did not stall")
        screenshot(self.desktop, "permission-prompt-stalled-" + ("blocked" if blocks else "stopped"))
        self.assertEqual(widget_extents(self.desktop, BUTTON, ALLOW), allow, "the prompt moved")

        since = time.monotonic()
        self.assertTrue(click_widget(self.desktop, BUTTON, ALLOW))
        if stopped:
            # Answered, the page no longer waits on the user: one that still
            # does not answer is offered the bar.
            self.assertIsNotNone(wait_widget(self.desktop, BUTTON, WAIT, timeout=OVER_THE_LIMIT),
                                 "no bar for a page that does not answer")
            for pid in stopped:
                os.kill(pid, signal.SIGCONT)
        answer = self.service.wait_report("start", "answer", after=since)
        self.assertIsNotNone(answer, shell.output())
        self.assertEqual(answer.query.get("value"), granted)


if __name__ == "__main__":
    unittest.main()
