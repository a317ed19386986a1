"""The shell's preferences file as the running window writes it: a burst of zoom
steps is one write, made once the steps pause, and the last step is on disk
whatever ends the shell (SIGTERM, SIGINT, SIGHUP)."""

import ctypes
import os
import signal
import struct
import time
import unittest

from test_page_keys import PageKeysCase, keys_page

IN_MOVED_TO = 0x80
IN_NONBLOCK = 0o4000


class Renames:
    """Counts the files renamed into a folder (each write of the preferences ends
    with one), with inotify."""

    def __init__(self, folder):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(IN_NONBLOCK)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, folder.encode(), IN_MOVED_TO) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.names = []

    def read(self):
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return self.names
        at = 0
        while at < len(data):
            _, _, _, size = struct.unpack_from("iIII", data, at)
            self.names.append(data[at + 16:at + 16 + size].rstrip(b"\0").decode())
            at += 16 + size
        return self.names

    def close(self):
        os.close(self.fd)


class PreferencesWritesTest(PageKeysCase):
    def open_keys_page(self):
        since = time.monotonic()
        self.serve("/console/code", keys_page("start"))
        shell = self.start_shell()
        self.assertIsNotNone(self.service.wait_report("start", "marker", after=since),
                             shell.output())
        self.desktop.wait_for_window()
        self.assertEqual(self.wait_width("start", 1280), 1280)
        return shell

    def test_a_burst_of_zoom_steps_is_one_write_of_the_last_step(self):
        folder = os.path.dirname(self.preferences_file())
        os.makedirs(folder, exist_ok=True)
        renames = Renames(folder)
        self.addCleanup(renames.close)
        shell = self.open_keys_page()

        # 110, 125, 150, 175, 200%: the page is 640 CSS pixels wide.
        self.desktop.run("xdotool", "key", "--clearmodifiers", "--delay", "60",
                         *["ctrl+equal"] * 5)
        self.assertAlmostEqual(self.wait_width("start", 640), 640, delta=1)
        self.assertEqual(self.wait_kept_zoom(2.0), 2.0, shell.output())
        time.sleep(1.5)  # any further write would come within the delay
        self.assertEqual(renames.read().count("settings.json"), 1, renames.names)

    def test_the_last_step_is_written_whatever_signal_ends_the_shell(self):
        # Whether each step was still unwritten when its signal came: the
        # write waits for a pause of 500 ms, the signal follows the zoom the
        # page shows at once. On a loaded machine a step may be written first.
        unwritten_at_signal = []
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                if os.path.exists(self.preferences_file()):
                    os.unlink(self.preferences_file())
                shell = self.open_keys_page()
                try:
                    self.press("ctrl+equal")
                    self.assertAlmostEqual(self.wait_width("start", 1164, delta=1), 1164, delta=1)
                    unwritten_at_signal.append(self.kept_zoom() is None)
                    os.kill(shell.pid, sig)
                    self.assertEqual(shell.wait(), 0, shell.output())
                    self.assertEqual(self.kept_zoom(), 1.1)
                finally:
                    shell.end()
        self.assertTrue(any(unwritten_at_signal),
                        "every step was written before its signal: no signal's write was tried")

if __name__ == "__main__":
    unittest.main(verbosity=2)
