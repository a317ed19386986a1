"""Where the window opens without a usable saved place: centred on the
primary monitor, not on the monitor under the pointer (GTK's own choice).

GTK makes one monitor of each RandR output, and Xvfb has a single output, so
RandR monitors set on one big Xvfb screen (xrandr --setmonitor) stay invisible
to it. This desktop runs Xorg with the dummy driver instead, whose outputs
after the first connect once a mode is set: two 1920x1080 monitors side by
side, the primary one on the right."""

import json
import os
import subprocess
import time
import unittest

from harness import Desktop, ShellTestCase, page
from test_window_state import layout, record
from xvfb import _free

import random

XORG = "/usr/lib/xorg/Xorg"  # the server itself, not the wrapper that wants a console
MONITOR = (1920, 1080)
PRIMARY_ORIGIN = (1920, 0)
XORG_CONFIG = """
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3840 1080
  EndSubSection
EndSection
"""
# 1920x1080 at 60 Hz (cvt 1920 1080).
MODELINE = ["173.00", "1920", "2048", "2248", "2576", "1080", "1083", "1088", "1120",
            "-hsync", "+vsync"]


class TwoMonitorDesktop(Desktop):
    programs = Desktop.programs + (XORG,)

    def _start_display(self):
        config = os.path.join(self.root, "xorg.conf")
        with open(config, "w") as f:
            f.write(XORG_CONFIG)
        for _ in range(20):
            number = random.randrange(200, 30000)
            if not _free(number):
                continue
            read_end, write_end = os.pipe()
            self.xvfb = self._spawn(
                [XORG, ":%d" % number, "-displayfd", str(write_end), "-config", config,
                 "-logfile", os.path.join(self.root, "xorg.log"), "-nolisten", "tcp",
                 "-noreset", "-novtswitch", "-sharevts"],
                self.base_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                pass_fds=(write_end,))
            os.close(write_end)
            with os.fdopen(read_end) as pipe:
                ready = pipe.readline().strip()
            if ready:
                self.display = ":%d" % number
                self._set_monitors()
                return
            self.xvfb.wait()
        raise RuntimeError("Xorg did not start")

    def _xrandr(self, *args):
        subprocess.run(["xrandr"] + list(args), env=dict(self.base_env(), DISPLAY=self.display),
                       check=True, capture_output=True)

    def _set_monitors(self):
        self._xrandr("--newmode", "monitor", *MODELINE)
        for output in ("DUMMY0", "DUMMY1"):
            self._xrandr("--addmode", output, "monitor")
        self._xrandr("--fb", "3840x1080", "--output", "DUMMY0", "--mode", "monitor", "--pos",
                     "0x0", "--output", "DUMMY1", "--mode", "monitor", "--pos", "1920x0",
                     "--primary")

    def monitors(self):
        return self.run("xrandr", "--listactivemonitors")


class WindowPlacementTest(ShellTestCase):
    desktop_class = TwoMonitorDesktop

    def client_area(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        values = {}
        for line in self.desktop.run("xwininfo", "-id", str(window)).splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def settled_client_area(self, window):
        last = None
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            current = self.client_area(window)
            if current == last:
                return current
            last = current
            time.sleep(0.4)
        self.fail("the window never settled")

    def test_without_a_usable_record_the_window_is_centred_on_the_primary_monitor(self):
        self.assertIn("DUMMY1", self.desktop.monitors())
        state_folder = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop")
        state_file = os.path.join(state_folder, ".window-state.json")
        cases = [
            # why, the state file before the start (None: no file)
            ("the first start", None),
            ("a record on no monitor keeps its size only",
             layout({"main": record(1000, 700, 9000, 9000)})),
        ]
        self.serve("/console/code", page("start"))
        for why, state in cases:
            with self.subTest(why):
                if state is None:
                    self.assertFalse(os.path.exists(state_file))
                else:
                    with open(state_file, "w") as f:
                        f.write(state)
                # The pointer on the left monitor, where GTK itself would centre.
                self.desktop.run("xdotool", "mousemove", "300", "300")
                since = time.monotonic()
                shell = self.start_shell()
                window = self.desktop.wait_for_window()
                self.assertIsNotNone(self.service.wait_report("start", "marker", after=since))
                x, y, width, height = self.settled_client_area(window)
                centre = (x + width // 2, y + height // 2)
                expected = (PRIMARY_ORIGIN[0] + MONITOR[0] // 2, PRIMARY_ORIGIN[1] + MONITOR[1] // 2)
                # The frame, unknown before the window is mapped, shifts it a little.
                self.assertLessEqual(abs(centre[0] - expected[0]), 20, (x, y, width, height))
                self.assertLessEqual(abs(centre[1] - expected[1]), 40, (x, y, width, height))
                self.desktop.close_window(window)
                self.assertEqual(shell.wait(), 0, shell.output())
                with open(state_file) as f:
                    saved = json.load(f)["main"]
                self.assertGreaterEqual(saved["x"], PRIMARY_ORIGIN[0], saved)


if __name__ == "__main__":
    unittest.main()
