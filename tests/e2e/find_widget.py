"""Where a widget of the shell's window lies on the screen, as the
accessibility tree (AT-SPI) tells it: run with the system's Python
(gir1.2-atspi-2.0) on the test's own session bus, given the role ("push
button") and the name (its label, or "*" for any); prints "x y width height" of the first
such widget that is showing, or nothing."""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, role, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if (node.get_role_name() == role and name in ("*", node.get_name()) and
                node.get_state_set().contains(Atspi.StateType.SHOWING)):
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), role, name, depth + 1)
            if found is not None:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def main():
    role, name = sys.argv[1], sys.argv[2]
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != "vexmor":
            continue
        found = find(app, role, name)
        if found is not None:
            extents = found.get_extents(Atspi.CoordType.SCREEN)
            print(extents.x, extents.y, extents.width, extents.height)
            return


main()
