#!/usr/bin/env python3
"""--help and --version: answered on standard output with status 0 without a
display or a session bus, and never handed to a running instance; after "--"
they are ordinary arguments again, which a later start hands over."""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import VEXMOR_BIN, ShellTestCase, page, product_version  # noqa: E402

USAGE_START = "Использование: vexmor [--help | --version]\n"


def _no_core_dumps():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def run_shell(args, env, stdout=subprocess.PIPE):
    return subprocess.run([VEXMOR_BIN] + args, env=env, stdin=subprocess.DEVNULL,
                          stdout=stdout, stderr=subprocess.PIPE, timeout=30,
                          preexec_fn=_no_core_dumps)


class WithoutDisplayOrBus(unittest.TestCase):
    def setUp(self):
        if not VEXMOR_BIN or not os.access(VEXMOR_BIN, os.X_OK):
            self.fail("VEXMOR_BIN (%r) does not name the shell binary" % VEXMOR_BIN)
        self.home = tempfile.mkdtemp(prefix="vexmor-cli-")
        self.addCleanup(shutil.rmtree, self.home)
        # No DISPLAY, WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS or XDG_RUNTIME_DIR.
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "LANG": "C.UTF-8"}

    def test_options_are_answered_and_leave_no_trace(self):
        cases = [
            ("--version", ["--version"], "Vexmor %s\n" % product_version()),
            ("--help", ["--help"], None),
            ("after other arguments", ["https://x.example/", "--version"],
             "Vexmor %s\n" % product_version()),
        ]
        for why, args, expected in cases:
            with self.subTest(why):
                result = run_shell(args, self.env)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                out = result.stdout.decode("utf-8")
                if expected is None:
                    self.assertTrue(out.startswith(USAGE_START), out)
                    self.assertIn("VEXMOR_URL", out)
                else:
                    self.assertEqual(out, expected)
        self.assertEqual(os.listdir(self.home), [], "nothing written under HOME")

    def test_an_answer_that_cannot_be_written_fails(self):
        with open("/dev/full", "wb") as full:
            result = run_shell(["--version"], self.env, stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"vexmor: cannot write the answer: No space left on device\n")

    def test_without_the_options_the_shell_needs_its_bus(self):
        # The same environment really has no bus: an ordinary start fails on it.
        result = run_shell(["--", "--version"], self.env)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"")
        self.assertIn(b"session bus", result.stderr)


class BesideARunningInstance(ShellTestCase):
    def test_options_never_reach_the_running_window(self):
        shell, window = self.open_shell_on(page("start"))
        self.desktop.minimise(window)

        for option in ("--help", "--version"):
            with self.subTest(option):
                result = run_shell([option], self.desktop.env(VEXMOR_URL=self.service.origin))
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertTrue(result.stdout)
        time.sleep(1.5)
        self.assertTrue(self.desktop.is_minimised(window), "a running instance was reached")

        # After "--" the option is an argument: the start hands over, and the
        # running window comes forward.
        second = self.start_shell(args=["--", "--help"])
        self.assertEqual(second.wait(timeout=10), 0, second.output())
        self.assertEqual(second.output(), "")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.desktop.is_minimised(window):
            time.sleep(0.05)
        self.assertFalse(self.desktop.is_minimised(window))
        self.assertIsNone(shell.process.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
