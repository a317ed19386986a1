"""Desktop sign-in through the real window: the sign-in start reaches the
system browser with a challenge and a loopback port, the browser's return is
answered, and the window loads the redeem address with the verifier."""

import base64
import hashlib
import http.client
import os
import re
import socket
import signal
import subprocess
import threading
import time
import unittest
import urllib.parse

from harness import ShellTestCase, page, wait_until

BASE64URL_43 = re.compile(r"^[A-Za-z0-9_-]{43}$")


def s256(verifier):
    digest = hashlib.sha256(verifier.encode("ascii")).digest()
    return base64.urlsafe_b64encode(digest).rstrip(b"=").decode("ascii")


class SignInTest(ShellTestCase):
    def wait_for_sign_in_address(self):
        found = self.sign_in_addresses()
        if not found:
            self.fail("the default handler got no sign-in address: %r" % self.desktop.opened())
        return found

    def wait_until(self, condition, timeout=10):
        return bool(wait_until(condition, timeout))

    def test_sign_in_through_the_browser_lands_signed_in_in_the_window(self):
        shell, window = self.open_shell_on(page("start"))
        self.serve("/api/auth/desktop/redeem", page("redeemed"))
        since = time.monotonic()

        # The web application starts a sign-in; the window stays where it was.
        self.service.go_to("/api/auth/google/start?x=1#y")
        [address] = self.wait_for_sign_in_address()
        parsed = urllib.parse.urlsplit(address)
        self.assertEqual(parsed.path, "/api/auth/desktop")
        self.assertEqual(parsed.fragment, "")
        pairs = urllib.parse.parse_qsl(parsed.query, keep_blank_values=True)
        self.assertEqual([key for key, _ in pairs], ["ch", "port"], address)
        challenge, port = pairs[0][1], pairs[1][1]
        self.assertRegex(challenge, BASE64URL_43)
        self.assertRegex(port, r"^[1-9][0-9]*$")
        self.assertEqual(parsed.query, "ch=%s&port=%s" % (challenge, port))
        self.assertEqual(self.service.requested("/api/auth/google/start"), [])
        self.assert_page_stays("start", since)

        # The user is in the browser now; the shell's window is out of sight.
        self.desktop.minimise(window)

        # The browser comes back to the loopback listener with the grant.
        grant = "e2e-Grant_" + os.urandom(6).hex() + ".x"
        connection = http.client.HTTPConnection("127.0.0.1", int(port), timeout=10)
        connection.request("GET", "/cb?g=" + grant)
        response = connection.getresponse()
        body = response.read().decode("utf-8")
        connection.close()
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Content-Length"), "410")
        self.assertIn("<h1>Готово</h1><p>Вы вошли. Вернитесь в приложение Vexmor, эту вкладку "
                      "можно закрыть.</p>", body)

        # The window loads the redeem address with the grant and the verifier.
        redeem = self.service.wait_for(lambda r: r.route == "/api/auth/desktop/redeem",
                                       after=since)
        self.assertIsNotNone(redeem, "the window never asked for the redeem address")
        query = urllib.parse.urlsplit(redeem.path).query
        redeem_pairs = urllib.parse.parse_qsl(query, keep_blank_values=True)
        self.assertEqual([key for key, _ in redeem_pairs], ["g", "v"], redeem.path)
        self.assertEqual(redeem_pairs[0][1], grant)
        verifier = redeem_pairs[1][1]
        self.assertRegex(verifier, BASE64URL_43)
        self.assertEqual(query, "g=%s&v=%s" % (grant, verifier))
        self.assertEqual(s256(verifier), challenge)
        self.assertNotIn(verifier, address)
        self.assertIsNotNone(self.service.wait_report("redeemed", "marker", after=since),
                             "the redeem page did not load in the window")

        # The window is brought forward, and the listener is gone.
        self.assertTrue(self.wait_until(lambda: self.desktop.active_window() == window),
                        "active window %r, not the shell's %r" %
                        (self.desktop.active_window(), window))
        self.assertFalse(self.desktop.is_minimised(window))
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", int(port)), timeout=5).close()

        # After a normal exit the verifier is in no file of the user's.
        self.desktop.close_window(window)
        self.assertEqual(shell.wait(), 0, shell.output())
        found = subprocess.run(["grep", "-r", "-l", "-F", "--", verifier, self.desktop.home],
                               capture_output=True, text=True)
        self.assertEqual(found.returncode, 1, "verifier stored in: " + found.stdout)


    def test_the_shell_ends_cleanly_while_a_listener_answers(self):
        # The listener thread is never joined: it may still be answering
        # while the process exits, and what it reads then must still be there.
        shell, window = self.open_shell_on(page("start"))
        self.service.go_to("/api/auth/google/start")
        [address] = self.wait_for_sign_in_address()
        port = int(urllib.parse.parse_qs(urllib.parse.urlsplit(address).query)["port"][0])

        stop = threading.Event()
        answers = []

        def hammer():
            request = ("GET /nope HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port).encode()
            while not stop.is_set():
                try:
                    with socket.create_connection(("127.0.0.1", port), timeout=2) as client:
                        client.sendall(request)
                        answers.append(client.recv(64))
                except OSError:
                    pass  # the port closes as the process ends

        clients = [threading.Thread(target=hammer) for _ in range(4)]
        for client in clients:
            client.start()
        try:
            self.assertTrue(self.wait_until(lambda: len(answers) > 50), "the listener did not answer")
            shell.process.send_signal(signal.SIGTERM)
            self.assertEqual(shell.wait(), 0, shell.output())
        finally:
            stop.set()
            for client in clients:
                client.join()
        self.assertTrue(all(a.startswith(b"HTTP/1.1 404 Not Found") for a in answers if a))


if __name__ == "__main__":
    unittest.main()
