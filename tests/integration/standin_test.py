#!/usr/bin/env python3
"""The stand-in service's desktop sign-in: a grant is issued only for a
well-formed request, goes only to the loopback port that asked, and is
redeemed once, in time, with the verifier of its challenge; the demo's pages
never shadow a page set by a test; and `python3 -m standin` says its origin
and ends on SIGTERM."""

import base64
import hashlib
import http.client
import os
import secrets
import signal
import socket
import subprocess
import sys
import unittest
import urllib.parse

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import standin  # noqa: E402
from standin import demo as demo_module  # noqa: E402


def s256(verifier):
    digest = hashlib.sha256(verifier.encode("ascii")).digest()
    return base64.urlsafe_b64encode(digest).rstrip(b"=").decode("ascii")


class Clock:
    def __init__(self):
        self.now = 1000.0

    def __call__(self):
        return self.now


class StandInTest(unittest.TestCase):
    def setUp(self):
        self.service = standin.Service()
        self.addCleanup(self.service.close)
        self.clock = Clock()
        self.demo = standin.Demo(self.service, clock=self.clock)
        self.addCleanup(self.demo.close)

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=10)
        all_headers = dict(headers or {})
        if body is not None:
            all_headers["Content-Type"] = "application/x-www-form-urlencoded"
        connection.request(method, path, body=body, headers=all_headers)
        response = connection.getresponse()
        text = response.read().decode("utf-8")
        connection.close()
        return response, text

    def grant_for(self, challenge, port="49152"):
        """Confirms the sign-in page as the browser would; returns the grant."""
        response, _ = self.request("POST", "/api/auth/desktop/confirm",
                                   urllib.parse.urlencode({"ch": challenge, "port": port}))
        self.assertEqual(response.status, 303)
        location = urllib.parse.urlsplit(response.getheader("Location"))
        self.assertEqual((location.scheme, location.netloc, location.path),
                         ("http", "127.0.0.1:" + port, "/cb"))
        [(key, grant)] = urllib.parse.parse_qsl(location.query)
        self.assertEqual(key, "g")
        return grant

    def redeem(self, grant, verifier):
        return self.request("GET", "/api/auth/desktop/redeem?" +
                            urllib.parse.urlencode({"g": grant, "v": verifier}))

    def console(self, cookie=None):
        _, text = self.request("GET", "/console/code", headers={"Cookie": cookie} if cookie else {})
        return text

    def test_the_sign_in_page_asks_to_confirm_and_refuses_a_bad_request(self):
        challenge = s256(secrets.token_urlsafe(32))
        response, text = self.request("GET", "/api/auth/desktop?ch=%s&port=40000" % challenge)
        self.assertEqual(response.status, 200)
        self.assertIn("демо-пользователь", text)
        self.assertIn('action="/api/auth/desktop/confirm"', text)
        self.assertIn('value="%s"' % challenge, text)
        bad = [
            ("no challenge", "port=40000"),
            ("a short challenge", "ch=%s&port=40000" % challenge[:42]),
            ("a challenge with padding", "ch=%s%%3D&port=40000" % challenge[:42]),
            ("no port", "ch=" + challenge),
            ("port 0", "ch=%s&port=0" % challenge),
            ("a port beyond 65535", "ch=%s&port=65536" % challenge),
            ("a port with a sign", "ch=%s&port=%%2B80" % challenge),
            ("a port that names a host", "ch=%s&port=80%%40evil.example" % challenge),
        ]
        for why, query in bad:
            with self.subTest(why):
                response, text = self.request("GET", "/api/auth/desktop?" + query)
                self.assertEqual(response.status, 400)
                self.assertIn("Вход не выполнен", text)
                response, _ = self.request("POST", "/api/auth/desktop/confirm", query)
                self.assertEqual(response.status, 400)
                self.assertIsNone(response.getheader("Location"))
        response, _ = self.request("GET", "/api/auth/desktop/confirm?ch=%s&port=1" % challenge)
        self.assertEqual(response.status, 405, "a grant is issued only to a form sent with POST")

    def test_the_right_verifier_signs_in_once(self):
        verifier = secrets.token_urlsafe(32)
        grant = self.grant_for(s256(verifier))
        self.assertIn("Вы не вошли.", self.console())

        response, _ = self.redeem(grant, verifier)
        self.assertEqual(response.status, 303)
        self.assertEqual(response.getheader("Location"), "/console/code")
        cookie = response.getheader("Set-Cookie")
        name_value, *attributes = [part.strip() for part in cookie.split(";")]
        self.assertTrue(name_value.startswith("vexmor_session="), cookie)
        self.assertEqual(sorted(attributes), ["HttpOnly", "Path=/", "SameSite=Lax"])
        self.assertIn("Вы вошли как <b>Демо Пользователь</b>", self.console(name_value))
        self.assertIn("Вы не вошли.", self.console("vexmor_session=forged"))

        # The grant is spent: the same request again is refused, and stays so.
        for attempt in range(2):
            with self.subTest(attempt=attempt):
                response, text = self.redeem(grant, verifier)
                self.assertEqual(response.status, 400)
                self.assertIsNone(response.getheader("Set-Cookie"))
                self.assertIn("Код входа уже использован", text)

    def test_a_grant_is_refused_without_its_verifier_or_in_time(self):
        verifier = secrets.token_urlsafe(32)
        cases = [
            ("a wrong verifier", lambda grant: (grant, secrets.token_urlsafe(32)),
             "Проверка не прошла"),
            ("no verifier", lambda grant: (grant, ""), "Проверка не прошла"),
            ("the challenge itself as the verifier", lambda grant: (grant, s256(verifier)),
             "Проверка не прошла"),
            ("an unknown grant", lambda grant: (grant + "x", verifier), "Код входа неизвестен"),
            ("no grant", lambda grant: ("", verifier), "Код входа неизвестен"),
        ]
        for why, attempt, refusal in cases:
            with self.subTest(why):
                grant = self.grant_for(s256(verifier))
                response, text = self.redeem(*attempt(grant))
                self.assertEqual(response.status, 400)
                self.assertIsNone(response.getheader("Set-Cookie"))
                self.assertIn(refusal, text)
                if attempt(grant)[0] == grant:
                    # A failed attempt spends the grant: the right verifier is too late.
                    response, text = self.redeem(grant, verifier)
                    self.assertEqual(response.status, 400)
                    self.assertIn("Код входа уже использован", text)

        with self.subTest("an expired grant"):
            grant = self.grant_for(s256(verifier))
            self.clock.now += demo_module.GRANT_LIFETIME
            response, text = self.redeem(grant, verifier)
            self.assertEqual(response.status, 400)
            self.assertIn("Срок действия кода входа истёк", text)
        with self.subTest("a grant of another challenge"):
            other = secrets.token_urlsafe(32)
            self.grant_for(s256(verifier))
            grant = self.grant_for(s256(other))
            response, _ = self.redeem(grant, verifier)
            self.assertEqual(response.status, 400)

    def test_a_form_without_length_or_beyond_the_limit_is_refused_unread(self):
        cases = [
            ("no Content-Length", b"", 411),
            ("a length that is no number", b"Content-Length: -1\r\n", 411),
            ("beyond 64 KiB", b"Content-Length: %d\r\n" % (standin.service.MAX_BODY + 1), 413),
        ]
        for why, header, status in cases:
            with self.subTest(why):
                with socket.create_connection(("127.0.0.1", self.service.port), timeout=10) as s:
                    s.sendall(b"POST /api/auth/desktop/confirm HTTP/1.1\r\nHost: x\r\n" + header +
                              b"\r\nch=x&port=1")
                    answer = b""
                    while chunk := s.recv(4096):
                        answer += chunk
                self.assertTrue(answer.startswith(b"HTTP/1.1 %d " % status), answer[:80])
                self.assertNotIn(b"Location:", answer)

    def test_a_page_set_by_a_test_comes_before_the_demo(self):
        self.assertIn("Войти через Google", self.console())
        self.service.routes["/console/code"] = "<title>test page</title>"
        self.assertEqual(self.console(), "<title>test page</title>")
        del self.service.routes["/console/code"]
        self.assertIn("Войти через GitHub", self.console())

    def test_the_demo_pages_lead_where_they_say(self):
        response, _ = self.request("GET", "/demo/redirect")
        self.assertEqual((response.status, response.getheader("Location")),
                         (302, self.demo.foreign.origin + "/redirected"))
        self.assertNotEqual(self.demo.foreign.port, self.service.port)
        response, _ = self.request("GET", "/demo/download")
        self.assertEqual(response.getheader("Content-Disposition"),
                         'attachment; filename="vexmor-demo.txt"')
        page = self.console()
        for needed in ('href="/api/auth/google/start"', 'href="/api/auth/github/start"',
                       'href="%s/"' % self.demo.foreign.origin, 'target="_blank"', "window.open(",
                       'href="mailto:', 'href="tg:', 'href="/demo/download"',
                       'href="/demo/redirect"', "Notification.requestPermission"):
            with self.subTest(needed):
                self.assertIn(needed, page)


class StandInProgram(unittest.TestCase):
    def test_prints_its_origin_and_ends_on_sigterm(self):
        process = subprocess.Popen([sys.executable, "-m", "standin"], cwd=TOOLS,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            origin = process.stdout.readline().strip()
            parsed = urllib.parse.urlsplit(origin)
            self.assertEqual((parsed.scheme, parsed.hostname), ("http", "127.0.0.1"))
            connection = http.client.HTTPConnection("127.0.0.1", parsed.port, timeout=10)
            connection.request("GET", "/console/code")
            self.assertIn("Vexmor: демо-сервис", connection.getresponse().read().decode("utf-8"))
            connection.close()
        finally:
            os.kill(process.pid, signal.SIGTERM)
            self.assertEqual(process.wait(timeout=10), 0)
            process.stdout.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
