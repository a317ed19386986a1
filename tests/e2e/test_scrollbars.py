"""Scrollbars by what the machine offers: without a GPU the page gets classic
scrollbars (overlay ones would fade, repainted in software, for seconds after
every load), unless the user chose for themselves; what the shell chose stays
in the shell, and the user's own choice reaches the programs it starts."""

import os
import time
import unittest

from harness import ShellTestCase, full_page_link, page

FOREIGN = "https://127.0.0.2:4443/elsewhere"

# A page taller than the window; on load it reports how much of the viewport's
# width its vertical scrollbar takes (none for an overlay scrollbar).
TALL_PAGE = page("tall", full_page_link(FOREIGN) + '<div style="height:5000px"></div>', head="""
<script>
window.addEventListener('load', function () {
  report('scrollbar', {width: window.innerWidth - document.documentElement.clientWidth});
});
</script>""")


class ScrollbarsTest(ShellTestCase):
    def test_scrollbars_without_a_gpu(self):
        self.serve("/console/code", TALL_PAGE)
        cases = [
            # why, the user's environment, scrollbar takes room, what the handler gets
            ("classic scrollbars, not handed on", {}, True, None),
            ("the user's overlay scrolling is kept and handed on",
             {"GTK_OVERLAY_SCROLLING": "1"}, False, "1"),
        ]
        for why, user_env, takes_room, handed_on in cases:
            with self.subTest(why):
                since = time.monotonic()
                # Software GL forced: the shell decides as on a machine without a GPU.
                env = self.desktop.env(LIBGL_ALWAYS_SOFTWARE="1", **user_env)
                shell = self.start_shell(env=env)
                try:
                    report = self.service.wait_report("tall", "scrollbar", after=since)
                    self.assertIsNotNone(report, shell.output())
                    width = int(report.query["width"])
                    if takes_room:
                        self.assertGreater(width, 0)
                    else:
                        self.assertEqual(width, 0)

                    window = self.desktop.wait_for_window()
                    self.desktop.click(window)
                    self.assertTrue(self.desktop.wait_opened(FOREIGN), self.desktop.opened())
                    handler_env = self.desktop.handler_environment()
                    self.assertEqual(handler_env.get("GTK_OVERLAY_SCROLLING"), handed_on)
                    self.assertEqual(handler_env.get("LIBGL_ALWAYS_SOFTWARE"), "1")
                finally:
                    # One instance at a time: the next case starts anew.
                    shell.end()
                    if os.path.exists(self.desktop.opened_log):
                        os.remove(self.desktop.opened_log)


if __name__ == "__main__":
    unittest.main()
