"""VEXMOR_URL: values that point at a local copy of the service open its start
page; every other value falls back to the built-in origin silently."""

import time
import unittest

from harness import ShellTestCase, page

DEFAULT_HOST = "vexmor.com:443"


class ServiceOriginTest(ShellTestCase):
    def start_through_proxy(self, value):
        # The fake service is also the proxy for everything not local, so the
        # built-in origin is seen as a CONNECT without leaving the machine.
        env = self.desktop.env(https_proxy=self.service.origin, http_proxy=self.service.origin,
                               no_proxy="127.0.0.1,localhost")
        shell = self.desktop.start_shell(value, env=env)
        self.shells.append(shell)
        return shell

    def test_values_that_point_at_the_local_service(self):
        self.serve("/console/code", page("start"))
        port = self.service.port
        cases = [
            # why, VEXMOR_URL
            ("the loopback address with a port", "http://127.0.0.1:%d" % port),
            ("localhost with a trailing slash", "http://localhost:%d/" % port),
            ("localhost in capitals", "http://LOCALHOST:%d" % port),
            ("the short IPv4 loopback form", "http://127.1:%d" % port),
            ("spaces, a path, a query and a fragment",
             "  http://127.0.0.1:%d/base/path?q=1#frag  " % port),
        ]
        for why, value in cases:
            with self.subTest(why):
                since = time.monotonic()
                shell = self.start_through_proxy(value)
                request = self.service.wait_for(lambda r: r.route == "/console/code", after=since)
                self.assertIsNotNone(request, shell.output())
                self.assertEqual(request.path, "/console/code")
                shell.end()

    def test_other_values_fall_back_to_the_default(self):
        port = self.service.port
        cases = [
            # why, VEXMOR_URL (None: unset)
            ("unset", None),
            ("empty", ""),
            ("not a URL", "not a url"),
            ("not valid UTF-8", b"http://127.0.0.1:%d/\xff" % port),
            ("http on another host", "http://127.0.0.2:%d" % port),
            ("the IPv6 loopback", "http://[::1]:%d" % port),
            ("localhost with a trailing dot", "http://localhost.:%d" % port),
            ("localhost and a port without a scheme", "localhost:%d" % port),
        ]
        for why, value in cases:
            with self.subTest(why):
                since = time.monotonic()
                shell = self.start_through_proxy(value)
                request = self.service.wait_for(lambda r: r.method == "CONNECT", after=since)
                self.assertIsNotNone(request, shell.output())
                self.assertEqual(request.path, DEFAULT_HOST)
                self.assertEqual([r.path for r in self.service.requests
                                  if r.time >= since and r.method == "GET"], [])
                self.assertNotIn("Vexmor", shell.output())
                shell.end()


if __name__ == "__main__":
    unittest.main()
