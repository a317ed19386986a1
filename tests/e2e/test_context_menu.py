"""The page's context menu offers what works in this window: a link opens in
the browser, downloads to Downloads, or is copied."""

import os
import time
import unittest

from desktop_services import wait_widget, widget_extents
from harness import ShellTestCase, page, wait_until

LINK_PAGE = page("start", body="""
  <a id="link" href="/files/report" style="position:fixed;left:0;right:0;top:0;height:60%;
     display:block;background:#eef">report</a>
  <input id="field" style="position:fixed;left:0;right:0;bottom:0;height:30%;font-size:20px">
  <script>
    document.getElementById('field').addEventListener('input', function (e) {
      report('pasted', {value: e.target.value});
    });
  </script>""")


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


if __name__ == "__main__":
    unittest.main()
