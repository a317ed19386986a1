#!/usr/bin/env python3
"""The desktop's light or dark preference, as the settings portal holds it
(org.freedesktop.appearance color-scheme), reaches the pages at start and
live, with the shell's own pages and bars and the classic scrollbars beside a
page; without a portal, or with one that never answers, the page loads as
before and the GTK theme decides."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_services import RecordingServices, wait_widget  # noqa: E402
from harness import DesktopWithoutPortals, ShellTestCase, full_page_link, page  # noqa: E402
from recovery_views import page_brightness, reserve_port, screenshot, shows_own_page  # noqa: E402

NO_PREFERENCE, DARK, LIGHT = 0, 1, 2

# Reports whether the page is shown dark, first as its head is parsed, then
# at every change.
SCHEME_SCRIPT = """<script>
var scheme = matchMedia('(prefers-color-scheme: dark)');
report('scheme', {dark: scheme.matches});
scheme.addEventListener('change', function (e) { report('scheme', {dark: e.matches}); });
</script>"""


class ColorScheme(ShellTestCase):
    desktop_class = DesktopWithoutPortals

    def set_preference(self, value):
        self.desktop.run("gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                         "--object-path", "/org/freedesktop/portal/desktop", "--method",
                         "com.vexmor.test.Settings.Set", str(value))

    def dark_reports(self, after=0.0):
        return [r.query["dark"] == "true" for r in self.service.requested("/report")
                if r.query.get("what") == "scheme" and r.time > after]

    def wait_dark(self, dark, after):
        report = self.service.wait_for(
            lambda r: r.route == "/report" and r.query.get("what") == "scheme" and
            r.query.get("dark") == ("true" if dark else "false"), after=after)
        return report is not None

    def test_the_page_follows_the_portal_at_start_and_live(self):
        portal = RecordingServices(self.desktop, "settings-portal=%d" % DARK)
        shell = self.start_shell()
        self.serve("/console/code", page("start", head=SCHEME_SCRIPT))
        self.assertIsNotNone(self.service.wait_report("start", "scheme"), shell.output())
        self.assertEqual(self.dark_reports()[:1], [True], "not dark at start")
        self.assertEqual(portal.calls("Read"), [["org.freedesktop.appearance", "color-scheme"]])

        # Changes on the desktop, one after the other; no preference leaves
        # the GTK theme (Adwaita, light) to decide.
        for value, dark in [(LIGHT, False), (DARK, True), (NO_PREFERENCE, False), (DARK, True)]:
            with self.subTest(value=value):
                since = time.monotonic()
                self.set_preference(value)
                self.assertTrue(self.wait_dark(dark, since), self.dark_reports())
        self.assertEqual(len(portal.calls("Read")), 1)

    def test_without_an_answer_the_gtk_theme_decides(self):
        cases = [
            # why, the portal on the bus, the shell's environment, dark
            ("no portal", None, {}, False),
            ("no portal, a dark GTK theme", None, {"GTK_THEME": "Adwaita:dark"}, True),
            # D-Bus gives up on a call after 25 s, beyond the wait for the
            # page: a first load that waited for the portal would not come.
            ("a portal that never answers", "silent", {}, False),
        ]
        self.serve("/console/code", page("start", head=SCHEME_SCRIPT))
        for why, portal, env, dark in cases:
            with self.subTest(why):
                if portal:
                    services = RecordingServices(self.desktop, "settings-portal=" + portal)
                since = time.monotonic()
                shell = self.start_shell(env=self.desktop.env(**env))
                try:
                    self.assertIsNotNone(self.service.wait_report("start", "scheme", after=since),
                                         shell.output())
                    self.assertEqual(self.dark_reports(since), [dark])
                    if portal:
                        self.assertEqual(len(services.calls("Read")), 1)
                finally:
                    shell.end()

    def test_the_shell_page_follows_the_preference(self):
        RecordingServices(self.desktop, "settings-portal=%d" % LIGHT)
        self.start_shell("http://127.0.0.1:%d" % reserve_port())
        window = self.desktop.wait_for_window()
        shown, path = shows_own_page(self.desktop, window, "color-scheme-load-error-light",
                                     scheme="light")
        self.assertTrue(shown, "the load error page is not light: " + path)
        self.set_preference(DARK)
        shown, path = shows_own_page(self.desktop, window, "color-scheme-load-error-dark",
                                     scheme="dark")
        self.assertTrue(shown, "the load error page did not turn dark: " + path)

    def test_the_bars_follow_the_preference(self):
        RecordingServices(self.desktop, "settings-portal=%d" % DARK)
        env = self.desktop.env(**self.desktop.remove_url_handlers())
        self.serve("/console/code", page("start", full_page_link("https://127.0.0.2:4443/x")))
        shell = self.start_shell(env=env)
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        window = self.desktop.wait_for_window()
        # The link fails to open: the bar lies above the page.
        self.desktop.click(window)
        self.assertIsNotNone(wait_widget(self.desktop, "label", "https://127.0.0.2:4443/x"))
        for value, name, dark in [(DARK, "color-scheme-bar-dark", True),
                                  (LIGHT, "color-scheme-bar-light", False)]:
            with self.subTest(value=value):
                self.set_preference(value)
                deadline = time.monotonic() + 10
                while True:
                    strip = page_brightness(self.desktop, window, screenshot(self.desktop, name),
                                            bottom=30)
                    if (strip < 0.5) == dark or time.monotonic() > deadline:
                        break
                    time.sleep(0.2)
                self.assertEqual(strip < 0.5, dark, "the bar's brightness: %.2f" % strip)

    def test_the_classic_scrollbar_follows_the_page_color_scheme(self):
        RecordingServices(self.desktop, "settings-portal=%d" % NO_PREFERENCE)
        # Software GL forced: classic scrollbars, as on a machine without a GPU.
        self.serve("/console/code", page("start"))
        shell = self.start_shell(env=self.desktop.env(LIBGL_ALWAYS_SOFTWARE="1"))
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        window = self.desktop.wait_for_window()
        cases = [
            # why, the page's color-scheme, the desktop's preference, dark
            ("the page is dark", "dark", NO_PREFERENCE, True),
            ("the page offers both, the desktop prefers dark", "light dark", DARK, True),
            ("the page offers both, the desktop prefers light", "light dark", LIGHT, False),
            ("the page is light, the desktop prefers dark", "light", DARK, False),
        ]
        for number, (why, scheme, value, dark) in enumerate(cases):
            with self.subTest(why):
                self.set_preference(value)
                name = "scrollbar-%d" % number
                self.show_page(name, page(name, '<div style="height:5000px"></div>', head="""
<style>:root{color-scheme:%s}</style>
<script>addEventListener('load', function () {
  report('scrollbar', {width: innerWidth - document.documentElement.clientWidth});
});</script>""" % scheme))
                report = self.service.wait_report(name, "scrollbar")
                width = int(report.query["width"])
                self.assertGreater(width, 0, "no classic scrollbar")
                time.sleep(0.5)
                path = screenshot(self.desktop, "color-scheme-" + name)
                brightness = strip_brightness(self.desktop, window, path, width)
                self.assertEqual(brightness < 0.5, dark, "scrollbar brightness %.2f" % brightness)


def strip_brightness(desktop, window, path, width):
    """Mean brightness of the `width` rightmost columns of the window's
    client area, halfway down, below the scrollbar's thumb."""
    out = desktop.run("xdotool", "getwindowgeometry", "--shell", str(window))
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    crop = "%dx%d+%d+%d" % (width, int(g["HEIGHT"]) // 4, int(g["X"]) + int(g["WIDTH"]) - width,
                            int(g["Y"]) + int(g["HEIGHT"]) // 2)
    mean = subprocess.run(["convert", path, "-crop", crop, "-colorspace", "Gray", "-format",
                           "%[fx:mean]", "info:"], capture_output=True, text=True, check=True)
    return float(mean.stdout)


if __name__ == "__main__":
    unittest.main()
