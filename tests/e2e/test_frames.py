"""Frames and browser-bound navigations, with a second local server as the
foreign site: what reaches it, what reaches the browser, and that the page
stays as it was."""

import http.server
import socket
import socketserver
import threading
import time
import unittest

from harness import ShellTestCase, full_page_link, page, wait_until

QUIET = 1.5  # seconds in which a second open or a late request would show


class ForeignSite:
    """Another HTTP server on 127.0.0.1: counts every request (with its body)
    and serves the routes a test sets."""

    def __init__(self):
        self.routes = {}
        self.requests = []
        self.lock = threading.Lock()
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def answer(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                with site.lock:
                    site.requests.append((self.command, self.path, body))
                route = self.path.split("?")[0]
                status, headers, content = 200, {"Content-Type": "text/html"}, site.routes.get(
                    route, "<!doctype html><p>foreign %s</p>" % route)
                if callable(content):
                    status, headers, content = content()
                content = content.encode() if isinstance(content, str) else content
                self.send_response(status)
                for key, value in headers.items():
                    self.send_header(key, value)
                self.send_header("Content-Length", str(len(content)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(content)

            do_GET = answer
            do_POST = answer

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass

        self.server = Server(("127.0.0.1", 0), Handler)
        self.origin = "http://127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()

    def seen(self):
        with self.lock:
            return list(self.requests)

    def wait_for(self, method, path, timeout=10.0):
        def found():
            return next((r for r in self.seen() if r[0] == method and r[1] == path), None)
        return wait_until(found, timeout)


def frame_page(name, src, extra=""):
    """A page whose whole viewport is one iframe."""
    return page(name, '<iframe id="frame" name="inner" src="%s" style="position:fixed;inset:0;'
                      'width:100%%;height:100%%;border:0"></iframe>%s' % (src, extra))


class FramesTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.far = ForeignSite()
        self.addCleanup(self.far.close)

    def assert_opened_once(self, url):
        self.assertTrue(self.desktop.wait_opened(url, timeout=10), self.desktop.opened())
        time.sleep(QUIET)
        self.assertEqual(self.desktop.opened().count(url), 1, self.desktop.opened())

    def test_browser_bound_main_frame_navigations_send_nothing_and_open_once(self):
        shell, window = self.open_shell_on(page("start"))
        far = self.far.origin
        self.serve("/redirect-out", lambda h: (302, {"Location": far + "/redirected?r=1"}, b""))
        self.far.routes["/back"] = lambda: (302, {"Location": self.service.origin + "/page/back"}, b"")
        cases = [
            # why, the page's head and body, the URL the browser gets
            ("a scripted navigation", "", "<script>setTimeout(function () { location.href = "
             "%r; }, 300);</script>" % (far + "/far?z=1"), far + "/far?z=1"),
            ("a meta refresh", '<meta http-equiv="refresh" content="1;url=%s">' % (far + "/meta?m=1"),
             "", far + "/meta?m=1"),
            ("a service page redirecting to the foreign host", "",
             "<script>setTimeout(function () { location.href = '/redirect-out'; }, 300);</script>",
             far + "/redirected?r=1"),
            ("a foreign URL that would redirect back to the service", "",
             "<script>setTimeout(function () { location.href = %r; }, 300);</script>"
             % (far + "/back"), far + "/back"),
            ("a scripted mailto navigation", "", "<script>setTimeout(function () { location.href = "
             "'mailto:team@example.org?subject=hi'; }, 300);</script>",
             "mailto:team@example.org?subject=hi"),
        ]
        for number, (why, head, body, expected) in enumerate(cases):
            with self.subTest(why):
                name = "bound-%d" % number
                self.show_page(name, page(name, body, head=head))
                since = time.monotonic()
                self.assert_opened_once(expected)
                self.assert_page_stays(name, since)
                self.assertEqual(self.far.seen(), [], "the foreign site was reached")
        self.assertEqual(self.service.requested("/page/back"), [], "the redirect back loaded inside")

    def test_history_navigations_of_the_main_frame_load(self):
        shell, window = self.open_shell_on(page("start"))
        self.show_page("first", page("first"))
        self.show_page("second", page("second", "<script>setTimeout(function () { "
                                                "history.back(); }, 300);</script>"))
        since = time.monotonic()
        self.assertIsNotNone(self.service.wait_for(
            lambda r: r.route == "/report" and r.query.get("page") == "first", after=since),
            "history.back() did not return to the first page")
        self.assertEqual(self.desktop.opened(), [])

    def test_a_host_that_never_answers_is_opened_at_once(self):
        silent = socket.socket()
        self.addCleanup(silent.close)
        silent.bind(("127.0.0.1", 0))
        silent.listen(8)
        target = "http://127.0.0.1:%d/hang?x=1" % silent.getsockname()[1]
        shell, window = self.open_shell_on(page("start"))
        self.show_page("hang", page("hang", "<script>setTimeout(function () { location.href = "
                                            "%r; }, 300);</script>" % target))
        since = time.monotonic()
        self.assertTrue(self.desktop.wait_opened(target, timeout=3), self.desktop.opened())
        self.assertLess(time.monotonic() - since, 3)
        self.assert_page_stays("hang", since)
        silent.setblocking(False)
        with self.assertRaises(BlockingIOError, msg="the shell connected to the silent host"):
            silent.accept()

    def test_a_clicked_foreign_link_leaves_a_fetch_under_way_to_complete(self):
        def slow(handler):
            time.sleep(2)
            return 200, {"Content-Type": "text/plain"}, b"late answer"
        self.serve("/slow", slow)
        shell, window = self.open_shell_on(page("start"))
        target = self.far.origin + "/clicked"
        self.show_page("fetching", page("fetching", full_page_link(target) +
                                        "<script>fetch('/slow').then(function (r) { return r.text(); })"
                                        ".then(function (t) { report('fetched', {body: t}); });</script>"))
        since = time.monotonic()
        self.desktop.click(window)
        self.assert_opened_once(target)
        fetched = self.service.wait_report("fetching", "fetched", timeout=10, after=since)
        self.assertIsNotNone(fetched, "the page's fetch did not complete")
        self.assertEqual(fetched.query.get("body"), "late answer")
        self.assert_page_stays("fetching", since)
        self.assertEqual(self.far.seen(), [])

    def test_frames_load_follow_links_post_and_redirect_as_the_page_asks(self):
        far = self.far.origin
        # Each frame's page says when it has loaded, so that a click meets it.
        shown = "<script>addEventListener('load', function () { fetch('/shown?' + %s); });</script>"
        self.far.routes["/frame"] = ("<!doctype html><body style='margin:0'>" +
                                     full_page_link(far + "/next") + shown % "'frame'" + "</body>")
        self.far.routes["/next"] = (
            "<!doctype html><body style='margin:0'>" + shown % "'next'" +
            "<form method='post' action='/post'>"
            "<input type='hidden' name='card' value='4242 x'><button style='position:fixed;"
            "inset:0;width:100%;height:100%'>pay</button></form></body>")
        self.far.routes["/post"] = "<!doctype html><p>paid</p>"
        self.serve("/frame-redirect", lambda h: (302, {"Location": far + "/landed"}, b""))
        shell, window = self.open_shell_on(page("start"))

        self.show_page("framed", frame_page("framed", far + "/frame"))
        self.assertIsNotNone(self.far.wait_for("GET", "/shown?frame"), "the frame did not load")
        since = time.monotonic()
        self.desktop.click(window)
        self.assertIsNotNone(self.far.wait_for("GET", "/shown?next"), "the frame's link was not followed")
        self.desktop.click(window)
        posted = self.far.wait_for("POST", "/post")
        self.assertIsNotNone(posted, "the frame's form was not posted: %r" % self.far.seen())
        self.assertEqual(posted[2], b"card=4242+x")
        self.assert_page_stays("framed", since)

        self.show_page("redirected", frame_page("redirected", "/frame-redirect"))
        self.assertIsNotNone(self.far.wait_for("GET", "/landed"), "the frame's redirect was cut")

        # A form the frame's own script submits.
        self.far.routes["/scripted-form"] = (
            "<!doctype html><form method='post' action='/scripted-post'><input type='hidden' "
            "name='token' value='t&1'></form><script>document.forms[0].submit();</script>")
        self.show_page("script-posting", frame_page("script-posting", far + "/scripted-form"))
        posted = self.far.wait_for("POST", "/scripted-post")
        self.assertIsNotNone(posted, "the frame's script could not post: %r" % self.far.seen())
        self.assertEqual(posted[2], b"token=t%261")

        # A sign-in start path and a mailto URL as frames: an ordinary page, and nothing.
        self.show_page("odd-frames", page("odd-frames",
                                          '<iframe src="/api/auth/google/start"></iframe>'
                                          '<iframe src="mailto:frame@example.org"></iframe>'))
        self.assertIsNotNone(self.service.wait_for(lambda r: r.route == "/api/auth/google/start"),
                             "the sign-in start path did not load in its frame")
        time.sleep(QUIET)
        self.assertEqual(self.desktop.opened(), [], "the shell acted on a frame")

        # A user's click on a mailto link inside a frame still goes to its handler.
        self.far.routes["/mail-frame"] = ("<!doctype html><body style='margin:0'>" +
                                          full_page_link("mailto:frame@example.org") + "</body>")
        self.show_page("mail-framed", frame_page("mail-framed", far + "/mail-frame"))
        self.assertIsNotNone(self.far.wait_for("GET", "/mail-frame"))
        since = time.monotonic()
        self.desktop.click(window)
        self.assert_opened_once("mailto:frame@example.org")
        self.assert_page_stays("mail-framed", since)

    def test_a_main_frame_link_aimed_at_a_frame_navigates_the_frame(self):
        far = self.far.origin
        shell, window = self.open_shell_on(page("start"))
        self.show_page("aimed", page("aimed", full_page_link(far + "/aimed", 'target="inner"') +
                                     '<iframe name="inner" src="%s"></iframe>' % (far + "/frame")))
        self.assertIsNotNone(self.far.wait_for("GET", "/frame"))
        since = time.monotonic()
        self.desktop.click(window)
        self.assertIsNotNone(self.far.wait_for("GET", "/aimed"), "the aimed link did not load")
        self.assertEqual(self.desktop.opened(), [])
        self.assert_page_stays("aimed", since)

    def test_new_windows_without_a_click_reach_the_browser_within_a_rate(self):
        far = self.far.origin
        shell, window = self.open_shell_on(page("start"))
        cases = [
            # why, the page's script, the URLs the browser gets
            ("after a fetch", "fetch('/report?x=1').then(function () { window.open(%r); });"
             % (far + "/after-fetch"), [far + "/after-fetch"]),
            ("from a timer", "setTimeout(function () { window.open(%r); }, 300);"
             % (far + "/from-timer"), [far + "/from-timer"]),
        ]
        for number, (why, script, expected) in enumerate(cases):
            with self.subTest(why):
                name = "popup-%d" % number
                self.show_page(name, page(name, "<script>%s</script>" % script))
                for url in expected:
                    self.assert_opened_once(url)
        time.sleep(1.1)
        before = len(self.desktop.opened())
        self.show_page("flood", page("flood", "<script>setTimeout(function () { for (var i = 0; "
                                              "i < 30; ++i) window.open(%r + i); }, 300);</script>"
                                     % (far + "/flood?i=")))
        time.sleep(2)
        flood = [u for u in self.desktop.opened()[before:] if "/flood" in u]
        self.assertEqual(len(flood), 3, flood)
        self.assertEqual(self.far.seen(), [])
        self.assertEqual(len(self.desktop.all_client_windows()), 1)

    def test_a_new_window_for_a_sign_in_start_starts_the_desktop_sign_in(self):
        shell, window = self.open_shell_on(page("start"))
        self.show_page("blank", page("blank", full_page_link("/api/auth/github/start",
                                                             'target="_blank"')))
        since = time.monotonic()
        self.desktop.click(window)
        desktop_sign_in = self.service.origin + "/api/auth/desktop?ch="
        wait_until(lambda: any(u.startswith(desktop_sign_in) for u in self.desktop.opened()), 10)
        self.assertTrue(any(u.startswith(desktop_sign_in) for u in self.desktop.opened()),
                        self.desktop.opened())
        self.assertNotIn(self.service.origin + "/api/auth/github/start", self.desktop.opened())
        self.assertEqual(self.service.requested("/api/auth/github/start"), [])
        self.assert_page_stays("blank", since)

    def test_the_asset_host_name_over_http_goes_to_the_browser(self):
        target = "http://app.localhost:%d/imposter" % self.far.server.server_address[1]
        shell, window = self.open_shell_on(page("start"))
        cases = [
            ("a scripted navigation", "<script>setTimeout(function () { location.href = %r; }, 300);"
             "</script>" % target),
            ("a clicked link", full_page_link(target)),
        ]
        for number, (why, body) in enumerate(cases):
            with self.subTest(why):
                name = "imposter-%d" % number
                self.show_page(name, page(name, body))
                since = time.monotonic()
                if "location" not in body:
                    self.desktop.click(window)
                self.assertTrue(self.desktop.wait_opened(target, timeout=10), self.desktop.opened())
                self.assert_page_stays(name, since)
                self.assertEqual(self.far.seen(), [])
        self.assertEqual(self.desktop.opened().count(target), 2)


if __name__ == "__main__":
    unittest.main()
