"""What the recovery tests look at: the shell's window as a person sees it,
and the shell's web processes, found by pid below the shell's own."""

import os
import re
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


# The ground of the shell's own pages, dark and light (pages/shell-page.html),
# as RGB; the engine's empty view and the test pages are white.
OWN_PAGE_GROUNDS = {"dark": (0x0b, 0x0b, 0x0d), "light": (0xf6, 0xf6, 0xf8)}


def page_ground(desktop, window, path):
    """The colour of the page's ground in the screenshot at `path`: a pixel at
    the left edge of the window's client area, halfway down, where the
    shell's pages have no text and no bar lies."""
    out = desktop.run("xdotool", "getwindowgeometry", "--shell", str(window))
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    x, y = int(g["X"]) + 8, int(g["Y"]) + int(g["HEIGHT"]) // 2
    pixel = subprocess.run(["convert", path, "-format", "%%[pixel:p{%d,%d}]" % (x, y), "info:"],
                           capture_output=True, text=True, check=True).stdout
    return tuple(int(float(v)) for v in re.findall(r"[\d.]+", pixel)[:3])


def own_page_shown(desktop, window, path):
    """"dark" or "light" when the screenshot at `path` shows one of the
    shell's own pages in the window, else None."""
    ground = page_ground(desktop, window, path)
    for scheme, colour in OWN_PAGE_GROUNDS.items():
        if all(abs(a - b) <= 2 for a, b in zip(ground, colour)):
            return scheme
    return None


def shows_own_page(desktop, window, name, timeout=10.0, scheme=None):
    """Whether the window shows one of the shell's own pages (in `scheme`,
    "dark" or "light", if given) within the timeout. The last screenshot is
    kept as `name`. Returns (shown, path)."""
    deadline = time.monotonic() + timeout
    while True:
        path = screenshot(desktop, name)
        shown = own_page_shown(desktop, window, path)
        if shown and scheme in (None, shown):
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
