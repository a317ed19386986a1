"""The page's context menu offers what works in this window: a link opens in
the browser, downloads to Downloads, or is copied; the page itself gives its
address, to copy or to open in the browser (not for the shell's own pages)."""

import os
import time
import unittest

from desktop_services import click_widget, wait_widget, widget_extents
from harness import ShellTestCase, page, wait_until
from recovery_views import reserve_port, shows_own_page

COPY_ADDRESS = "Копировать адрес страницы"
OPEN_IN_BROWSER = "Открыть в браузере"
# Reads the text on the display's clipboard, as another program would paste it.
READ_CLIPBOARD = """
import gi
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
print(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or "", end="")
"""

LINK_PAGE_BODY = """
  <a id="link" href="/files/report" style="position:fixed;left:0;right:0;top:0;height:60%;
     display:block;background:#eef">report</a>
  <input id="field" style="position:fixed;left:0;right:0;bottom:0;height:30%;font-size:20px">
  <script>
    document.getElementById('field').addEventListener('input', function (e) {
      report('pasted', {value: e.target.value});
    });
  </script>"""
LINK_PAGE = page("start", body=LINK_PAGE_BODY)


def screenshot_path(name):
    folder = os.path.join(os.environ.get("VEXMOR_BUILD_DIR", "."), "screenshots")
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, name)


class ContextMenuTest(ShellTestCase):
    def choose(self, window, position, screenshot=None):
        """Opens the menu on the link and picks its item at `position` (1 the
        first) with the keyboard."""
        self.desktop.run("xdotool", "mousemove", "--window", str(window), "640", "200")
        self.desktop.run("xdotool", "click", "3")
        self.assertIsNotNone(wait_widget(self.desktop, "menu item", "*"), "no context menu showed")
        if screenshot:
            self.desktop.screenshot(screenshot_path(screenshot))
        for _ in range(position):
            self.desktop.run("xdotool", "key", "Down")
        self.desktop.run("xdotool", "key", "Return")
        self.assertTrue(wait_until(lambda: widget_extents(self.desktop, "menu item", "*") is None),
                        "the context menu stayed")

    def open_menu_at(self, window, x, y, screenshot=None):
        """Opens the context menu at (x, y) of the window; gives whether the
        page's own items are in it."""
        self.desktop.run("xdotool", "mousemove", "--window", str(window), str(x), str(y))
        self.desktop.run("xdotool", "click", "3")
        if wait_widget(self.desktop, "menu item", COPY_ADDRESS, timeout=3) is None:
            return False
        if screenshot:
            self.desktop.screenshot(screenshot_path(screenshot))
        return True

    def close_menu(self):
        self.desktop.run("xdotool", "key", "Escape")
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and widget_extents(self.desktop, "menu item", COPY_ADDRESS):
            time.sleep(0.1)

    def clipboard(self):
        # The system's Python, which has GTK's bindings.
        return self.desktop.run("/usr/bin/python3", "-c", READ_CLIPBOARD)

    @staticmethod
    def read(path):
        try:
            with open(path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def test_link_items_open_in_the_browser_download_and_copy(self):
        self.serve("/files/report", lambda _: (
            200, {"Content-Type": "application/octet-stream",
                  "Content-Disposition": 'attachment; filename="report.txt"'}, b"report"))
        shell, window = self.open_shell_on(LINK_PAGE)
        link = self.service.origin + "/files/report"

        # 1: open in a new window, which is the browser.
        self.choose(window, 1, screenshot="context-menu.png")
        self.assertTrue(self.desktop.wait_opened(link), self.desktop.opened())

        # 2: download the linked file into Downloads.
        self.choose(window, 2)
        # The name is taken at once; the content arrives when the download ends.
        path = os.path.join(self.desktop.downloads, "report.txt")
        wait_until(lambda: self.read(path) == b"report")
        self.assertEqual(self.read(path), b"report")

        # 3: copy the link, then paste it into the page.
        self.choose(window, 3)
        self.desktop.run("xdotool", "mousemove", "--window", str(window), "640", "760")
        self.desktop.run("xdotool", "click", "1")
        since = time.monotonic()
        self.desktop.run("xdotool", "key", "ctrl+v")
        pasted = self.service.wait_report("start", "pasted", after=since)
        self.assertIsNotNone(pasted)
        self.assertEqual(pasted.query["value"], link)
        self.assertEqual(self.desktop.opened(), [link], "only the first item opened anything")


    def test_page_items_copy_the_address_and_open_it_in_the_browser(self):
        shell, window = self.open_shell_on(LINK_PAGE)
        # The address with its query and fragment, as the engine reports it.
        self.serve("/page/here", page("here", body=LINK_PAGE_BODY))
        since = time.monotonic()
        self.service.go_to("/page/here?tab=1#part")
        self.assertIsNotNone(self.service.wait_report("here", "marker", after=since))
        address = self.service.origin + "/page/here?tab=1#part"

        # The page between the link and the field.
        self.assertTrue(self.open_menu_at(window, 640, 530, screenshot="context-menu-page.png"),
                        "no page items: " + shell.output())
        self.assertIsNotNone(widget_extents(self.desktop, "menu item", OPEN_IN_BROWSER))
        self.assertTrue(click_widget(self.desktop, "menu item", COPY_ADDRESS))
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and self.clipboard() != address:
            time.sleep(0.1)
        self.assertEqual(self.clipboard(), address)
        self.assertEqual(self.desktop.opened(), [], "copying opens nothing")

        self.assertTrue(self.open_menu_at(window, 640, 530))
        self.assertTrue(click_widget(self.desktop, "menu item", OPEN_IN_BROWSER))
        self.assertTrue(self.desktop.wait_opened(address), self.desktop.opened())
        self.assertEqual(self.desktop.opened(), [address])

        # A link and a text field keep their own menus.
        for why, y in [("the link", 200), ("the text field", 760)]:
            with self.subTest(why):
                self.assertFalse(self.open_menu_at(window, 640, y), why)
                self.close_menu()

    def test_a_shell_page_offers_its_address_to_copy_but_not_to_the_browser(self):
        failed = "http://127.0.0.1:%d/console/code" % reserve_port()
        shell = self.start_shell(failed.rsplit("/console/code", 1)[0])
        window = self.desktop.wait_for_window()
        shown, path = shows_own_page(self.desktop, window, "context-menu-load-error")
        self.assertTrue(shown, "no load error page: " + path)

        self.assertTrue(self.open_menu_at(window, 640, 100, screenshot="context-menu-shell-page.png"),
                        "no page items: " + shell.output())
        self.assertIsNone(widget_extents(self.desktop, "menu item", OPEN_IN_BROWSER))
        self.assertTrue(click_widget(self.desktop, "menu item", COPY_ADDRESS))
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and self.clipboard() != failed:
            time.sleep(0.1)
        self.assertEqual(self.clipboard(), failed, "the address the page stands for")
        self.assertEqual(self.desktop.opened(), [])


if __name__ == "__main__":
    unittest.main()
