#!/usr/bin/env python3
"""The sign-in a server (401) or a proxy (407) asks for: the shell's own
dialog over the page, in Russian, naming who asks and quoting the server's
words; the right answer reaches the server, a refused one asks again saying
so, three refusals in a row or a cancel show the server's own answer (for
a proxy, the shell's page for its refusal, whose tries never ask again
unasked), and nothing typed is written to disk.

Runs in a private network (see private_network.py): the proxy's service,
vexmor.com, is an HTTPS server on 127.0.0.1:443, reached only through the
proxy of the test."""

import base64
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_network  # noqa: E402
from harness import ShellTestCase, page, wait_until  # noqa: E402
from recovery_views import screenshot, shows_own_page  # noqa: E402
from russian_desktop import click_node, has, node, russian_env, wait_nodes  # noqa: E402

USER, PASSWORD = "anna", "s3cret-pass"
REALM = "Vexmor <b>staging</b>"
WRONG = "Неверное имя пользователя или пароль. Попробуйте ещё раз."


def basic(user, password):
    return "Basic " + base64.b64encode(("%s:%s" % (user, password)).encode()).decode()


def refused_page():
    return page("refused", "<h1>Доступ запрещён</h1>", head='<meta charset="utf-8">')


def dialog_shown(nodes):
    """The whole dialog, its heading and its button (a walk of the tree while
    it is being built sees a part)."""
    return has(nodes, "push button", "Войти") and any(
        n["role"] == "label" and n["name"].endswith(" запрашивает имя пользователя и пароль")
        for n in nodes)


def dialog_gone(nodes):
    return not has(nodes, "push button", "Войти")


class SignInDialogCase(ShellTestCase):
    def type(self, *keys_and_text):
        """Types text, or presses keys given as ("key", name)."""
        for item in keys_and_text:
            if isinstance(item, tuple):
                self.desktop.run("xdotool", "key", item[1])
            else:
                self.desktop.run("xdotool", "type", "--delay", "30", item)

    def wait_dialog(self, shell, predicate=dialog_shown, what="the sign-in dialog"):
        nodes = wait_nodes(self.desktop, predicate)
        self.assertIsNotNone(nodes, "no %s: %s" % (what, shell.output()[-3000:]))
        return nodes

    def wait_focus(self, shell, role, name):
        """Waits until the field has the keyboard, as the accessibility tree
        tells it (its focus event may come a moment after the field shows)."""
        def focused(nodes):
            field = node(nodes, role, name)
            return field is not None and field["focused"]

        self.wait_dialog(shell, focused, "%r with the keyboard" % name)

    def assert_nothing_written(self, *secrets):
        """No file under HOME (the engine's data, the shell's, the keyring's)
        holds any of `secrets`."""
        for folder, _, files in os.walk(self.desktop.home):
            for name in files:
                path = os.path.join(folder, name)
                try:
                    with open(path, "rb") as f:
                        data = f.read()
                except OSError:
                    continue
                for secret in secrets:
                    self.assertNotIn(secret.encode(), data, "%s holds a credential" % path)


class ServerSignIn(SignInDialogCase):
    def setUp(self):
        super().setUp()

        def start(handler):
            if handler.headers.get("Authorization") == basic(USER, PASSWORD):
                return 200, {"Content-Type": "text/html"}, page("start")
            return 401, {"Content-Type": "text/html; charset=utf-8",
                         "WWW-Authenticate": 'Basic realm="%s"' % REALM}, refused_page()

        self.serve("/console/code", start)

    def tries(self):
        return [r.headers.get("Authorization") for r in self.service.requested("/console/code")
                if r.headers.get("Authorization")]

    def test_the_dialog_names_the_server_and_a_refusal_asks_again(self):
        shell = self.start_shell(env=russian_env(self.desktop))
        nodes = self.wait_dialog(shell)
        port = self.service.origin.rsplit(":", 1)[1]
        labels = [n["name"] for n in nodes if n["role"] == "label"]
        self.assertIn("127.0.0.1:%s запрашивает имя пользователя и пароль" % port, labels)
        self.assertIn("Сервер сообщает: «Vexmor <b>staging</b>»", labels)
        self.assertNotIn(WRONG, labels)
        for role, name in (("text", "Имя пользователя"), ("password text", "Пароль"),
                           ("push button", "Войти"), ("push button", "Отмена")):
            self.assertTrue(has(nodes, role, name), "no %s %r in %r" % (role, name, nodes))
        self.wait_focus(shell, "text", "Имя пользователя")
        screenshot(self.desktop, "sign-in-dialog")

        # A wrong password: asked again, saying so, the name kept and the
        # keyboard in the password.
        self.type(USER, ("key", "Tab"), "wrong", ("key", "Return"))
        self.assertTrue(wait_until(lambda: self.tries() == [basic(USER, "wrong")]), self.tries())
        nodes = self.wait_dialog(shell, lambda n: has(n, "label", WRONG), "wrong-password text")
        self.wait_focus(shell, "password text", "Пароль")
        screenshot(self.desktop, "sign-in-dialog-refused")

        self.type(PASSWORD, ("key", "Return"))
        self.assertIsNotNone(self.service.wait_report("start", "marker"),
                             "the right password did not open the page: %r" % self.tries())
        self.assertEqual(self.tries()[:2], [basic(USER, "wrong"), basic(USER, PASSWORD)])
        self.wait_dialog(shell, dialog_gone, "dialog gone")
        self.assert_nothing_written(PASSWORD, basic(USER, PASSWORD).split()[1])

    def test_three_refusals_in_a_row_show_the_servers_answer(self):
        shell = self.start_shell(env=russian_env(self.desktop))
        self.wait_dialog(shell)
        for attempt in range(1, 4):
            self.type(*([USER, ("key", "Tab")] if attempt == 1 else []),
                      "wrong%d" % attempt, ("key", "Return"))
            self.assertTrue(wait_until(lambda: len(self.tries()) == attempt), self.tries())
            if attempt < 3:
                self.wait_dialog(shell, lambda n: has(n, "label", WRONG) and dialog_shown(n),
                                 "dialog after refusal %d" % attempt)
        self.assertIsNotNone(self.service.wait_report("refused", "marker"),
                             "the server's answer was not shown: " + shell.output()[-3000:])
        self.wait_dialog(shell, dialog_gone, "dialog gone after three refusals")
        self.assertEqual(self.tries(), [basic(USER, "wrong%d" % i) for i in (1, 2, 3)])
        self.assert_page_stays("refused", time.monotonic())

    def test_cancel_and_escape_show_the_servers_answer(self):
        shell = self.start_shell(env=russian_env(self.desktop))
        # (how the person gives up, with what typed before); each asked
        # afresh by a reload of the server's answer.
        cases = [
            ("Escape, nothing typed", lambda nodes: self.type(("key", "Escape"))),
            ("Escape from the password", lambda nodes: self.type(USER, ("key", "Tab"), "half",
                                                                 ("key", "Escape"))),
            ("«Отмена» clicked", lambda nodes: click_node(self.desktop,
                                                          node(nodes, "push button", "Отмена"))),
        ]
        for number, (why, give_up) in enumerate(cases):
            since = time.monotonic()
            if number > 0:
                self.type(("key", "F5"))
            nodes = self.wait_dialog(shell, what="sign-in dialog before " + why)
            give_up(nodes)
            self.assertIsNotNone(self.service.wait_report("refused", "marker", after=since),
                                 "%s: the server's answer was not shown" % why)
            self.wait_dialog(shell, dialog_gone, "dialog gone after " + why)
            self.assertEqual(self.tries(), [], "%s sent credentials" % why)


class TunnellingProxy(private_network.TestProxy):
    """A proxy that asks for Basic credentials (407) and, given `expected`,
    tunnels the CONNECT to 127.0.0.1:443. Records the Proxy-Authorization of
    every CONNECT."""

    def __init__(self, expected):
        self.expected = expected
        self.tries = []
        super().__init__()

    def answer(self, client, head):
        lines = head.split(b"\r\n\r\n")[0].decode("latin-1").split("\r\n")
        headers = dict(line.split(": ", 1) for line in lines[1:] if ": " in line)
        given = {k.lower(): v for k, v in headers.items()}.get("proxy-authorization")
        self.tries.append(given)
        if not lines[0].startswith("CONNECT vexmor.com:443 ") or given != self.expected:
            body = b"<h1>proxy says no</h1>"
            client.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                           b"Proxy-Authenticate: Basic realm=\"\xd0\x9f\xd1\x80\xd0\xbe\xd0"
                           b"\xba\xd1\x81\xd0\xb8 \xd0\xbe\xd1\x84\xd0\xb8\xd1\x81\xd0\xb0\"\r\n"
                           b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body) + body)
            return
        private_network.open_tunnel(client)


class ProxySignIn(SignInDialogCase):
    def setUp(self):
        super().setUp()
        workdir = private_network.make_workdir()
        certificate, key = private_network.serve_hosts_locally(["vexmor.com"], workdir)
        self.requests = []
        server = private_network.serve_https(
            certificate, key, lambda h: self.requests.append(h.path) or page("start"))
        self.addCleanup(private_network.stop_server, server)
        self.proxy = TunnellingProxy(basic(USER, PASSWORD))
        self.addCleanup(self.proxy.close)
        address = "http://127.0.0.1:%d" % self.proxy.port
        self.shell = self.desktop.start_shell(None, env=russian_env(
            self.desktop, https_proxy=address, http_proxy=address, no_proxy="127.0.0.1"))
        self.shells.append(self.shell)

    def test_a_proxy_that_asks_is_named_and_the_answer_opens_the_tunnel(self):
        shell, proxy = self.shell, self.proxy
        nodes = self.wait_dialog(shell)
        labels = [n["name"] for n in nodes if n["role"] == "label"]
        self.assertIn("Прокси-сервер 127.0.0.1:%d запрашивает имя пользователя и пароль" %
                      proxy.port, labels)
        self.assertIn("Сервер сообщает: «Прокси офиса»", labels)
        self.wait_focus(shell, "text", "Имя пользователя")
        screenshot(self.desktop, "sign-in-dialog-proxy")

        self.type(USER, ("key", "Tab"), "wrong", ("key", "Return"))
        nodes = self.wait_dialog(shell, lambda n: has(n, "label", WRONG), "wrong-password text")
        self.wait_focus(shell, "password text", "Пароль")
        self.type(PASSWORD, ("key", "Return"))
        self.assertTrue(wait_until(lambda: "/console/code" in self.requests),
                        "the page did not come through the proxy: %r" % proxy.tries)
        self.assertIn(basic(USER, "wrong"), proxy.tries)
        self.assertIn(basic(USER, PASSWORD), proxy.tries)
        self.wait_dialog(shell, dialog_gone, "dialog gone")
        self.assert_nothing_written(PASSWORD, basic(USER, PASSWORD).split()[1])

    def test_escape_shows_the_proxys_refusal_and_the_tries_do_not_ask_again(self):
        self.wait_dialog(self.shell)
        self.type(("key", "Escape"))
        shown, path = shows_own_page(self.desktop, self.desktop.wait_for_window(), "proxy-refused")
        self.assertTrue(shown, "no shell page for the proxy's refusal: " + path)
        # The page's own tries go on through the proxy, and never put the
        # question to the user again unasked.
        tries = len(self.proxy.tries)
        self.assertIsNone(wait_nodes(self.desktop, dialog_shown, timeout=6),
                          "the dialog came back by itself")
        self.assertGreater(len(self.proxy.tries), tries, "no try went through the proxy")
        self.assertEqual(self.requests, [])


if __name__ == "__main__":
    private_network.enter()
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
