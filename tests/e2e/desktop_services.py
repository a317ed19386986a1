"""What the download tests need of a desktop beyond the harness: recording
stand-ins for the notification service and the file manager on the test's
session bus (recording_services.py), and real clicks on the shell's own
widgets, found by role and name in the accessibility tree (find_widget.py).
Both helpers run with the system's Python, for which Debian installs
python3-gi and gir1.2-atspi-2.0."""

import json
import os
import subprocess
import time

from harness import DEFAULT_TIMEOUT, wait_until

SYSTEM_PYTHON = "/usr/bin/python3"
HERE = os.path.dirname(os.path.abspath(__file__))


class RecordingServices:
    """Started before the shell, ended with the desktop (by its pid)."""

    def __init__(self, desktop, *offered):
        self.desktop = desktop
        self.log = os.path.join(desktop.root, "services.log")
        process = desktop._spawn([SYSTEM_PYTHON, os.path.join(HERE, "recording_services.py"),
                                  self.log] + list(offered), desktop.env(),
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if process.stdout.readline().strip() != "ready":
            raise RuntimeError("the recording services did not start")

    def calls(self, method):
        try:
            with open(self.log, encoding="utf-8") as log:
                entries = [json.loads(line) for line in log]
        except FileNotFoundError:
            return []
        return [entry["args"] for entry in entries if entry["method"] == method]

    def wait_call(self, method, timeout=DEFAULT_TIMEOUT):
        calls = wait_until(lambda: self.calls(method), timeout)
        return calls[0] if calls else None

    def click_notification(self, notification_id, action="default"):
        """What the notification service does when a person clicks one."""
        self.desktop.run("gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                         "--object-path", "/org/freedesktop/Notifications", "--method",
                         "com.vexmor.test.Recorder.Invoke", str(notification_id), action)


def widget_extents(desktop, role, name):
    """(x, y, width, height) on the screen of the shell's showing widget with
    this role and name, or None."""
    result = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "find_widget.py"), role, name],
                            env=desktop.env(), capture_output=True, text=True, timeout=60)
    values = result.stdout.split()
    return tuple(int(v) for v in values) if len(values) == 4 else None


def wait_widget(desktop, role, name, timeout=DEFAULT_TIMEOUT):
    return wait_until(lambda: widget_extents(desktop, role, name), timeout, interval=0.1)


def drawn(desktop, extents):
    """Whether the screen shows something drawn in the rectangle: a widget's
    label and edges, not one flat colour."""
    x, y, width, height = extents
    shot = subprocess.run(["import", "-window", "root", "-crop",
                           "%dx%d+%d+%d" % (width, height, x, y), "png:-"],
                          env=desktop.env(), capture_output=True, timeout=30).stdout
    spread = subprocess.run(["convert", "png:-", "-colorspace", "Gray", "-format",
                             "%[fx:standard_deviation]", "info:"],
                            input=shot, capture_output=True, timeout=30).stdout
    try:
        return float(spread) > 0
    except ValueError:
        return False


def click_widget(desktop, role, name, timeout=DEFAULT_TIMEOUT):
    """Clicks the middle of the widget with xdotool, as a person would, once
    it shows on the screen; gives whether it was found."""
    def shown():
        extents = widget_extents(desktop, role, name)
        return extents if extents and drawn(desktop, extents) else None
    extents = wait_until(shown, timeout, interval=0.1)
    if not extents:
        return False
    x, y, width, height = extents
    desktop.run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
    desktop.run("xdotool", "click", "1")
    return True


def read_selection(desktop, which="clipboard"):
    """The text the display's clipboard ("clipboard") or selection
    ("primary") holds, read by a program of its own as a paste would."""
    result = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "read_clipboard.py"), which],
                            env=desktop.env(), capture_output=True, text=True, timeout=30)
    return result.stdout


def wait_selection(desktop, expected, which="clipboard", timeout=DEFAULT_TIMEOUT):
    """Whether the selection holds `expected` within the timeout; gives the
    text it held last."""
    deadline = time.monotonic() + timeout
    while True:
        text = read_selection(desktop, which)
        if text == expected or time.monotonic() > deadline:
            return text
        time.sleep(0.1)
