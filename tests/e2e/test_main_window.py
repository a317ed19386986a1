"""The main window: the desktop marker on every page, its title, its sizes."""

import unittest

from harness import ShellTestCase, full_page_link, page, wait_until

MARKER = "1.0.0"


class MainWindowTest(ShellTestCase):
    def test_marker_is_set_before_the_first_script_of_every_page(self):
        self.serve("/second", page("second"))
        self.serve("/reload", page("reload", head="""<script>
            if (!sessionStorage.getItem('reloaded')) {
              sessionStorage.setItem('reloaded', '1');
              markerReported.then(function () { location.reload(); });
            }</script>"""))
        self.serve("/redirect", lambda _: (302, {"Location": "/after-redirect"}, b""))
        self.serve("/after-redirect", page("after-redirect"))
        shell, window = self.open_shell_on(page("start", full_page_link("/second")))

        def follow_link():
            self.desktop.click(window)

        cases = [
            # why, how the page is reached, the page, how many loads it reports
            ("a link followed", follow_link, "second", 1),
            ("a reload of the page", lambda: self.service.go_to("/reload"), "reload", 2),
            ("a redirect", lambda: self.service.go_to("/redirect"), "after-redirect", 1),
        ]
        self.assertEqual(self.service.wait_report("start", "marker").query["value"], MARKER)
        for why, reach, name, loads in cases:
            with self.subTest(why):
                reach()
                wait_until(lambda: len(self._markers(name)) >= loads)
                self.assertEqual(self._markers(name), [MARKER] * loads, shell.output())
        self.assertTrue(self.service.requested("/redirect"))

    def _markers(self, name):
        return [r.query.get("value") for r in self.service.requested("/report")
                if r.query.get("page") == name and r.query.get("what") == "marker"]

    def test_title_stays_and_the_window_keeps_its_sizes(self):
        shell, window = self.open_shell_on(page("start", head="""<script>
            document.addEventListener('DOMContentLoaded', function () {
              document.title = 'Another title';
              report('retitled', {title: document.title});
            });</script>"""))
        retitled = self.service.wait_report("start", "retitled")
        self.assertIsNotNone(retitled)
        # The page went on after the new title (two beats of its report):
        # a title that reached the window would be there by now.
        self.assertIsNotNone(self.service.wait_report("start", "alive", after=retitled.time + 0.3))
        self.assertEqual(self.desktop.window_name(window), "Vexmor")
        self.assertEqual(self.desktop.window_size(window), (1280, 820))

        self.desktop.run("xdotool", "windowsize", str(window), "100", "100")
        self.assertTrue(wait_until(lambda: self.desktop.window_size(window) != (1280, 820)),
                        "the window was not resized")
        width, height = self.desktop.window_size(window)
        self.assertGreaterEqual(width, 380)
        self.assertGreaterEqual(height, 520)
        self.assertEqual(self.desktop.window_name(window), "Vexmor")


if __name__ == "__main__":
    unittest.main()
