#!/usr/bin/env python3
"""The demo service end to end: the shell on the stand-in's /console/code,
the "Sign in with Google" link followed with real keys, the system browser
(the recording handler, played by the test) shown the demo's sign-in page
and confirming it, the browser's return to the shell's listener, and the
window back on /console/code, signed in as the demo user."""

import html.parser
import http.client
import os
import sys
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ShellTestCase, standin  # noqa: E402


class Form(html.parser.HTMLParser):
    """The first form of a page: its method, action and fields."""

    def __init__(self, text):
        super().__init__()
        self.method, self.action, self.fields = None, None, {}
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "form" and self.action is None:
            self.method, self.action = attrs.get("method", "get").upper(), attrs.get("action")
        elif tag == "input" and attrs.get("name"):
            self.fields[attrs["name"]] = attrs.get("value", "")


def fetch(url, method="GET", body=None, headers=None):
    """One request as a browser sends it, without following redirects."""
    parsed = urllib.parse.urlsplit(url)
    connection = http.client.HTTPConnection(parsed.hostname, parsed.port, timeout=10)
    target = parsed.path + ("?" + parsed.query if parsed.query else "")
    connection.request(method, target, body=body, headers=headers or {})
    response = connection.getresponse()
    text = response.read().decode("utf-8")
    connection.close()
    return response, text


def confirm_in_browser(test, origin, address):
    """What a browser given the sign-in `address` does: shows the demo's
    sign-in page, posts its confirmation and follows the redirect to the
    shell's loopback listener, which answers."""
    response, text = fetch(address)
    test.assertEqual(response.status, 200, text)
    form = Form(text)
    test.assertEqual(form.method, "POST")
    response, _ = fetch(origin + form.action, "POST", urllib.parse.urlencode(form.fields),
                        {"Content-Type": "application/x-www-form-urlencoded"})
    test.assertEqual(response.status, 303)
    callback = response.getheader("Location")
    port = urllib.parse.parse_qs(urllib.parse.urlsplit(address).query)["port"][0]
    test.assertTrue(callback.startswith("http://127.0.0.1:%s/cb?g=" % port), callback)
    response, text = fetch(callback)
    test.assertEqual(response.status, 200, text)


class DemoSignInTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.demo = standin.Demo(self.service)
        self.addCleanup(self.demo.close)

    def follow_first_link_with_keys(self, window):
        """A click on the page's empty margin gives it the keyboard and starts
        the Tab order there; Tab and Return then follow the first link. Tried
        again while the page may still be laid out."""
        for _ in range(4):
            self.desktop.run("xdotool", "windowactivate", "--sync", str(window))
            self.desktop.wait_ready(window)
            self.desktop.run("xdotool", "mousemove", "--window", str(window), "20", "20",
                             "click", "1")
            self.desktop.run("xdotool", "key", "--delay", "100", "Tab", "Return")
            found = self.sign_in_addresses(timeout=5)
            if found:
                return found[-1]  # a later sign-in supersedes an earlier one
        self.fail("the browser was given no sign-in address: %r" % self.desktop.opened())

    def test_the_demo_user_signs_in_through_the_browser(self):
        shell = self.start_shell()
        window = self.desktop.wait_for_window()
        self.assertIsNotNone(self.service.wait_for(lambda r: r.route == "/console/code"),
                             "the console was never loaded: " + shell.output())

        # The first link of the page is "Sign in with Google".
        since = time.monotonic()
        address = self.follow_first_link_with_keys(window)
        self.assertEqual(self.service.requested("/api/auth/google/start"), [])

        # The browser shows the sign-in page; the person confirms it, and the
        # browser follows the redirect to the shell's listener.
        confirm_in_browser(self, self.service.origin, address)

        # The window redeems the grant and is sent back to the console with
        # the session cookie, which the console answers with the demo user.
        redeem = self.service.wait_for(lambda r: r.route == "/api/auth/desktop/redeem",
                                       after=since)
        self.assertIsNotNone(redeem, "the window never redeemed the grant")
        console = self.service.wait_for(lambda r: r.route == "/console/code", after=redeem.time)
        self.assertIsNotNone(console, "the window did not come back to the console")
        cookie = console.headers.get("Cookie", "")
        self.assertIn(standin.demo.SESSION_COOKIE + "=", cookie)
        _, page = fetch(self.service.origin + "/console/code", headers={"Cookie": cookie})
        self.assertIn("Вы вошли как <b>Демо Пользователь</b>", page)

        # The grant the window used cannot be used again.
        response, text = fetch(self.service.origin + redeem.path)
        self.assertEqual(response.status, 400)
        self.assertIn("Код входа уже использован", text)
        self.assertIsNone(shell.process.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
