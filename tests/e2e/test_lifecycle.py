"""One instance, closing, and a profile that outlives the process."""

import os
import time
import unittest

from harness import ShellTestCase, page


class LifecycleTest(ShellTestCase):
    def test_second_start_hands_over_and_brings_the_window_forward(self):
        shell, window = self.open_shell_on(page("start"))
        self.desktop.minimise(window)
        loads_before = len(self.service.requested("/console/code"))

        second = self.start_shell(args=["--some-flag", "extra", "https://127.0.0.2/ignored"])
        self.assertEqual(second.wait(timeout=10), 0, second.output())

        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and (self.desktop.is_minimised(window) or
                                               self.desktop.active_window() != window):
            time.sleep(0.05)
        self.assertFalse(self.desktop.is_minimised(window))
        self.assertEqual(self.desktop.active_window(), window)
        self.assertEqual(self.desktop.shell_windows(), [window])
        self.assertEqual(len(self.desktop.all_client_windows()), 1)
        self.assert_page_stays("start", time.monotonic())
        self.assertEqual(len(self.service.requested("/console/code")), loads_before)
        self.assertEqual(self.desktop.opened(), [])
        self.assertIsNone(shell.process.poll())

    def test_second_start_hands_over_its_startup_id(self):
        # A launcher starts the program with a startup notification id; the
        # running window takes it on, which tells the launcher the start is
        # done and lets the window manager move the focus.
        shell, window = self.open_shell_on(page("start"))
        self.assertNotIn("e2e-launch", self.desktop.run("xprop", "-id", str(window), "_NET_STARTUP_ID"))
        startup_id = "e2e-launch-%d_TIME%d" % (os.getpid(), int(time.time()) & 0xffffffff)
        second = self.start_shell(env=self.desktop.env(DESKTOP_STARTUP_ID=startup_id))
        self.assertEqual(second.wait(timeout=10), 0, second.output())

        deadline = time.monotonic() + 10
        seen = ""
        while time.monotonic() < deadline and startup_id not in seen:
            seen = self.desktop.run("xprop", "-id", str(window), "_NET_STARTUP_ID")
            time.sleep(0.05)
        self.assertEqual(seen, '_NET_STARTUP_ID(UTF8_STRING) = "%s"' % startup_id)
        self.assertEqual(self.desktop.active_window(), window)
        self.assertEqual(self.desktop.shell_windows(), [window])

    def test_closing_ends_with_status_0_and_the_cookie_survives(self):
        self.serve("/console/code", lambda request: (
            200, {"Content-Type": "text/html",
                  "Set-Cookie": "session=kept; Max-Age=86400; Path=/; HttpOnly"},
            page("start")))
        shell = self.start_shell()
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        window = self.desktop.wait_for_window()
        self.desktop.close_window(window)
        self.assertEqual(shell.wait(timeout=20), 0, shell.output())

        first_load = self.service.requested("/console/code")[0]
        self.assertNotIn("session=kept", first_load.headers.get("Cookie", ""))
        since = time.monotonic()
        restarted = self.start_shell()
        second_load = self.service.wait_for(lambda r: r.route == "/console/code", after=since)
        self.assertIsNotNone(second_load, restarted.output())
        self.assertIn("session=kept", second_load.headers.get("Cookie", ""))


if __name__ == "__main__":
    unittest.main()
