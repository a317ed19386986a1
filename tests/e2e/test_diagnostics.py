"""Failures that are silent by design are logged at debug level under the log
domain "vexmor": they appear with G_MESSAGES_DEBUG=vexmor and not without."""

import os
import time
import unittest

from harness import ShellTestCase, page

DEBUG = "vexmor-DEBUG"


class DiagnosticsTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        # A file where the shell's config folder belongs: the window state can
        # be neither read nor written, for every user, root included.
        self.folder = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop")
        with open(self.folder, "w") as f:
            f.write("not a folder")
        # No handler for "tg" any more: opening a tg: URL fails.
        mimeapps = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "mimeapps.list")
        with open(mimeapps) as f:
            lines = [line for line in f if not line.startswith("x-scheme-handler/tg=")]
        with open(mimeapps, "w") as f:
            f.writelines(lines)
        entry = os.path.join(self.desktop.xdg["XDG_DATA_HOME"], "applications",
                             "vexmor-e2e-recorder.desktop")
        with open(entry) as f:
            text = f.read()
        with open(entry, "w") as f:
            f.write(text.replace("x-scheme-handler/tg;", ""))

    def run_shell(self, **env):
        """Starts the shell, lets the page open a tg: URL, closes the window
        and returns what the shell wrote."""
        self.serve("/console/code", page("start", head=(
            "<script>setTimeout(function () { location.href = 'tg://resolve?domain=x'; }, 100);"
            "</script>")))
        shell = self.start_shell(env=self.desktop.env(**env))
        window = self.desktop.wait_for_window()
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        # The launch fails asynchronously; with debug output on, its line
        # shows when it has.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and "cannot open tg:" not in shell.output():
            time.sleep(0.05)
        self.desktop.close_window(window)
        self.assertEqual(shell.wait(), 0, shell.output())
        return shell.output()

    def test_silent_failures_are_logged_only_when_asked_for(self):
        output = self.run_shell(G_MESSAGES_DEBUG="vexmor")
        state_file = os.path.join(self.folder, ".window-state.json")
        lines = [line for line in output.splitlines() if DEBUG in line]
        for why, text in [
            ("the load, with its path and reason", "window state not loaded from %s: " % state_file),
            ("the save, with its path and reason", "window state not saved to %s: cannot create %s"
             % (state_file, self.folder)),
            ("the opener's launch error", "cannot open tg://resolve?domain=x: "),
        ]:
            with self.subTest(why):
                self.assertTrue(any(text in line for line in lines), output)

        self.assertEqual(self.run_shell(), "", "the default output is empty")


if __name__ == "__main__":
    unittest.main()
