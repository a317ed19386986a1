"""Start-up failures end the process with their message and an abort."""

import os
import shutil
import signal
import unittest

import harness
from harness import ShellTestCase


class StartupFailureTest(ShellTestCase):
    def test_failures_to_build_the_application(self):
        cases = [
            # why, environment changes (None removes), the message's start
            ("no display at all", {"DISPLAY": None},
             "error while running Vexmor: cannot open display: none set"),
            ("a Wayland compositor that is not there",
             {"DISPLAY": None, "GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": "vexmor-no-compositor"},
             "error while running Vexmor: cannot open display: WAYLAND_DISPLAY=vexmor-no-compositor"),
            ("no session bus to register on",
             {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.desktop.root, "no-bus")},
             "error while running Vexmor: "),
        ]
        for why, changes, message in cases:
            with self.subTest(why):
                env = self.desktop.env()
                for key, value in changes.items():
                    if value is None:
                        env.pop(key, None)
                    else:
                        env[key] = value
                shell = self.start_shell(env=env)
                self.assertEqual(shell.wait(timeout=20), -signal.SIGABRT, shell.output())
                self.assertTrue(any(line.startswith(message)
                                    for line in shell.output().splitlines()), shell.output())
                self.assertEqual(self.desktop.shell_windows(), [])

    def test_a_window_that_cannot_be_built(self):
        # The binary alone, without the web view module beside it or where
        # the installation would put it.
        lonely = os.path.join(self.desktop.root, "bin", "vexmor")
        os.makedirs(os.path.dirname(lonely))
        shutil.copy(harness.VEXMOR_BIN, lonely)
        self.addCleanup(setattr, harness, "VEXMOR_BIN", harness.VEXMOR_BIN)
        harness.VEXMOR_BIN = lonely
        shell = self.start_shell(env=self.desktop.env(G_MESSAGES_DEBUG="vexmor"))
        self.assertEqual(shell.wait(timeout=20), -signal.SIGABRT, shell.output())
        lines = shell.output().splitlines()
        self.assertTrue(any(line.startswith("Failed to setup app: ") for line in lines), shell.output())
        # Each path tried, with its reason, in the debug output too: beside
        # the binary, then where the installation puts the module.
        tried = [line.split("web view module not loaded from ", 1)[1] for line in lines
                 if "vexmor-DEBUG" in line and "web view module not loaded from " in line]
        self.assertEqual(len(tried), 2, shell.output())
        self.assertEqual(tried[0], os.path.join(os.path.dirname(lonely), "vexmor-webview.so") +
                         ": no such file")
        self.assertTrue(tried[1].endswith("/vexmor/vexmor-webview.so: no such file"), tried[1])
        self.assertEqual(self.desktop.shell_windows(), [])
        self.assertEqual(self.service.requested("/console/code"), [])

    def test_a_window_without_the_web_process_extension(self):
        # The binary and the web view module, but no web process extension:
        # nothing would keep a scripted request from leaving, so no window.
        lonely = os.path.join(self.desktop.root, "bin", "vexmor")
        os.makedirs(os.path.dirname(lonely))
        shutil.copy(harness.VEXMOR_BIN, lonely)
        shutil.copy(os.path.join(os.path.dirname(harness.VEXMOR_BIN), "vexmor-webview.so"),
                    os.path.dirname(lonely))
        self.addCleanup(setattr, harness, "VEXMOR_BIN", harness.VEXMOR_BIN)
        harness.VEXMOR_BIN = lonely
        shell = self.start_shell()
        self.assertEqual(shell.wait(timeout=20), -signal.SIGABRT, shell.output())
        failure = [line for line in shell.output().splitlines()
                   if line.startswith("Failed to setup app: ")]
        self.assertTrue(failure, shell.output())
        self.assertIn("web-process/vexmor-web-process.so: no such file", failure[0])
        self.assertEqual(self.desktop.shell_windows(), [])
        self.assertEqual(self.service.requested("/console/code"), [])


if __name__ == "__main__":
    unittest.main()
