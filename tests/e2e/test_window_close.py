#!/usr/bin/env python3
"""Closing the window asks the page first: Ctrl+W, Ctrl+Q and the window
manager's close button on a page with unsaved input show the shell's
question, «Остаться» keeps the page as it was, «Закрыть» ends the shell in
order; a page with nothing to lose, an orderly end by signal and a stopped
web process close without it."""

import json
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_services import click_widget, widget_extents  # noqa: E402
from harness import UNSAVED_INPUT, ShellTestCase, page, wait_until  # noqa: E402
from recovery_views import screenshot, web_processes  # noqa: E402

# Mirrors WindowCloseAnswerTimeout in core/settings.h.
ANSWER_TIMEOUT = 5.0



class WindowClose(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.state_file = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop",
                                       ".window-state.json")

    # The ways a person closes the window: (name, how).
    def ways(self):
        return [("Ctrl+W", lambda window: self.desktop.run("xdotool", "key", "ctrl+w")),
                ("Ctrl+Q", lambda window: self.desktop.run("xdotool", "key", "ctrl+q")),
                ("the close button", self.desktop.close_window)]

    def open_page(self, body):
        shell, window = self.open_shell_on(page("start", body))
        return shell, window

    def type_unsaved(self, window):
        # Only this page's reports count: an earlier window's page reported
        # the same text.
        since = time.monotonic()
        self.desktop.click(window)
        self.desktop.run("xdotool", "type", "--delay", "30", "unsaved")
        self.assertIsNotNone(self.wait_draft("unsaved", since),
                             "the typing did not reach the field")

    def wait_draft(self, value, after):
        return self.service.wait_for(
            lambda r: r.route == "/report" and r.query.get("what") == "draft" and
            r.query.get("value") == value, 10, after)

    def drafts_since(self, since):
        with self.service.condition:
            return [r.query.get("value") for r in self.service.requests
                    if r.route == "/report" and r.query.get("what") == "draft" and r.time >= since]

    def wait_shown(self, name, shown, timeout):
        return wait_until(lambda: (widget_extents(self.desktop, "push button", name) is not None)
                          == shown, timeout, interval=0.2)

    def inner_size(self, window):
        info = self.desktop.run("xwininfo", "-id", str(window))
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return int(values["Width"]), int(values["Height"])

    def saved_size(self):
        with open(self.state_file) as f:
            saved = json.load(f)["main"]
        return saved["width"], saved["height"]

    def test_each_way_asks_and_stay_keeps_the_input_then_close_ends_in_order(self):
        for why, close in self.ways():
            with self.subTest(why):
                shell, window = self.open_page(UNSAVED_INPUT)
                self.type_unsaved(window)
                close(window)
                self.assertTrue(self.wait_shown("Остаться", True, 10),
                                "%s did not ask: %s" % (why, shell.output()))
                self.assertTrue(self.wait_shown("Закрыть", True, 1),
                                "the question is not worded for closing")
                if why == "the close button":
                    screenshot(self.desktop, "close-window-question")

                # «Остаться» has the keyboard; the question outlasts the
                # wait for an answer, and the page keeps what was typed.
                self.desktop.run("xdotool", "key", "Return")
                self.assertTrue(self.wait_shown("Остаться", False, 5), "the question stayed")
                since = time.monotonic()
                self.assertIsNotNone(self.wait_draft("unsaved", since + ANSWER_TIMEOUT + 0.5),
                                     "%s: the typed text was lost (the page reported %s): %s"
                                     % (why, self.drafts_since(since)[-3:], shell.output()))
                self.assertIsNone(shell.process.poll(), "%s: the shell ended" % why)

                # Resized after staying: the state saved is the window's at
                # the close that went through.
                self.desktop.run("wmctrl", "-i", "-r", hex(window), "-e", "0,-1,-1,900,640")
                self.assertTrue(wait_until(lambda: self.inner_size(window) == (900, 640), 10))
                close(window)
                self.assertTrue(click_widget(self.desktop, "push button", "Закрыть", 10),
                                "%s did not ask again" % why)
                self.assertEqual(shell.wait(), 0, shell.output())
                self.assertEqual(self.saved_size(), (900, 640))
                os.remove(self.state_file)

    def test_closes_at_once_without_asking(self):
        def terminate(shell, window):
            os.kill(shell.pid, signal.SIGTERM)

        cases = [(why, "", lambda shell, window, close=close: close(window))
                 for why, close in self.ways()]
        # An orderly end asks no page, unsaved input or not.
        cases.append(("SIGTERM", UNSAVED_INPUT, terminate))
        for why, body, close in cases:
            with self.subTest(why):
                shell, window = self.open_page(body)
                if body:
                    self.type_unsaved(window)
                started = time.monotonic()
                close(shell, window)
                self.assertEqual(shell.wait(), 0, shell.output())
                took = time.monotonic() - started
                print("%s closed in %.2f s" % (why, took))
                self.assertLess(took, ANSWER_TIMEOUT, "%s waited for an answer" % why)
                self.assertTrue(os.path.exists(self.state_file), "%s saved no state" % why)
                os.remove(self.state_file)

    def test_a_stopped_web_process_does_not_keep_the_window_open(self):
        shell, window = self.open_page(UNSAVED_INPUT)
        self.type_unsaved(window)
        processes = web_processes(shell.pid)
        self.assertEqual(len(processes), 1)
        os.kill(processes[0], signal.SIGSTOP)
        self.addCleanup(self.end_stopped, processes[0])
        started = time.monotonic()
        self.desktop.close_window(window)
        self.assertEqual(shell.wait(timeout=ANSWER_TIMEOUT + 5), 0, shell.output())
        took = time.monotonic() - started
        print("closed in %.2f s with the web process stopped" % took)
        self.assertLess(took, ANSWER_TIMEOUT + 2)
        self.assertTrue(os.path.exists(self.state_file))

    @staticmethod
    def end_stopped(pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


if __name__ == "__main__":
    unittest.main(verbosity=2)
