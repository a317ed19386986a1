"""The shell's widgets as the accessibility tree (AT-SPI) shows them: run
with the system's Python (gir1.2-atspi-2.0) on the test's own session bus;
prints one JSON object per line for every showing node of the shell's
application: its role, name, whether it has the keyboard, its extents on the
screen, and whether it lies within the page's own content (the document the
web view shows), which is the page's and not the shell's."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

PAGE_ROLES = ("document web", "document frame")


def walk(node, in_page, depth, out):
    if node is None or depth > 60:
        return
    try:
        role = node.get_role_name()
        states = node.get_state_set()
        showing = states.contains(Atspi.StateType.SHOWING)
        inside = in_page or role in PAGE_ROLES
        if showing:
            extents = node.get_extents(Atspi.CoordType.SCREEN)
            out.append({"role": role, "name": node.get_name() or "", "in_page": inside,
                        "focused": states.contains(Atspi.StateType.FOCUSED),
                        "extents": [extents.x, extents.y, extents.width, extents.height]})
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), inside, depth + 1, out)
    except gi.repository.GLib.Error:
        return


def main():
    desktop = Atspi.get_desktop(0)
    out = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "vexmor":
            walk(app, False, 0, out)
    for node in out:
        sys.stdout.write(json.dumps(node, ensure_ascii=False) + "\n")


main()
