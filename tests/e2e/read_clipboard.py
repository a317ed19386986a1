"""Prints the text a selection of the display holds, as another program
pasting it would get it: run with the system's Python (python3-gi,
gir1.2-gtk-3.0) under the shell's display, given "clipboard" or "primary".
Prints nothing when the selection holds no text."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

SELECTIONS = {"clipboard": Gdk.SELECTION_CLIPBOARD, "primary": Gdk.SELECTION_PRIMARY}


def main():
    Gtk.init(None)
    text = Gtk.Clipboard.get(SELECTIONS[sys.argv[1]]).wait_for_text()
    sys.stdout.write(text or "")


main()
