#!/usr/bin/env python3
"""The shell behind a proxy (https_proxy) that refuses the tunnel to
vexmor.com, or cannot be reached, then lets it through: the shell's page
names the proxy, never a download or a blank window, and the retries go
through the same proxy, so the page comes back by itself.

Runs in a private network (see private_network.py): vexmor.com is an HTTPS
server on 127.0.0.1:443, reached only through the recording proxy."""

import os
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_inspector  # noqa: E402
import private_network  # noqa: E402
from harness import ShellTestCase, page  # noqa: E402
from recovery_views import reserve_port, shows_own_page  # noqa: E402

SERVICE_HOSTS = ["vexmor.com", "www.vexmor.com", "api.vexmor.com", "cf.vexmor.com"]


class RecordingProxy(private_network.TestProxy):
    """A proxy that records every CONNECT target and answers it with 502
    while `refusing`, else tunnels it to 127.0.0.1:443."""

    def __init__(self, port=0, refusing=True):
        self.refusing = refusing
        self.connects = []
        self.lock = threading.Lock()
        super().__init__(port)

    def answer(self, client, head):
        request_line = head.split(b"\r\n")[0].decode()
        with self.lock:
            self.connects.append((time.monotonic(), request_line, self.refusing))
        if self.refusing or not request_line.startswith("CONNECT vexmor.com:443 "):
            client.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            return
        private_network.open_tunnel(client)


class BehindAProxy(ShellTestCase):
    def setUp(self):
        super().setUp()
        workdir = private_network.make_workdir()
        certificate, key = private_network.serve_hosts_locally(SERVICE_HOSTS, workdir)
        self.requests = []
        server = private_network.serve_https(
            certificate, key, lambda h: self.requests.append(h.path) or page("start"))
        self.addCleanup(private_network.stop_server, server)

    def start_behind(self, proxy_port):
        """Starts the shell on the built-in service behind the proxy on
        `proxy_port`; gives the inspector of its page."""
        proxy = "http://127.0.0.1:%d" % proxy_port
        inspector_port = reserve_port()
        # The engine reaches its own inspector server through the proxy too,
        # unless told that 127.0.0.1 needs none.
        shell = self.desktop.start_shell(None, env=self.desktop.env(
            https_proxy=proxy, http_proxy=proxy, no_proxy="127.0.0.1",
            **page_inspector.environment(inspector_port)))
        self.shells.append(shell)
        return inspector_port

    def assert_proxy_named(self, inspector_port, name):
        shown, path = shows_own_page(self.desktop, self.desktop.wait_for_window(), name)
        self.assertTrue(shown, "no shell page for the proxy: " + path)
        facts = page_inspector.shell_page_facts(self, inspector_port)
        self.assertEqual(facts["title"], "Прокси-сервер не пропускает соединение")
        self.assertIn("Прокси-сервер не пропустил соединение с vexmor.com.", facts["text"])
        self.assertEqual(os.listdir(self.desktop.downloads), [], "the refusal became a download")
        self.assertEqual(self.requests, [])

    def wait_for_the_page(self, proxy):
        deadline = time.monotonic() + 10
        while "/console/code" not in self.requests and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIn("/console/code", self.requests, "the page did not come back: %r" %
                      proxy.connects[-4:])
        targets = {line for _, line, _ in proxy.connects}
        self.assertEqual({line.rsplit(" ", 1)[0] for line in targets},
                         {"CONNECT vexmor.com:443"}, targets)

    def test_a_refused_tunnel_names_the_proxy_and_the_page_comes_back_through_it(self):
        self.proxy = RecordingProxy()
        self.addCleanup(self.proxy.close)
        self.assert_proxy_named(self.start_behind(self.proxy.port), "proxy-refused")

        # The retries ask the same proxy: more CONNECTs come while it refuses.
        refused = len(self.proxy.connects)
        time.sleep(5)
        self.assertGreater(len(self.proxy.connects), refused, "no try went through the proxy")
        self.proxy.refusing = False
        self.wait_for_the_page(self.proxy)

    def test_an_unreachable_proxy_is_named_and_the_page_comes_once_it_is_up(self):
        port = reserve_port()
        self.assert_proxy_named(self.start_behind(port), "proxy-unreachable")
        proxy = RecordingProxy(port, refusing=False)
        self.addCleanup(proxy.close)
        self.wait_for_the_page(proxy)


if __name__ == "__main__":
    private_network.enter()
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
