"""The demo: the pages of the service that a person tries the shell with, in
Russian like the service, and the desktop sign-in of a demo user.

The sign-in follows the service's protocol: the browser is sent to
/api/auth/desktop with the challenge "ch" and the shell's loopback "port";
confirming there issues a one-time grant and sends the browser to
http://127.0.0.1:<port>/cb?g=<grant>; the window then loads
/api/auth/desktop/redeem with "g" and the verifier "v". A grant is accepted
once, within GRANT_LIFETIME seconds, and only when base64url(SHA-256(v)) is
the challenge it was issued for; it is spent by the first attempt, good or
bad. Success sets the session cookie and sends the window to /console/code.
"""

import base64
import hashlib
import hmac
import html
import http.cookies
import pathlib
import re
import secrets
import threading
import time
import urllib.parse

from .service import Service



def _settings(*names):
    """The shell's own paths, read from its settings so that both sides use
    the same ones: each name's string literals, in order."""
    settings = (pathlib.Path(__file__).resolve().parents[2] / "src" / "core" /
                "settings.h").read_text(encoding="utf-8")
    values = []
    for name in names:
        match = re.search(r"\b%s\s*=\s*([^;]*);" % name, settings)
        if not match:
            raise LookupError("settings.h has no " + name)
        values.append(tuple(re.findall(r'"([^"]*)"', match.group(1))))
    return values


((START_PATH,), SIGN_IN_START_PATHS, (DESKTOP_SIGN_IN_PATH,), (REDEEM_PATH,)) = _settings(
    "StartPath", "SignInStartPaths", "DesktopSignInPath", "RedeemPath")
# The stand-in's own page, on which the demo user confirms the sign-in.
CONFIRM_PATH = "/api/auth/desktop/confirm"
SESSION_COOKIE = "vexmor_session"
GRANT_LIFETIME = 300.0

DEMO_USER = {"name": "Демо Пользователь", "email": "demo@example.com"}

CHALLENGE = re.compile(r"[A-Za-z0-9_-]{43}")
PORT = re.compile(r"[1-9][0-9]{0,4}")

STYLE = """<style>
body { font: 16px/1.5 sans-serif; margin: 2em auto; max-width: 44em; padding: 0 1em; }
a, button { font: inherit; }
li { margin: .3em 0; }
.who { padding: .6em 1em; background: #eef3ff; border-radius: 6px; }
.error { padding: .6em 1em; background: #ffeeee; border-radius: 6px; }
</style>"""


def challenge_of(verifier):
    """base64url without padding of the SHA-256 digest of the verifier."""
    digest = hashlib.sha256(verifier.encode("utf-8")).digest()
    return base64.urlsafe_b64encode(digest).rstrip(b"=").decode("ascii")


def html_page(title, body):
    return ("<!doctype html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>%s</title>%s"
            "</head><body>%s</body></html>" % (html.escape(title), STYLE, body)).encode("utf-8")


def answer(status, title, body, headers=None):
    all_headers = {"Content-Type": "text/html; charset=utf-8"}
    all_headers.update(headers or {})
    return status, all_headers, html_page(title, body)


def refusal(status, text):
    return answer(status, "Vexmor: вход не выполнен",
                  "<h1>Вход не выполнен</h1><p class=\"error\">%s</p>"
                  "<p><a href=\"%s\">Вернуться в консоль</a></p>" % (html.escape(text), START_PATH))


def query_of(handler):
    return dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(handler.path).query))


def valid_port(text):
    return bool(PORT.fullmatch(text)) and int(text) <= 65535


class Grant:
    def __init__(self, challenge, issued):
        self.challenge = challenge
        self.issued = issued
        self.used = False


class Demo:
    """Mounts the demo's pages beneath `service`'s own routes, and starts a
    second server on 127.0.0.1 that stands for a foreign site."""

    def __init__(self, service, clock=time.monotonic):
        self.service = service
        self.clock = clock
        self.lock = threading.Lock()
        self.grants = {}
        self.sessions = {}
        self.foreign = Service()
        foreign_page = html_page("Чужой сайт", "<h1>Чужой сайт</h1><p>Эта страница не "
                                 "принадлежит сервису Vexmor: приложение открыло её в браузере.</p>")
        for path in ("/", "/opened", "/redirected"):
            self.foreign.routes[path] = foreign_page
        routes = {
            START_PATH: self.console,
            DESKTOP_SIGN_IN_PATH: self.desktop_sign_in,
            CONFIRM_PATH: self.confirm,
            REDEEM_PATH: self.redeem,
            "/demo/page": html_page("Vexmor: страница сервиса",
                                    "<h1>Страница сервиса</h1><p>Ссылка с target=_blank: "
                                    "приложение открыло её в браузере.</p>"),
            "/demo/download": lambda handler: (200, {
                "Content-Type": "text/plain; charset=utf-8",
                "Content-Disposition": "attachment; filename=\"vexmor-demo.txt\""},
                "Файл из демо-сервиса Vexmor.\n".encode("utf-8")),
            "/demo/redirect": lambda handler: (302, {"Location": self.foreign.origin + "/redirected"},
                                               b""),
        }
        for path in SIGN_IN_START_PATHS:
            routes[path] = html_page("Vexmor: вход", "<h1>Вход начинается в приложении</h1><p>Эту "
                                     "ссылку приложение Vexmor открывает само, через браузер.</p>")
        service.fallback_routes.update(routes)

    def close(self):
        self.foreign.close()

    # -- who is signed in ---------------------------------------------------

    def user_of(self, handler):
        cookies = http.cookies.SimpleCookie()
        try:
            cookies.load(handler.headers.get("Cookie", ""))
        except http.cookies.CookieError:
            return None
        morsel = cookies.get(SESSION_COOKIE)
        with self.lock:
            return self.sessions.get(morsel.value) if morsel else None

    # -- pages --------------------------------------------------------------

    def console(self, handler):
        user = self.user_of(handler)
        if user:
            who = "Вы вошли как <b>%s</b> (%s)." % (html.escape(user["name"]),
                                                   html.escape(user["email"]))
        else:
            who = "Вы не вошли."
        foreign = html.escape(self.foreign.origin)
        body = f"""<h1>Vexmor: демо-сервис</h1>
<p class="who" id="who">{who}</p>
<h2>Вход</h2>
<ul>
<li><a id="sign-in-google" href="{SIGN_IN_START_PATHS[0]}">Войти через Google</a></li>
<li><a id="sign-in-github" href="{SIGN_IN_START_PATHS[1]}">Войти через GitHub</a></li>
</ul>
<h2>Попробовать</h2>
<ul>
<li><a href="{foreign}/">Ссылка на чужой сайт</a></li>
<li><a href="/demo/page" target="_blank">Ссылка с target=_blank</a></li>
<li><button type="button" id="window-open">Открыть окно через window.open</button></li>
<li><a href="mailto:demo@example.com">Написать письмо (mailto:)</a></li>
<li><a href="tg://resolve?domain=vexmor">Открыть Telegram (tg:)</a></li>
<li><a href="/demo/download">Скачать файл</a></li>
<li><a href="/demo/redirect">Страница, которая уводит на чужой сайт</a></li>
<li><button type="button" id="notify">Спросить разрешение на уведомления</button>
    <span id="notify-answer"></span></li>
</ul>
<script>
document.getElementById('window-open').onclick = function () {{
  window.open('{foreign}/opened');
}};
document.getElementById('notify').onclick = function () {{
  var out = document.getElementById('notify-answer');
  if (!('Notification' in window)) {{ out.textContent = 'уведомления недоступны'; return; }}
  Notification.requestPermission().then(function (answer) {{
    out.textContent = 'ответ: ' + answer;
    if (answer === 'granted') new Notification('Vexmor', {{body: 'Уведомление из демо-сервиса'}});
  }});
}};
</script>"""
        return answer(200, "Vexmor: консоль", body)

    def desktop_sign_in(self, handler):
        query = query_of(handler)
        challenge, port = query.get("ch", ""), query.get("port", "")
        if not CHALLENGE.fullmatch(challenge) or not valid_port(port):
            return refusal(400, "Адрес входа неполон: нужны код проверки и порт приложения.")
        body = f"""<h1>Вход в Vexmor</h1>
<p>Войти в приложение Vexmor как демо-пользователь <b>{html.escape(DEMO_USER["name"])}</b>
({html.escape(DEMO_USER["email"])})?</p>
<form method="post" action="{CONFIRM_PATH}">
<input type="hidden" name="ch" value="{html.escape(challenge)}">
<input type="hidden" name="port" value="{html.escape(port)}">
<button type="submit" id="confirm">Войти как демо-пользователь</button>
</form>"""
        return answer(200, "Vexmor: вход", body)

    def confirm(self, handler):
        if handler.command != "POST":
            return 405, {"Allow": "POST", "Content-Type": "text/plain"}, b"method not allowed"
        form = dict(urllib.parse.parse_qsl(handler.body.decode("utf-8", "replace")))
        challenge, port = form.get("ch", ""), form.get("port", "")
        if not CHALLENGE.fullmatch(challenge) or not valid_port(port):
            return refusal(400, "Адрес входа неполон: нужны код проверки и порт приложения.")
        grant = secrets.token_urlsafe(32)
        now = self.clock()
        with self.lock:
            self.grants = {g: v for g, v in self.grants.items()
                           if now - v.issued < GRANT_LIFETIME}
            self.grants[grant] = Grant(challenge, now)
        # Only ever to the loopback listener of the shell that asked.
        return 303, {"Location": "http://127.0.0.1:%s/cb?g=%s" % (port, grant)}, b""

    def redeem(self, handler):
        query = query_of(handler)
        grant_text, verifier = query.get("g", ""), query.get("v", "")
        now = self.clock()
        with self.lock:
            grant = self.grants.get(grant_text)
            if grant is None:
                return refusal(400, "Код входа неизвестен. Начните вход заново.")
            if grant.used:
                return refusal(400, "Код входа уже использован. Начните вход заново.")
            grant.used = True
            if now - grant.issued >= GRANT_LIFETIME:
                return refusal(400, "Срок действия кода входа истёк. Начните вход заново.")
            if not hmac.compare_digest(challenge_of(verifier).encode("ascii"),
                                       grant.challenge.encode("ascii")):
                return refusal(400, "Проверка не прошла: приложение предъявило чужой код "
                               "подтверждения. Начните вход заново.")
            session = secrets.token_urlsafe(32)
            self.sessions[session] = DEMO_USER
        return 303, {"Location": START_PATH,
                     "Set-Cookie": "%s=%s; Path=/; HttpOnly; SameSite=Lax" % (SESSION_COOKIE,
                                                                             session)}, b""
