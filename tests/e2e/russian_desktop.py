"""What the tests of a Russian desktop need beyond the harness: the
ru_RU.UTF-8 locale (made with localedef in the test's own folder when the
system lacks it, nothing of the system changed) and the shell's widgets read
from the accessibility tree (accessible_tree.py)."""

import json
import os
import subprocess

from desktop_services import SYSTEM_PYTHON
from harness import DEFAULT_TIMEOUT, russian_locale, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
def russian_env(desktop, **extra):
    """The desktop's environment under ru_RU.UTF-8, with `extra` on top."""
    return desktop.env(**{**russian_locale(desktop), **extra})


def accessible_nodes(desktop):
    """The shell's showing accessible nodes (see accessible_tree.py)."""
    result = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "accessible_tree.py")],
                            env=desktop.env(), capture_output=True, text=True, timeout=60)
    return [json.loads(line) for line in result.stdout.splitlines() if line.strip()]


def shell_nodes(desktop, role=None):
    """The shell's own showing nodes, of `role` if given."""
    return [n for n in accessible_nodes(desktop) if role is None or n["role"] == role]


def wait_nodes(desktop, predicate, timeout=DEFAULT_TIMEOUT):
    """The shell's own nodes once `predicate` holds for them; None after `timeout`."""
    found = {}

    def check():
        nodes = shell_nodes(desktop)
        if predicate(nodes):
            found["nodes"] = nodes
            return True
        return False

    return found["nodes"] if wait_until(check, timeout, interval=0.1) else None


def has(nodes, role, name):
    return any(n["role"] == role and n["name"] == name for n in nodes)


def node(nodes, role, name):
    return next((n for n in nodes if n["role"] == role and n["name"] == name), None)


def click_node(desktop, found):
    """Clicks the middle of `found` once it is at rest (the same place in two
    walks of the tree in a row: a bar that just showed may still be laid out)."""
    role, name = found["role"], found["name"]
    place = {"extents": found["extents"]}

    def at_rest():
        now = node(shell_nodes(desktop), role, name)
        if now is None:
            return False
        settled = now["extents"] == place["extents"]
        place["extents"] = now["extents"]
        return settled

    if not wait_until(at_rest, DEFAULT_TIMEOUT, interval=0.1):
        raise AssertionError("%s %r did not come to rest" % (role, name))
    x, y, width, height = place["extents"]
    desktop.run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
