#!/usr/bin/env python3
"""How the desktop tells the shell's window and notifications apart, read
where a dock and a notification area read it: on Wayland the window's app_id
(as the compositor received it) is the desktop file's id; on X11 the
window's WM_CLASS class is the desktop file's StartupWMClass; a notification
(as the notification service received it) carries the product's name and
the desktop file's id."""

import configparser
import os
import re
import unittest

from desktop_services import RecordingServices, click_widget
from harness import ShellTestCase, WaylandDesktop, page

IDENTIFIER = "com.vexmor.desktop"
DESKTOP_FILE = os.path.join(os.environ.get("VEXMOR_BUILD_DIR", "."), "app",
                            IDENTIFIER + ".desktop")

# A click asks to show notifications; allowed, the page shows one.
NOTIFYING = """<div style="position:fixed;inset:0;background:#eef"></div><script>
addEventListener('click', function () { Notification.requestPermission().then(function (a) {
  if (a === 'granted') new Notification('Build ready');
}); });
</script>"""


def desktop_entry():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(DESKTOP_FILE, encoding="utf-8")
    return entry["Desktop Entry"]


class OnX11(ShellTestCase):
    def test_the_window_class_and_notifications_name_the_desktop_file(self):
        entry = desktop_entry()
        services = RecordingServices(self.desktop, "notifications")
        shell, window = self.open_shell_on(page("start", NOTIFYING))

        wm_class = self.desktop.run("xprop", "-id", str(window), "WM_CLASS")
        self.assertEqual(re.findall(r'"([^"]*)"', wm_class), [IDENTIFIER, IDENTIFIER], wm_class)
        self.assertEqual(entry["StartupWMClass"], IDENTIFIER)

        self.desktop.click(window)
        self.assertTrue(click_widget(self.desktop, "push button", "Разрешить"), shell.output())
        notify = services.wait_call("Notify")
        self.assertIsNotNone(notify, shell.output())
        app_name, _, _, summary, _, _, hints, _ = notify
        self.assertEqual(summary, "Build ready")
        self.assertEqual(app_name, entry["Name"])
        self.assertEqual(app_name, "Vexmor")
        self.assertEqual(hints.get("desktop-entry"), IDENTIFIER)


class OnWayland(ShellTestCase):
    desktop_class = WaylandDesktop

    def test_the_app_id_is_the_desktop_files_id(self):
        shell, (client, toplevel) = self.open_shell_on(page("start"))
        with open(self.desktop.weston_log, errors="replace") as log:
            requests = [line for line in log if " rq xdg_toplevel@" in line]
        mine = [line for line in requests
                if re.search(r"client %s rq xdg_toplevel@%s\." % (re.escape(client), toplevel), line)]
        app_ids = [re.search(r'set_app_id\("([^"]*)"\)', line).group(1)
                   for line in mine if ".set_app_id(" in line]
        # Given once, before the window was first shown, so that no dock sees another.
        self.assertEqual(app_ids, [IDENTIFIER], "".join(requests[-40:]))
        self.assertTrue(os.path.isfile(DESKTOP_FILE))


if __name__ == "__main__":
    unittest.main()
