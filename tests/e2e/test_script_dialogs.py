#!/usr/bin/env python3
"""The page's own dialogs (alert, confirm, prompt, leave-page): while one is
open the page is waiting on the user, never "not answering"; the answer
reaches the page; a web process that ends takes its dialog with it."""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_services import widget_extents  # noqa: E402
from harness import UNSAVED_INPUT, ShellTestCase, page  # noqa: E402
from recovery_views import screenshot, web_processes  # noqa: E402



class ScriptDialogs(ShellTestCase):
    def open_unsaved_page(self):
        visits = []

        def start(handler):
            visits.append(time.monotonic())
            return 200, {"Content-Type": "text/html"}, page("start", UNSAVED_INPUT)

        self.visits = visits
        self.serve("/console/code", start)
        shell = self.start_shell()
        self.assertIsNotNone(self.service.wait_report("start", "marker"),
                             "the start page never reported: " + shell.output())
        window = self.desktop.wait_for_window()
        self.desktop.click(window)
        self.desktop.run("xdotool", "type", "--delay", "30", "unsaved")
        self.assertIsNotNone(self.service.wait_for(
            lambda r: r.route == "/report" and r.query.get("value") == "unsaved"),
            "the typing did not reach the field")
        return shell, window

    def wait_widget_state(self, role, name, shown, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if (widget_extents(self.desktop, role, name) is not None) == shown:
                return True
            time.sleep(0.2)
        return False

    def wait_value(self, what, value, after, timeout=10):
        return self.service.wait_for(
            lambda r: r.route == "/report" and r.query.get("what") == what and
            r.query.get("value") == value, timeout, after)

    def test_reload_asks_and_stay_keeps_the_page_with_no_bar(self):
        shell, window = self.open_unsaved_page()
        self.desktop.run("xdotool", "key", "F5")
        self.assertTrue(self.wait_widget_state("push button", "Остаться", True, 10),
                        "the page's question was not shown: " + shell.output())
        asked_at = time.monotonic()
        screenshot(self.desktop, "leave-page-dialog")
        # A person moves the mouse over the page, clicks beside the dialog
        # and presses keys while it waits.
        for x, y in ((100, 100), (300, 200), (500, 600), (200, 500)):
            self.desktop.run("xdotool", "mousemove", "--window", str(window), str(x), str(y))
            time.sleep(0.1)
        self.desktop.run("xdotool", "click", "1")
        self.desktop.run("xdotool", "key", "F5", "ctrl+f", "a")
        # Waiting on the user is not "not answering".
        self.assertFalse(self.wait_widget_state("push button", "Подождать", True, 15),
                         "the page-not-answering bar came over the page's own dialog")
        print("no bar for %.1f s" % (time.monotonic() - asked_at))
        self.assertTrue(self.wait_widget_state("push button", "Остаться", True, 1))
        self.assertEqual(len(self.visits), 1, "the page was reloaded unasked")

        # "Stay" has the keyboard: the page stays with what was typed.
        since = time.monotonic()
        self.desktop.run("xdotool", "key", "Return")
        self.assertTrue(self.wait_widget_state("push button", "Остаться", False, 5),
                        "the dialog stayed after the answer")
        self.assertIsNotNone(self.wait_value("draft", "unsaved", since + 0.5),
                             "the typed text was lost")
        self.assert_page_stays("start", time.monotonic())
        self.assertEqual(len(self.visits), 1, "stay reloaded the page")

        # Asked again, "leave" reloads it.
        self.desktop.run("xdotool", "key", "F5")
        since = time.monotonic()
        self.assertTrue(self.wait_widget_state("push button", "Покинуть", True, 10))
        self.desktop.run("xdotool", "key", "shift+Tab", "Return")
        self.assertIsNotNone(self.service.wait_for(lambda r: r.route == "/console/code",
                                                   after=since), "leave did not reload")
        self.assertTrue(self.wait_widget_state("push button", "Покинуть", False, 5))

    def test_the_answers_reach_the_page(self):
        self.open_shell_on(page("start", """<script>
document.addEventListener('keydown', function (e) {
  if (e.key === 'c') report('confirm', {value: String(confirm('Сохранить черновик?'))});
  if (e.key === 'p') report('prompt', {value: String(prompt('Имя файла', 'draft.txt'))});
  if (e.key === 'a') { alert('Готово'); report('alert', {value: 'closed'}); }
});
</script>""", head='<meta charset="utf-8">'))
        window = self.desktop.wait_for_window()
        self.desktop.click(window)
        cases = [
            # (key that asks, button the dialog shows, keys that answer, what the page got)
            ("c", "ОК", ["Return"], ("confirm", "true")),
            ("c", "Отмена", ["Escape"], ("confirm", "false")),
            ("p", "ОК", ["ctrl+a", "n", "o", "t", "e", "s", "Return"], ("prompt", "notes")),
            ("p", "Отмена", ["Escape"], ("prompt", "null")),
            ("a", "ОК", ["space"], ("alert", "closed")),
        ]
        for ask, button, answer, (what, value) in cases:
            since = time.monotonic()
            self.desktop.run("xdotool", "key", ask)
            self.assertTrue(self.wait_widget_state("push button", button, True, 10),
                            "no dialog for %r" % ask)
            if ask == "p" and answer[0] == "ctrl+a":
                screenshot(self.desktop, "prompt-dialog")
            self.desktop.run("xdotool", "key", *answer)
            self.assertIsNotNone(self.wait_value(what, value, since),
                                 "%s answered with %s did not give %s" % (what, answer, value))
            self.assertTrue(self.wait_widget_state("push button", button, False, 5))

    def test_a_dialog_goes_with_its_web_process(self):
        visits = []

        def start(handler):
            visits.append(time.monotonic())
            return 200, {"Content-Type": "text/html"}, page("start-%d" % len(visits), """
<script>document.addEventListener('keydown', function () { alert('Сохранено'); });</script>""")

        self.serve("/console/code", start)
        shell = self.start_shell()
        self.assertIsNotNone(self.service.wait_report("start-1", "marker"), shell.output())
        window = self.desktop.wait_for_window()
        self.desktop.click(window)
        self.desktop.run("xdotool", "key", "x")
        self.assertTrue(self.wait_widget_state("push button", "ОК", True, 10), "no alert shown")
        processes = web_processes(shell.pid)
        self.assertEqual(len(processes), 1)
        os.kill(processes[0], signal.SIGKILL)
        self.assertIsNotNone(self.service.wait_report("start-2", "marker"),
                             "the page was not loaded again")
        self.assertTrue(self.wait_widget_state("push button", "ОК", False, 5),
                        "the dead page's dialog stayed over the new page")
        screenshot(self.desktop, "dialog-gone-with-web-process")


if __name__ == "__main__":
    unittest.main(verbosity=2)
