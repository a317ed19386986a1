#!/usr/bin/env python3
"""The local page: a navigation of the main window to vexmor://app.localhost/
(the root, or any other path) shows the page built into the binary, which at
once replaces itself with https://vexmor.com/console/code, the built-in start
URL, even though VEXMOR_URL points the shell at another service.

The test runs in a private network (see private_network.py) where vexmor.com
is a recording HTTPS server on 127.0.0.1:443, so the replacement is seen
arriving without any traffic leaving the machine."""

import http.server
import os
import sys
import threading
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_network  # noqa: E402
from harness import Desktop  # noqa: E402

SERVICE_HOSTS = ["vexmor.com", "www.vexmor.com", "api.vexmor.com", "cf.vexmor.com"]


class Recorder:
    """Requests seen by one server, for the test to wait on."""

    def __init__(self):
        self.requests = []
        self.changed = threading.Condition()

    def add(self, request):
        with self.changed:
            self.requests.append(request)
            self.changed.notify_all()

    def wait_for(self, predicate, timeout):
        with self.changed:
            return self.changed.wait_for(lambda: predicate(self.requests), timeout)


def recorded_answer(recorder, page_for):
    """Records each request, answers with page_for(path)."""
    def answer(handler):
        url = urllib.parse.urlsplit(handler.path)
        recorder.add({"host": handler.headers.get("Host"), "path": url.path,
                      "query": urllib.parse.parse_qs(url.query)})
        return page_for(url.path)
    return answer


class LocalPage(unittest.TestCase):
    def setUp(self):
        self.workdir = private_network.make_workdir()
        certificate, key = private_network.serve_hosts_locally(SERVICE_HOSTS, self.workdir)

        # The real service's start page: it reports how long the history is,
        # then the first time sends the window on to another local path.
        self.service = Recorder()
        self.start_page_visits = 0

        def service_page(path):
            if path != "/console/code":
                return ""
            self.start_page_visits += 1
            then = ("location.href = 'vexmor://app.localhost/some/path';"
                    if self.start_page_visits == 1 else "")
            return ("<!doctype html><title>service</title><script>"
                    "addEventListener('load', () => "
                    f"fetch('/report?visit={self.start_page_visits}&history=' + history.length)"
                    f".then(() => {{ {then} }}));</script>")

        self.https = private_network.serve_https(certificate, key,
                                                 recorded_answer(self.service, service_page))

        # The service VEXMOR_URL points at: its start page goes to the local page.
        self.override = Recorder()
        # Navigations made while a page still loads replace its history entry;
        # these pages wait for their load event, so each keeps its own entry.
        override_page = ("<!doctype html><title>override</title><script>"
                         "addEventListener('load', () => setTimeout(() => "
                         "{ location.href = 'vexmor://app.localhost/'; }));</script>")
        self.http = private_network.serve(http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0),
            private_network.html_handler(recorded_answer(self.override, lambda path: override_page))))

    def tearDown(self):
        for server in (self.https, self.http):
            private_network.stop_server(server)

    def test_local_page_replaces_itself_with_the_default_start_url(self):
        desktop = Desktop()
        self.addCleanup(desktop.close)
        shell = desktop.start_shell(f"http://127.0.0.1:{self.http.server_address[1]}")
        self.addCleanup(shell.end)
        reports = lambda requests: [r for r in requests if r["path"] == "/report"]
        arrived = self.service.wait_for(lambda requests: len(reports(requests)) >= 2, 60)
        self.assertIsNone(shell.process.poll(), "the shell is still running: " + shell.output())

        self.assertTrue(arrived, f"requests at vexmor.com: {self.service.requests}")
        self.assertEqual([r["path"] for r in self.override.requests], ["/console/code"],
                         "the overridden service shows only the start page")
        visits = [r for r in self.service.requests if r["path"] == "/console/code"]
        self.assertEqual(len(visits), 2, "once from vexmor://app.localhost/, once from /some/path")
        for visit in visits:
            self.assertEqual(visit["host"], "vexmor.com")
        # The local page replaced its own history entry each time: the history
        # holds the override's start page and one entry per visit of vexmor.com.
        self.assertEqual([(r["query"]["visit"], r["query"]["history"]) for r in reports(self.service.requests)],
                         [(["1"], ["2"]), (["2"], ["3"])])


if __name__ == "__main__":
    private_network.enter()
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
