"""The remembered window state: what a user does to the window (move, resize,
maximise, full screen with F11, close, also with Ctrl+W and Ctrl+Q) survives to the next start through the state file, and a
broken, foreign or unwritable file never costs the user anything."""

import json
import os
import signal
import subprocess
import time
import unittest

import harness
from harness import ShellTestCase, page

LABEL = "main"
MEMBERS = ["width", "height", "x", "y", "prev_x", "prev_y",
           "maximized", "visible", "decorated", "fullscreen"]


def record(width, height, x, y, prev_x=0, prev_y=0, maximized=False, visible=True,
           decorated=True, fullscreen=False):
    return dict(zip(MEMBERS, [width, height, x, y, prev_x, prev_y,
                              maximized, visible, decorated, fullscreen]))


def layout(state):
    """The file's own layout, as the shell writes it."""
    if not state:
        return "{}"
    entries = []
    for label, rec in state.items():
        members = ",\n".join("    %s: %s" % (json.dumps(name), json.dumps(rec[name])) for name in MEMBERS)
        entries.append("  %s: {\n%s\n  }" % (json.dumps(label), members))
    return "{\n" + ",\n".join(entries) + "\n}"


class WindowStateTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.serve("/console/code", page("start"))
        self.folder = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop")
        self.state_file = os.path.join(self.folder, ".window-state.json")

    # -- the file -------------------------------------------------------------

    def write_state(self, text):
        os.makedirs(self.folder, exist_ok=True)
        with open(self.state_file, "w") as f:
            f.write(text)

    def read_state_text(self):
        with open(self.state_file) as f:
            return f.read()

    def read_state(self):
        """The file's records; also checks that it has the shell's exact layout."""
        text = self.read_state_text()
        state = json.loads(text)
        self.assertEqual(text, layout(state), "the file is not in the shell's layout")
        return state

    # -- the window, as the window manager shows it ------------------------------

    def geometry(self, window):
        """(frame x, frame y, inner width, inner height) of the window, or None
        while the window manager has not framed it."""
        extents = self.desktop.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
        info = self.desktop.run("xwininfo", "-id", str(window))
        if "=" not in extents or not info:
            return None
        left, _, top, _ = [int(v) for v in extents.split("=")[1].split(",")]
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]) - left,
                int(values["Absolute upper-left Y"]) - top,
                int(values["Width"]), int(values["Height"]))

    def settled_geometry(self, window, timeout=15):
        """The window's geometry once it is on the screen, active and at rest."""
        self.desktop.wait_ready(window, timeout)
        return self.geometry(window)

    def is_maximised(self, window):
        state = self.desktop.window_state(window)
        return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

    def wait_until(self, condition, what, timeout=15, seen=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                # A little longer, so that the shell has seen the last event too.
                time.sleep(0.3)
                return
            time.sleep(0.05)
        self.fail("timed out waiting for " + what + (": " + repr(seen()) if seen else ""))

    def move_and_resize(self, window, x, y, width, height):
        self.desktop.run("wmctrl", "-i", "-r", hex(window), "-e", "0,%d,%d,%d,%d" % (x, y, width, height))
        self.wait_until(lambda: self.geometry(window) == (x, y, width, height),
                        "the window at %r" % ((x, y, width, height),), seen=lambda: self.geometry(window))

    def set_maximised(self, window, maximised):
        action = "add" if maximised else "remove"
        self.desktop.run("wmctrl", "-i", "-r", hex(window), "-b",
                         action + ",maximized_vert,maximized_horz")
        self.wait_until(lambda: self.is_maximised(window) == maximised,
                        "the window %smaximised" % ("" if maximised else "un-"))

    # -- the shell ------------------------------------------------------------

    def start(self, **kwargs):
        shell = self.start_shell(**kwargs)
        window = self.desktop.wait_for_window()
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        self.settled_geometry(window)
        return shell, window

    def close(self, shell, window):
        self.desktop.close_window(window)
        self.assertEqual(shell.wait(), 0, shell.output())

    # -- cases ----------------------------------------------------------------

    def test_first_run_records_the_real_geometry(self):
        self.assertFalse(os.path.exists(self.state_file))
        shell, window = self.start()
        x, y, width, height = self.settled_geometry(window)
        self.assertEqual((width, height), (1280, 820), "the first window has the built-in size")
        self.close(shell, window)

        state = self.read_state()
        self.assertEqual(list(state), [LABEL])
        self.assertEqual(state[LABEL], record(width, height, x, y))

    def test_moved_and_resized_window_reopens_where_it_was_left(self):
        shell, window = self.start()
        self.move_and_resize(window, 150, 90, 1000, 640)
        self.close(shell, window)
        saved = self.read_state()[LABEL]
        self.assertEqual((saved["x"], saved["y"], saved["width"], saved["height"]), (150, 90, 1000, 640))

        shell, window = self.start()
        self.assertEqual(self.settled_geometry(window), (150, 90, 1000, 640))
        self.close(shell, window)
        self.assertEqual(self.read_state()[LABEL], saved)

    def test_maximised_window_reopens_maximised_over_its_saved_rectangle(self):
        shell, window = self.start()
        self.move_and_resize(window, 200, 120, 900, 600)
        self.set_maximised(window, True)
        maximised_at = self.settled_geometry(window)
        self.close(shell, window)

        saved = self.read_state()[LABEL]
        self.assertTrue(saved["maximized"])
        self.assertEqual((saved["x"], saved["y"]), maximised_at[:2])
        self.assertEqual((saved["prev_x"], saved["prev_y"]), (200, 120))
        self.assertEqual((saved["width"], saved["height"]), (900, 600))

        shell, window = self.start()
        self.assertTrue(self.is_maximised(window))
        self.set_maximised(window, False)
        self.wait_until(lambda: self.geometry(window) == (200, 120, 900, 600),
                        "the saved rectangle after un-maximising", seen=lambda: self.geometry(window))
        self.close(shell, window)
        saved = self.read_state()[LABEL]
        self.assertFalse(saved["maximized"])
        self.assertEqual((saved["x"], saved["y"], saved["width"], saved["height"]), (200, 120, 900, 600))

    def test_minimised_window_keeps_the_rectangle_from_before(self):
        shell, window = self.start()
        self.move_and_resize(window, 250, 150, 1000, 700)
        self.desktop.minimise(window)
        self.close(shell, window)
        saved = self.read_state()[LABEL]
        self.assertEqual((saved["x"], saved["y"], saved["width"], saved["height"], saved["maximized"]),
                         (250, 150, 1000, 700, False))

    def test_full_screen_window_reopens_full_screen(self):
        # Like a maximised window, a full-screen one keeps the rectangle it
        # returns to when it leaves full screen.
        shell, window = self.start()
        self.move_and_resize(window, 210, 110, 1000, 650)
        self.desktop.run("wmctrl", "-i", "-r", hex(window), "-b", "add,fullscreen")
        self.wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in self.desktop.window_state(window),
                        "the window full-screen")
        self.close(shell, window)
        saved = self.read_state()[LABEL]
        self.assertTrue(saved["fullscreen"])
        self.assertEqual((saved["x"], saved["y"], saved["width"], saved["height"]), (210, 110, 1000, 650))

        shell, window = self.start()
        self.assertIn("_NET_WM_STATE_FULLSCREEN", self.desktop.window_state(window))
        self.close(shell, window)
        self.assertEqual(self.read_state()[LABEL], saved)

    # -- the window's own keys ----------------------------------------------------

    def press(self, keys):
        self.desktop.run("xdotool", "key", "--clearmodifiers", keys)

    def is_full_screen(self, window):
        return "_NET_WM_STATE_FULLSCREEN" in self.desktop.window_state(window)

    def test_ctrl_w_and_ctrl_q_close_the_window_in_order(self):
        cases = [("Ctrl+W", "ctrl+w", (230, 120, 960, 640)),
                 ("Ctrl+Q", "ctrl+q", (240, 130, 970, 650))]
        for why, keys, (x, y, width, height) in cases:
            with self.subTest(why):
                shell, window = self.start()
                self.move_and_resize(window, x, y, width, height)
                self.press(keys)
                self.assertEqual(shell.wait(), 0, shell.output())
                saved = self.read_state()[LABEL]
                self.assertEqual((saved["x"], saved["y"], saved["width"], saved["height"]),
                                 (x, y, width, height))
                self.assertEqual(sorted(os.listdir(self.folder)), [".window-state.json"])

    def test_f11_full_screen_comes_back_at_the_next_start_and_leaves_to_the_earlier_size(self):
        shell, window = self.start()
        self.move_and_resize(window, 220, 100, 1010, 660)
        self.press("F11")
        self.wait_until(lambda: self.is_full_screen(window), "the window full-screen")
        self.assertEqual(self.settled_geometry(window), (0, 0, 1920, 1080), "the whole screen")
        self.close(shell, window)
        saved = self.read_state()[LABEL]
        self.assertTrue(saved["fullscreen"])
        self.assertEqual((saved["x"], saved["y"], saved["width"], saved["height"]), (220, 100, 1010, 660))

        shell, window = self.start()
        self.assertTrue(self.is_full_screen(window), self.desktop.window_state(window))
        self.press("F11")
        self.wait_until(lambda: not self.is_full_screen(window), "the window out of full screen")
        self.assertEqual(self.settled_geometry(window), (220, 100, 1010, 660))
        self.close(shell, window)
        self.assertEqual(self.read_state()[LABEL]["fullscreen"], False)

    def test_geometry_is_kept_in_physical_pixels(self):
        # With a scale factor of 2 GTK works in halves of the screen's pixels;
        # the file and the window manager both count the screen's own (the
        # window's minimum height, 520, is 1040 of them).
        self.write_state(layout({LABEL: record(1000, 1040, 100, 10)}))
        shell, window = self.start(env=self.desktop.env(GDK_SCALE="2"))
        self.assertEqual(self.settled_geometry(window), (100, 10, 1000, 1040))
        self.move_and_resize(window, 40, 16, 1200, 1040)
        self.close(shell, window)
        saved = self.read_state()[LABEL]
        self.assertEqual((saved["x"], saved["y"], saved["width"], saved["height"]), (40, 16, 1200, 1040))

    def test_corrupt_file_gives_the_default_window_and_is_replaced(self):
        broken = [
            ("not JSON", "{\"main\": {\"width\": 800,"),
            ("a member missing", layout({LABEL: record(700, 500, 40, 40)}).replace('    "y": 40,\n', "")),
            ("a member repeated", layout({LABEL: record(700, 500, 40, 40)}).replace(
                '"x": 40,', '"x": 40,\n    "x": 41,')),
        ]
        for why, text in broken:
            with self.subTest(why):
                self.write_state(text)
                shell, window = self.start()
                self.assertEqual(self.settled_geometry(window)[2:], (1280, 820))
                self.close(shell, window)
                state = self.read_state()
                self.assertEqual(list(state), [LABEL])
                self.assertEqual((state[LABEL]["width"], state[LABEL]["height"]), (1280, 820))

    def test_record_for_another_label_survives(self):
        other = record(640, 480, -3000, 7, prev_x=-1, prev_y=2, maximized=True, fullscreen=True)
        self.write_state(layout({"other": other, LABEL: record(1100, 700, 60, 70)}))
        shell, window = self.start()
        self.assertEqual(self.settled_geometry(window), (60, 70, 1100, 700))
        self.close(shell, window)
        state = self.read_state()
        self.assertEqual(state["other"], other)
        self.assertEqual(state[LABEL], record(1100, 700, 60, 70))

    def test_second_start_leaves_the_file_alone(self):
        text = layout({LABEL: record(1000, 700, 100, 100)})
        self.write_state(text)
        shell, window = self.start()
        self.move_and_resize(window, 300, 200, 800, 600)
        second = self.start_shell()
        self.assertEqual(second.wait(), 0, second.output())
        self.assertEqual(self.read_state_text(), text)
        self.close(shell, window)
        self.assertEqual(self.read_state()[LABEL], record(800, 600, 300, 200, prev_x=100, prev_y=100))

    def test_killed_shell_leaves_the_file_as_it_was(self):
        text = layout({LABEL: record(1000, 700, 100, 100)})
        self.write_state(text)
        shell, window = self.start()
        self.move_and_resize(window, 300, 200, 800, 600)
        os.kill(shell.pid, signal.SIGKILL)
        shell.wait()
        self.assertEqual(self.read_state_text(), text)
        self.assertEqual(sorted(os.listdir(self.folder)), [".window-state.json"])

    def test_end_signals_save_like_closing(self):
        # A logout (SIGHUP), a shutdown (SIGTERM) or Ctrl-C (SIGINT); the last
        # case sends a second SIGTERM while the first end is under way.
        cases = [("SIGTERM", [signal.SIGTERM], (310, 140, 900, 610)),
                 ("SIGINT", [signal.SIGINT], (320, 150, 910, 620)),
                 ("SIGHUP", [signal.SIGHUP], (330, 160, 920, 630)),
                 ("a second signal during the end", [signal.SIGTERM, signal.SIGTERM],
                  (340, 170, 930, 640))]
        for why, signals, (x, y, width, height) in cases:
            with self.subTest(why):
                shell, window = self.start()
                self.move_and_resize(window, x, y, width, height)
                for number in signals:
                    os.kill(shell.pid, number)
                self.assertEqual(shell.wait(), 0, shell.output())
                saved = self.read_state()[LABEL]
                self.assertEqual((saved["x"], saved["y"], saved["width"], saved["height"]),
                                 (x, y, width, height))
                self.assertEqual(sorted(os.listdir(self.folder)), [".window-state.json"])

    def test_unwritable_config_folder_still_exits_cleanly(self):
        text = layout({LABEL: record(1000, 700, 100, 100)})
        self.write_state(text)
        # The shell runs with its config folder as a read-only bind mount in a
        # private mount namespace: writes fail there for every user, root
        # included. The inner user namespace gives the shell back the user's
        # own uid, which the session bus checks.
        script = os.path.join(self.desktop.root, "shell-with-read-only-folder")
        with open(script, "w") as f:
            f.write('#!/bin/sh\n'
                    '[ $# -gt 0 ] || set -- "%s"\n'
                    'exec unshare --map-root-user --mount sh -c \''
                    'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && '
                    'exec unshare --map-user=%d --map-group=%d "$@"\' "%s" "$@"\n'
                    % (harness.VEXMOR_BIN, os.getuid(), os.getgid(), self.folder))
        os.chmod(script, 0o755)
        probe = subprocess.run([script, "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no private read-only mount here: " + probe.stderr.decode(errors="replace"))
        touched = os.path.join(self.folder, "probe")
        self.assertNotEqual(subprocess.run([script, "touch", touched], capture_output=True).returncode, 0)
        self.assertFalse(os.path.exists(touched), "the folder is writable after all")
        real_binary = harness.VEXMOR_BIN
        harness.VEXMOR_BIN = script
        try:
            shell, window = self.start()
        finally:
            harness.VEXMOR_BIN = real_binary
        self.move_and_resize(window, 300, 200, 800, 600)
        self.close(shell, window)
        self.assertEqual(self.read_state_text(), text)
        self.assertEqual(sorted(os.listdir(self.folder)), [".window-state.json"])

if __name__ == "__main__":
    unittest.main()
