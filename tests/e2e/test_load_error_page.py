#!/usr/bin/env python3
"""The load error page: a service page that cannot be loaded (the port closed,
the connection dropped, the network gone, a certificate that does not verify,
a host that accepts the connection and never answers)
gives way to the shell's own page, which says what failed and loads the page
by itself once it can: on its schedule, and at once when the network comes
back. It leaves no history entry of its own; the service's own error
responses are shown as sent.

The whole file runs in a private network (see private_network.py): the
network change is a default route added there, and vexmor.com is an HTTPS
server on 127.0.0.1:443."""

import os
import socket
import struct
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_inspector  # noqa: E402
import private_network  # noqa: E402
from harness import FakeService, ShellTestCase, page, product_version, wait_until  # noqa: E402
from recovery_views import own_page_shown, reserve_port, screenshot, shows_own_page  # noqa: E402

SERVICE_HOSTS = ["vexmor.com", "www.vexmor.com", "api.vexmor.com", "cf.vexmor.com"]
# Tries run every 2 s in the first minute, counted from the moment the page
# shows; a try that connects reloads at once.
RETRY_INTERVAL = 2.0
# How long a page may wait for its response before the shell stops it.
ANSWER_TIMEOUT = 20.0
# Sets the engine's reply to a page's "history" report apart.
HISTORY_PAGE = page("start", "<script>report('history', {length: history.length});</script>")
def set_default_route(present):
    """The private network's only route out: its presence is the network being there."""
    action = "replace" if present else "del"
    subprocess.run(["ip", "route", action, "default", "dev", "lo"], check=present,
                   stderr=subprocess.DEVNULL)


class LoadErrorPage(ShellTestCase):
    def setUp(self):
        super().setUp()
        set_default_route(False)
        self.addCleanup(set_default_route, False)

    def start_service_on(self, port):
        service = FakeService(port)
        self.addCleanup(service.close)
        service.routes["/console/code"] = HISTORY_PAGE
        return service

    def assert_error_page_shown(self, name):
        shown, path = shows_own_page(self.desktop, self.desktop.wait_for_window(), name)
        self.assertTrue(shown, "the window does not show the load error page: " + path)

    def test_started_with_the_service_down_it_loads_once_the_service_is_up(self):
        port, inspector_port = reserve_port(), reserve_port()
        shell = self.start_shell("http://127.0.0.1:%d" % port,
                                 env=self.desktop.env(**page_inspector.environment(inspector_port)))
        self.assert_error_page_shown("load-error-refused")
        facts = page_inspector.shell_page_facts(self, inspector_port)
        self.assertEqual(facts["title"], "Сервис не отвечает")
        self.assertIn("127.0.0.1:%d " % port, facts["text"])
        self.assertEqual(facts["buttons"], ["Повторить"])
        # The shell's own origin, the marker and the closed bridge, as on every page.
        self.assertEqual(facts["href"], "vexmor://app.localhost/load-error")
        self.assertEqual(facts["marker"], product_version())
        self.assertEqual(facts["bridge"], "Command open not allowed by ACL")
        self.assertEqual(facts["history"], 1)

        started = time.monotonic()
        service = self.start_service_on(port)
        request = service.wait_for(lambda r: r.route == "/console/code", timeout=10)
        self.assertIsNotNone(request, "the shell never tried again: " + shell.output())
        waited = request.time - started
        print("service up to /console/code requested: %.3f s" % waited)
        # One interval, and the moment the reload takes to reach the service.
        self.assertLess(waited, RETRY_INTERVAL + 0.25)
        history = service.wait_report("start", "history")
        self.assertIsNotNone(history, "the page did not load")
        self.assertEqual(history.query["length"], "1", "the error page left an entry of its own")

    def start_shell_on_a_reset_port(self, port, **kwargs):
        """Starts the shell on `port`, where its first load meets a connection
        reset at once; returns the moment it arrived, when the error page's
        schedule starts at the earliest. The port is closed afterwards."""
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", port))
        listener.listen()
        self.shell = self.start_shell("http://127.0.0.1:%d" % port, **kwargs)
        listener.settimeout(20)
        connection, _ = listener.accept()
        failed_at = time.monotonic()
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        connection.close()
        listener.close()
        return failed_at

    def test_a_network_coming_back_is_tried_at_once(self):
        port = reserve_port()
        failed_at = self.start_shell_on_a_reset_port(
            port, env=self.desktop.env(GIO_USE_NETWORK_MONITOR="netlink"))
        time.sleep(0.1)
        service = self.start_service_on(port)
        time.sleep(0.1)
        back_at = time.monotonic()
        set_default_route(True)
        request = service.wait_for(lambda r: r.route == "/console/code", timeout=10)
        self.assertIsNotNone(request, "the shell never tried again: " + self.shell.output())
        print("network back to /console/code requested: %.3f s" % (request.time - back_at))
        # Before the schedule's first try: only the network change explains it.
        self.assertLess(request.time - failed_at, RETRY_INTERVAL - 0.1)
        self.assertIsNotNone(service.wait_report("start", "history"))

    def test_the_try_again_button_loads_the_page_at_once(self):
        port = reserve_port()
        self.start_shell_on_a_reset_port(port)
        # The schedule counts from the moment the page shows: the button is
        # pressed once it does, so that a load well before the first try can
        # only be the button's.
        shown, path = shows_own_page(self.desktop, self.desktop.wait_for_window(),
                                     "load-error-try-again")
        self.assertTrue(shown, path)
        service = self.start_service_on(port)
        pressed_at = time.monotonic()
        # The button has the keyboard focus.
        self.desktop.run("xdotool", "key", "Return")
        request = service.wait_for(lambda r: r.route == "/console/code", timeout=10)
        self.assertIsNotNone(request, "the page was not loaded again")
        self.assertLess(request.time - pressed_at, RETRY_INTERVAL / 2,
                        "only the schedule loaded it, not the button")
        history = service.wait_report("start", "history")
        self.assertEqual(history.query["length"], "1", "the error page left an entry of its own")

    def test_without_a_network_it_says_there_is_no_connection(self):
        inspector_port = reserve_port()
        # No route leads to this address in the private network.
        shell = self.start_shell("https://10.20.30.40/", env=self.desktop.env(
            **page_inspector.environment(inspector_port)))
        self.assert_error_page_shown("load-error-no-connection")
        facts = page_inspector.shell_page_facts(self, inspector_port)
        self.assertEqual(facts["title"], "Нет соединения")
        self.assertIn("10.20.30.40.", facts["text"])

    def test_back_from_a_page_that_came_back_goes_where_it_went_before(self):
        dropped = []

        def drop(handler):
            dropped.append(time.monotonic())
            handler.connection.shutdown(socket.SHUT_RDWR)
            raise ConnectionAbortedError("dropped on purpose")

        self.serve("/drop", drop)
        back_now = threading.Event()
        self.serve("/back-now", lambda h: (200, {}, "1" if back_now.is_set() else ""))
        self.open_shell_on(page("start"))

        self.service.go_to("/drop")
        wait_until(lambda: len(dropped) >= 2, 10)
        # A try that connects reloads, and the page fails again: it is tried on.
        self.assertGreaterEqual(len(dropped), 2, "the dropped page was not tried again")
        self.assert_error_page_shown("load-error-dropped")

        since = time.monotonic()
        self.serve("/drop", page("came-back", "<script>report('history', {length: history.length});"
                                 "setInterval(() => fetch('/back-now').then(r => r.text())"
                                 ".then(t => { if (t) history.back(); }), 200);</script>"))
        history = self.service.wait_report("came-back", "history", timeout=10, after=since)
        self.assertIsNotNone(history, "the page did not come back")
        self.assertEqual(history.query["length"], "2", "the error page left an entry of its own")

        since = time.monotonic()
        back_now.set()
        # The engine may bring the page back from its cache, without loading it anew.
        self.assertIsNotNone(self.service.wait_for(
            lambda r: r.route == "/report" and r.query.get("page") == "start", after=since),
            "Back did not lead to the page before")
        self.assert_page_stays("start", time.monotonic())

    def test_the_services_own_error_responses_are_shown_as_sent(self):
        for status in (404, 500):
            since = time.monotonic()
            name = "status-%d" % status
            self.serve("/console/code", lambda h, name=name, status=status:
                       (status, {"Content-Type": "text/html"}, page(name)))
            shell = self.start_shell()
            self.assertIsNotNone(self.service.wait_report(name, "marker", after=since),
                                 "the service's %d page was not shown" % status)
            self.assert_page_stays(name, time.monotonic())
            shell.end()


class SilentService:
    """A listener on 127.0.0.1 that accepts every connection and never
    answers; once `partial` is set, a request gets the start of its headers
    and nothing more. Records when each request came and when its client gave
    up (closed its end)."""

    def __init__(self, port):
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen()
        self.partial = False
        self.requests, self.given_up, self.connections = [], [], []
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections.append(connection)
            threading.Thread(target=self._hold, args=(connection,), daemon=True).start()

    def _hold(self, connection):
        data = b""
        try:
            while b"\r\n\r\n" not in data:
                chunk = connection.recv(4096)
                if not chunk:
                    return  # a reachability check, or a client gone before its request
                data += chunk
            with self.lock:
                self.requests.append(time.monotonic())
            if self.partial:
                connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")
            while connection.recv(4096):
                pass
            with self.lock:
                self.given_up.append(time.monotonic())
        except OSError:
            pass

    def wait(self, records, count, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if len(records) >= count:
                    return records[count - 1]
            time.sleep(0.05)
        return None

    def close(self):
        if self.listener.fileno() < 0:
            return
        self.listener.shutdown(socket.SHUT_RDWR)  # wakes the accepting thread
        self.listener.close()
        with self.lock:
            for connection in self.connections:
                connection.close()


class NoAnswer(ShellTestCase):
    """A host that accepts the connection and stays silent, or stops in the
    middle of its headers."""

    start_service_on = LoadErrorPage.start_service_on

    def test_a_silent_service_gets_the_page_after_the_limit_and_comes_back(self):
        port, inspector_port = reserve_port(), reserve_port()
        silent = SilentService(port)
        self.addCleanup(silent.close)
        self.start_shell("http://127.0.0.1:%d" % port,
                         env=self.desktop.env(**page_inspector.environment(inspector_port)))
        asked = silent.wait(silent.requests, 1, timeout=20)
        self.assertIsNotNone(asked, "the page was never requested")
        window = self.desktop.wait_for_window()
        shown, path = shows_own_page(self.desktop, window, "load-error-no-answer",
                                     timeout=ANSWER_TIMEOUT + 10)
        self.assertTrue(shown, "no load error page for a silent service: " + path)
        waited = time.monotonic() - asked
        print("request to the load error page: %.3f s" % waited)
        self.assertGreater(waited, ANSWER_TIMEOUT - 0.5, "cut before the limit")
        self.assertLess(waited, ANSWER_TIMEOUT + 5)
        facts = page_inspector.shell_page_facts(self, inspector_port)
        self.assertEqual(facts["title"], "Сервис не отвечает")
        self.assertIn("127.0.0.1:%d " % port, facts["text"])
        self.assertEqual(facts["buttons"], ["Повторить"])

        # The reachability check connects to such a host, so the page is
        # reloaded on schedule; that reload meets headers that stop midway
        # and is cut in its turn, while the page stays as it is.
        silent.partial = True
        retried = silent.wait(silent.requests, 2, timeout=RETRY_INTERVAL + 3)
        self.assertIsNotNone(retried, "the page was not tried again")
        while time.monotonic() < retried + ANSWER_TIMEOUT - 1:
            self.assertIsNotNone(
                own_page_shown(self.desktop, window,
                               screenshot(self.desktop, "load-error-no-answer-retry")),
                "the load error page gave way during a try")
            time.sleep(1)
        given_up = silent.wait(silent.given_up, 2, timeout=5)
        self.assertIsNotNone(given_up, "the try that met half its headers was never cut")
        self.assertGreater(given_up - retried, ANSWER_TIMEOUT - 0.5)
        with silent.lock:
            self.assertEqual(len(silent.requests), 2, "more than one reload per try")

        silent.close()
        service = self.start_service_on(port)
        request = service.wait_for(lambda r: r.route == "/console/code",
                                   timeout=RETRY_INTERVAL + 5)
        self.assertIsNotNone(request, "not tried again after a try that was cut")
        self.assertIsNotNone(service.wait_report("start", "history"), "the page did not load")

    def test_a_slow_body_after_a_timely_start_is_not_cut(self):
        # The engine reports a response once it has read the first 512 bytes
        # of the body (to tell its type) or all of it: the headers and the
        # first kilobyte come at once, the rest after the limit.
        body = page("slow", "<!--" + "x" * 2000 + "-->").encode()

        def slow(handler):
            handler.send_response(200)
            handler.send_header("Content-Type", "text/html")
            handler.send_header("Content-Length", str(len(body)))
            handler.end_headers()
            handler.wfile.write(body[:1024])
            handler.wfile.flush()
            time.sleep(ANSWER_TIMEOUT + 5)
            handler.wfile.write(body[1024:])
            handler.wfile.flush()
            raise ConnectionAbortedError("answered in full")

        self.serve("/console/code", slow)
        since = time.monotonic()
        shell = self.start_shell()
        report = self.service.wait_report("slow", "marker", timeout=ANSWER_TIMEOUT + 15, after=since)
        self.assertIsNotNone(report, "the slow page was cut: " + shell.output())
        self.assertGreater(report.time - since, ANSWER_TIMEOUT, "the body came before the limit")
        self.assertEqual(len(self.service.requested("/console/code")), 1, "the page was loaded again")


class CertificateFailure(ShellTestCase):
    """vexmor.com itself, on 127.0.0.1:443, first with a certificate that no
    trusted authority signed, then with a good one."""

    def setUp(self):
        super().setUp()
        self.workdir = private_network.make_workdir()
        self.good = private_network.serve_hosts_locally(SERVICE_HOSTS, self.workdir)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=vexmor.com", "-addext", "subjectAltName=DNS:vexmor.com",
                        "-keyout", "self.key", "-out", "self.crt"], check=True,
                       cwd=self.workdir, capture_output=True)
        self.bad = (os.path.join(self.workdir, "self.crt"), os.path.join(self.workdir, "self.key"))
        self.requests = []

    def serve_https(self, certificate):
        def answer(handler):
            self.requests.append(handler.path)
            return HISTORY_PAGE

        return private_network.serve_https(*certificate, answer)

    def stop(self, server):
        private_network.stop_server(server)

    def test_a_certificate_that_does_not_verify_gets_no_way_past_and_is_tried_again(self):
        server = self.serve_https(self.bad)
        inspector_port = reserve_port()
        shell = self.start_shell(None, env=self.desktop.env(
            **page_inspector.environment(inspector_port)))
        shown, path = shows_own_page(self.desktop, self.desktop.wait_for_window(),
                                     "load-error-not-secure")
        self.assertTrue(shown, "the window does not show the load error page: " + path)
        facts = page_inspector.shell_page_facts(self, inspector_port)
        self.assertEqual(facts["title"], "Соединение не защищено")
        self.assertIn("vexmor.com:", facts["text"])
        self.assertEqual(facts["buttons"], ["Повторить"], "nothing leads past the certificate")
        # Tries run meanwhile; none gets past the certificate.
        time.sleep(2 * RETRY_INTERVAL)
        self.assertEqual(self.requests, [], "a request went out over the bad certificate")
        self.assertEqual(self.desktop.opened(), [], "the page went to the browser")

        self.stop(server)
        server = self.serve_https(self.good)
        self.addCleanup(self.stop, server)
        wait_until(lambda: "/console/code" in self.requests, 3 * RETRY_INTERVAL)
        self.assertIn("/console/code", self.requests, "not tried again with a good certificate")


if __name__ == "__main__":
    private_network.enter()
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
