"""What the recovery tests look at: the shell's window as a person sees it,
and the shell's web processes, found by pid below the shell's own."""

import os
import subprocess
import time


def reserve_port():
    """A port nothing listens on now (the system chose it and it was let go)."""
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def screenshot(desktop, name):
    """Saves the screen to BUILD_DIR/e2e-screenshots/<name>.png; returns the path."""
    folder = os.path.join(os.environ.get("VEXMOR_BUILD_DIR", desktop.root), "e2e-screenshots")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".png")
    desktop.screenshot(path)
    return path


def page_brightness(desktop, window, path, bottom=None):
    """Mean brightness (0 black .. 1 white) of the window's client area in the
    screenshot at `path`, or of its `bottom` topmost rows."""
    out = desktop.run("xdotool", "getwindowgeometry", "--shell", str(window))
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    height = int(g["HEIGHT"]) if bottom is None else bottom
    crop = "%dx%d+%d+%d" % (int(g["WIDTH"]), height, int(g["X"]), int(g["Y"]))
    mean = subprocess.run(["convert", path, "-crop", crop, "-colorspace", "Gray", "-format",
                           "%[fx:mean]", "info:"], capture_output=True, text=True, check=True)
    return float(mean.stdout)


def shows_own_page(desktop, window, name, timeout=10.0):
    """Whether the window shows one of the shell's own pages, which are dark
    (#0b0b0d) where the engine's empty view and the test pages are white,
    within the timeout. The last screenshot is kept as `name`. Returns
    (shown, path)."""
    deadline = time.monotonic() + timeout
    while True:
        path = screenshot(desktop, name)
        if page_brightness(desktop, window, path) < 0.1:
            return True, path
        if time.monotonic() > deadline:
            return False, path
        time.sleep(0.2)


def descendants(pid):
    """Every process below `pid`, as (pid, command name)."""
    found = []
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            continue
        for child in children:
            try:
                with open("/proc/%d/comm" % child) as f:
                    found.append((child, f.read().strip()))
            except OSError:
                continue
            found += descendants(child)
    return found


def web_processes(shell_pid):
    return [pid for pid, name in descendants(shell_pid) if name.startswith("WebKitWebProces")]
