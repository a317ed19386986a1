#!/usr/bin/env python3
"""A link the system cannot open (no handler for its scheme, or a handler
that fails to start) gets a bar above the page that says so, shows the link
selectable and copies it to the clipboard; a desktop sign-in started that
way completes from any browser the copied address is pasted into."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_inspector  # noqa: E402
from desktop_services import click_widget, wait_selection, wait_widget, widget_extents  # noqa: E402
from harness import ShellTestCase, full_page_link, page, standin  # noqa: E402
from recovery_views import reserve_port, screenshot  # noqa: E402
from test_demo_sign_in import confirm_in_browser  # noqa: E402

FOREIGN = "https://127.0.0.2:4443/elsewhere?q=1&r=%D1%8F#part"
SAYS = "Не удалось открыть ссылку в браузере"
COPY = "Копировать ссылку"
CLOSE = "Закрыть"


class OpenFailedBar(ShellTestCase):
    def assert_link_offered(self, handlers, shot):
        """Starts the shell on a page that is one foreign link, with the URL
        handlers `handlers` leaves, and follows the bar a click gives."""
        env = self.desktop.env(**handlers())
        self.serve("/console/code", page("start", full_page_link(FOREIGN)))
        shell = self.start_shell(env=env)
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        window = self.desktop.wait_for_window()

        since = time.monotonic()
        self.desktop.click(window)
        self.assertIsNotNone(wait_widget(self.desktop, "label", SAYS),
                             "no bar for the link: " + shell.output())
        link = widget_extents(self.desktop, "label", FOREIGN)
        self.assertIsNotNone(link, "the bar does not show the link")
        screenshot(self.desktop, shot)
        self.assert_page_stays("start", since)

        # The link is selectable as a person selects a line of text.
        x, y, width, height = link
        self.desktop.run("xdotool", "mousemove", str(x + 5), str(y + height // 2),
                         "click", "--repeat", "3", "--delay", "80", "1")
        self.assertEqual(wait_selection(self.desktop, FOREIGN, "primary"), FOREIGN)

        self.assertTrue(click_widget(self.desktop, "push button", COPY))
        self.assertEqual(wait_selection(self.desktop, FOREIGN), FOREIGN)

        # Closed, the bar goes; the next failure brings it back.
        self.assertTrue(click_widget(self.desktop, "push button", CLOSE))
        self.assertTrue(self.wait_until(lambda: not widget_extents(self.desktop, "label", SAYS)),
                        "the bar did not close")
        self.desktop.click(window)
        self.assertIsNotNone(wait_widget(self.desktop, "label", FOREIGN), "no bar the second time")
        self.assertEqual(self.desktop.opened(), [])

    def wait_until(self, condition, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return True
            time.sleep(0.1)
        return condition()

    def test_no_handler_registered(self):
        self.assert_link_offered(self.desktop.remove_url_handlers, "open-failed-no-handler")

    def test_a_handler_that_fails_to_start(self):
        self.assert_link_offered(self.desktop.break_url_handlers, "open-failed-broken-handler")

    def test_a_link_of_thousands_of_characters_keeps_the_window_and_copies_whole(self):
        long_link = FOREIGN.split("#")[0] + "&data=" + "w" * 6000
        env = self.desktop.env(**self.desktop.remove_url_handlers())
        self.serve("/console/code", page("start", full_page_link(long_link)))
        shell = self.start_shell(env=env)
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        window = self.desktop.wait_for_window()
        size = self.desktop.window_size(window)

        self.desktop.click(window)
        self.assertIsNotNone(wait_widget(self.desktop, "label", SAYS), "no bar for the link")
        screenshot(self.desktop, "open-failed-long-link")
        self.assertEqual(self.desktop.window_size(window), size, "the bar changed the window's size")
        self.assertTrue(click_widget(self.desktop, "push button", COPY))
        self.assertEqual(wait_selection(self.desktop, long_link), long_link)
        self.assertEqual(self.desktop.window_size(window), size)


class SignInWithoutBrowser(ShellTestCase):
    wait_until = OpenFailedBar.wait_until

    def setUp(self):
        super().setUp()
        self.demo = standin.Demo(self.service)
        self.addCleanup(self.demo.close)

    def start_sign_in_with_keys(self, window):
        """«Войти через Google», the demo console's first link, followed with
        Tab and Return from the page's margin; tried again while the page may
        still be laid out. Gives the address the bar copies."""
        for _ in range(4):
            self.desktop.run("xdotool", "windowactivate", "--sync", str(window))
            self.desktop.wait_ready(window)
            self.desktop.run("xdotool", "mousemove", "--window", str(window), "20", "20",
                             "click", "1")
            self.desktop.run("xdotool", "key", "--delay", "100", "Tab", "Return")
            if wait_widget(self.desktop, "label", SAYS, timeout=5):
                break
        self.assertTrue(click_widget(self.desktop, "push button", COPY), "no bar to copy from")
        prefix = self.service.origin + "/api/auth/desktop?ch="
        deadline = time.monotonic() + 10
        while True:
            address = wait_selection(self.desktop, None, timeout=0)
            if address.startswith(prefix) or time.monotonic() > deadline:
                return address

    def test_the_copied_sign_in_address_completes_the_sign_in(self):
        inspector_port = reserve_port()
        env = self.desktop.env(**self.desktop.remove_url_handlers(),
                               **page_inspector.environment(inspector_port))
        shell = self.start_shell(env=env)
        window = self.desktop.wait_for_window()
        self.assertIsNotNone(self.service.wait_for(lambda r: r.route == "/console/code"),
                             "the console was never loaded: " + shell.output())

        since = time.monotonic()
        address = self.start_sign_in_with_keys(window)
        self.assertTrue(address.startswith(self.service.origin + "/api/auth/desktop?ch="), address)
        self.assertIsNotNone(widget_extents(self.desktop, "label", address),
                             "the bar does not show the sign-in address")
        screenshot(self.desktop, "open-failed-sign-in")

        # Another browser, given the pasted address: the demo's sign-in page,
        # confirmed, sends it back to the shell's loopback listener.
        confirm_in_browser(self, self.service.origin, address)

        # The window redeems the grant and shows the demo user signed in.
        redeem = self.service.wait_for(lambda r: r.route == "/api/auth/desktop/redeem",
                                       after=since)
        self.assertIsNotNone(redeem, "the window never redeemed the grant")
        inspector = page_inspector.PageInspector(inspector_port)
        self.addCleanup(inspector.close)
        deadline = time.monotonic() + 10
        shown = ""
        while "Вы вошли как" not in shown and time.monotonic() < deadline:
            shown = inspector.evaluate("document.body ? document.body.innerText : ''") or ""
            time.sleep(0.2)
        self.assertIn("Вы вошли как Демо Пользователь", shown)
        # The spent address is no longer on offer.
        self.assertTrue(self.wait_until(lambda: not widget_extents(self.desktop, "label", SAYS)),
                        "the bar outlived the sign-in")
        screenshot(self.desktop, "open-failed-signed-in")
        self.assertEqual(self.desktop.opened(), [])


if __name__ == "__main__":
    unittest.main()
