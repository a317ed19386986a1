"""The shell's widgets as the accessibility tree (AT-SPI) shows them: run
with the system's Python (gir1.2-atspi-2.0) on the test's own session bus;
prints one JSON object per line for every showing node of the shell's
application: its role, name, whether it has the keyboard and its extents on
the screen. The page's own content, which the web process serves (and which
a busy page would not answer for), is the page's and not the shell's: it is
not walked."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The application's name in the tree: the program name the shell gives
# itself, its identifier. (Not its process: a shell in a private namespace
# has a pid of its own there.)
SHELL_APPLICATION = "com.vexmor.desktop"


def walk(node, pid, depth, out):
    if node is None or depth > 60:
        return
    try:
        if node.get_process_id() != pid:
            return  # the web process's: the page's content
        role = node.get_role_name()
        states = node.get_state_set()
        if states.contains(Atspi.StateType.SHOWING):
            extents = node.get_extents(Atspi.CoordType.SCREEN)
            out.append({"role": role, "name": node.get_name() or "",
                        "focused": states.contains(Atspi.StateType.FOCUSED),
                        "extents": [extents.x, extents.y, extents.width, extents.height]})
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), pid, depth + 1, out)
    except gi.repository.GLib.Error:
        return


def main():
    desktop = Atspi.get_desktop(0)
    out = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == SHELL_APPLICATION:
            walk(app, app.get_process_id(), 0, out)
    for node in out:
        sys.stdout.write(json.dumps(node, ensure_ascii=False) + "\n")


main()
