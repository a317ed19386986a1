"""Where a widget of the shell's window lies on the screen, as the
accessibility tree (AT-SPI) tells it: run with the system's Python
(gir1.2-atspi-2.0) on the test's own session bus, given the role ("push
button") and the name (its label, or "*" for any); prints "x y width height" of the first
such widget that is showing, or nothing.

Only the shell's own process is asked: the page's part of the tree belongs to
its web process, which may be stopped or waiting, and a call into it would
wait for the bus's timeout. Which process an object belongs to the bus itself
tells."""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SHELL_PROGRAM = "vexmor"


def program(pid):
    try:
        with open("/proc/%d/comm" % pid) as comm:
            return comm.read().strip()
    except OSError:
        return None


def find(node, role, name, pid, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.get_process_id() != pid:
            return None
        if (node.get_role_name() == role and name in ("*", node.get_name()) and
                node.get_state_set().contains(Atspi.StateType.SHOWING)):
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), role, name, pid, depth + 1)
            if found is not None:
                return found
    except GLib.Error:
        return None
    return None


def main():
    role, name = sys.argv[1], sys.argv[2]
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        try:
            app = desktop.get_child_at_index(i)
            pid = app.get_process_id() if app is not None else None
        except GLib.Error:
            continue
        if pid is None or program(pid) != SHELL_PROGRAM:
            continue
        found = find(app, role, name, pid)
        if found is not None:
            extents = found.get_extents(Atspi.CoordType.SCREEN)
            print(extents.x, extents.y, extents.width, extents.height)
            return


main()
