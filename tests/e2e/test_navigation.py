"""Links that leave the service, new windows and the sign-in start: what
reaches the system's default handler, and that the page stays."""

import time
import unittest

from harness import ShellTestCase, full_page_link, page

FOREIGN = "https://127.0.0.2:4443/foreign?q=1"


class NavigationTest(ShellTestCase):
    def test_links_and_new_windows_reach_the_default_handler(self):
        shell, window = self.open_shell_on(page("start"))
        origin = self.service.origin
        cases = [
            # why, the link's attributes, click modifiers, mouse button, URL the handler gets
            ("a foreign https link", 'href="%s"' % FOREIGN, (), 1, FOREIGN),
            ("a mailto link", 'href="mailto:someone@example.org"', (), 1,
             "mailto:someone@example.org"),
            ("a tg link", 'href="tg://resolve?domain=vexmor"', (), 1, "tg://resolve?domain=vexmor"),
            ("a target _blank link to the service", 'href="/console/blank" target="_blank"', (), 1,
             origin + "/console/blank"),
            ("window.open", 'href="#" onclick="window.open(\'https://127.0.0.2:4443/popup\'); '
             'return false"', (), 1, "https://127.0.0.2:4443/popup"),
            ("a ctrl-clicked service link", 'href="/console/ctrl"', ("ctrl",), 1,
             origin + "/console/ctrl"),
            ("a shift-clicked service link", 'href="/console/shift"', ("shift",), 1,
             origin + "/console/shift"),
            ("a middle-clicked service link", 'href="/console/middle"', (), 2,
             origin + "/console/middle"),
        ]
        for number, (why, attributes, modifiers, button, expected) in enumerate(cases):
            with self.subTest(why):
                name = "case-%d" % number
                html = page(name, '<a id="link" %s style="position:fixed;inset:0;display:block">'
                                  'follow</a>' % attributes)
                self.show_page(name, html)
                since = time.monotonic()
                self.desktop.click(window, button=button, modifiers=modifiers)
                self.assertTrue(self.desktop.wait_opened(expected),
                                "handler got %r" % self.desktop.opened())
                self.assert_page_stays(name, since)
                self.assertEqual(len(self.desktop.all_client_windows()), 1)
                # The shell's own rendering switches stay in the shell.
                handler_env = self.desktop.handler_environment()
                self.assertNotIn("GDK_GL", handler_env)
                self.assertNotIn("WEBKIT_DISABLE_COMPOSITING_MODE", handler_env)
                self.assertNotIn("WEBKIT_DISABLE_DMABUF_RENDERER", handler_env)
                self.assertNotIn("GTK_OVERLAY_SCROLLING", handler_env)
                self.assertEqual(self.service.requested("/console/" + expected.rsplit("/", 1)[-1])
                                 if expected.startswith(origin) else [], [])

    def test_scripted_navigations_are_decided_and_frames_load_as_asked(self):
        shell, window = self.open_shell_on(page("start"))
        # A foreign host for the frame: the same fake service under another
        # host text, which the policy would send to the browser.
        frame_url = "http://localhost:%d/frame" % self.service.port
        self.serve("/frame", "<!doctype html><p>frame</p>")
        self.show_page("framed", page("framed", '<iframe src="%s"></iframe>' % frame_url))
        self.assertIsNotNone(self.service.wait_for(lambda r: r.route == "/frame"),
                             "the frame did not load")

        cases = [
            # why, where the page's script goes
            ("a host that cannot be reached", "https://127.0.0.2:4443/scripted"),
            ("a host that answers", "http://localhost:%d/scripted" % self.service.port),
        ]
        for number, (why, target) in enumerate(cases):
            with self.subTest(why):
                name = "scripting-%d" % number
                self.show_page(name, page(name, "<script>setTimeout(function () {"
                                                "location.href = %r; }, 300);</script>" % target))
                since = time.monotonic()
                self.assertTrue(self.desktop.wait_opened(target), self.desktop.opened())
                self.assert_page_stays(name, since)
        self.assertNotIn(frame_url, self.desktop.opened())

    def test_sign_in_start_paths_are_cancelled(self):
        shell, window = self.open_shell_on(page("start"))
        for path in ["/api/auth/google/start", "/api/auth/github/start?next=/x"]:
            with self.subTest(path):
                self.show_page("before-" + path.split("/")[3], page("before-" + path.split("/")[3]))
                since = time.monotonic()
                self.service.go_to(path)
                self.assert_page_stays("before-" + path.split("/")[3], since)
                self.assertEqual(self.service.requested(path.split("?")[0]), [])


if __name__ == "__main__":
    unittest.main()
