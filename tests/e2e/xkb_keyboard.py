"""Keys pressed on the test's display with a keyboard group of its choice.

xdotool locks the keyboard group it needs around every key it sends (even one
given by its key code), and "xdotool key ISO_Next_Group" does not switch the
group on Xvfb: a key typed with xdotool never reaches the shell from a
Russian group. Here the group is locked through XKB (XkbLockGroup), as a
layout switch does, and keys are sent through XTest by their hardware key
codes, which stay where they are whatever the layout."""

import ctypes
import ctypes.util

# X key codes of a PC keyboard (the evdev codes + 8), named by what the US
# layout has on them.
KEYCODES = {"ctrl": 37, "shift": 50, "alt": 64, "altgr": 108}
KEYCODES.update({key: 24 + i for i, key in enumerate("qwertyuiop")})
KEYCODES.update({key: 38 + i for i, key in enumerate("asdfghjkl")})
KEYCODES.update({key: 52 + i for i, key in enumerate("zxcvbnm")})

USE_CORE_KEYBOARD = 0x0100  # XkbUseCoreKbd


def _library(name, fallback):
    return ctypes.CDLL(ctypes.util.find_library(name) or fallback)


class XkbKeyboard:
    """The display's core keyboard; close() ends the connection."""

    def __init__(self, display_name):
        self.x11 = _library("X11", "libX11.so.6")
        self.xtst = _library("Xtst", "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open the display %s" % display_name)

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def lock_group(self, group):
        """Makes `group` (0 the first layout) the keyboard's group."""
        if not self.x11.XkbLockGroup(self.display, USE_CORE_KEYBOARD, group):
            raise RuntimeError("XkbLockGroup failed")
        self.x11.XSync(self.display, 0)

    def press(self, combination):
        """Presses the keys of "ctrl+shift+p" in order and releases them in
        the opposite one; each is named by the US layout's key in its place."""
        keycodes = [KEYCODES[name] for name in combination.split("+")]
        for keycode in keycodes:
            self.xtst.XTestFakeKeyEvent(self.display, keycode, 1, 0)
        for keycode in reversed(keycodes):
            self.xtst.XTestFakeKeyEvent(self.display, keycode, 0, 0)
        self.x11.XSync(self.display, 0)

    def type(self, keys):
        """Presses each key of `keys` ("ghbdtn") alone."""
        for key in keys:
            self.press(key)
