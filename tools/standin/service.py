"""The stand-in's HTTP server: 127.0.0.1 on a free port, pages by path, and a
record of every request it was sent."""

import http.cookies
import http.server
import socketserver
import threading
import time
import urllib.parse

# A form larger than this is refused rather than read.
MAX_BODY = 64 * 1024


class Request:
    """One request as the server received it."""

    def __init__(self, method, path, headers, body=b""):
        self.method = method
        self.path = path
        self.headers = headers
        self.body = body
        parsed = urllib.parse.urlsplit(path)
        self.route = parsed.path
        self.query = dict(urllib.parse.parse_qsl(parsed.query))
        self.time = time.monotonic()


class Service:
    """http.server on 127.0.0.1 at `port`; 0, the default, lets the system
    pick a free one.

    `routes` maps a path to a page (str or bytes, served as HTML to GET) or to
    a callable that is given the request handler and returns (status,
    headers, body); the handler carries `command`, `path`, `headers` and the
    request's `body`. A path that `routes` does not hold is looked up in
    `fallback_routes`, so pages set by their user come before those mounted
    beneath them. Every request is recorded. Proxy CONNECTs are refused, so
    that a client that tries to leave the machine through it is seen."""

    def __init__(self, port=0):
        self.routes = {}
        self.fallback_routes = {}
        self.requests = []
        self.condition = threading.Condition()
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def record(self):
                with service.condition:
                    service.requests.append(Request(self.command, self.path, dict(self.headers),
                                                    self.body))
                    service.condition.notify_all()

            def do_CONNECT(self):
                self.body = b""
                self.record()
                self.send_answer(403, {}, b"")

            def do_GET(self):
                self.body = b""
                self.record()
                self.send_answer(*service.respond(self))

            def do_POST(self):
                length = self.headers.get("Content-Length", "")
                refused = (411, b"length required") if not length.isdigit() else (
                    (413, b"body too large") if int(length) > MAX_BODY else None)
                if refused:
                    self.body = b""
                    self.record()
                    self.close_connection = True  # the unread body must not pass for a request
                    self.send_answer(refused[0], {"Content-Type": "text/plain"}, refused[1])
                    return
                self.body = self.rfile.read(int(length))
                self.record()
                self.send_answer(*service.respond(self))

            def send_answer(self, status, headers, body):
                if isinstance(body, str):
                    body = body.encode()
                self.send_response(status)
                for key, value in headers.items():
                    self.send_header(key, value)
                self.send_header("Content-Length", str(len(body)))
                # Nothing is kept by a client's cache, unless the answer says so.
                if not any(key.lower() == "cache-control" for key in headers):
                    self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True
            # A page may start dozens of requests at once (downloads, frames).
            request_queue_size = 64

            def handle_error(self, request, client_address):
                pass  # a client gone mid-request is no failure of the service

        self.server = Server(("127.0.0.1", port), Handler)
        self.port = self.server.server_address[1]
        self.origin = "http://127.0.0.1:%d" % self.port
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def respond(self, handler):
        """(status, headers, body) for one request."""
        route = urllib.parse.urlsplit(handler.path).path
        answer = self.routes.get(route)
        if answer is None:
            answer = self.fallback_routes.get(route)
        if answer is None:
            return 404, {"Content-Type": "text/plain"}, b"not found"
        if callable(answer):
            return answer(handler)
        if handler.command != "GET":
            return 405, {"Allow": "GET", "Content-Type": "text/plain"}, b"method not allowed"
        return 200, {"Content-Type": "text/html"}, answer

    def close(self):
        self.server.shutdown()
        self.server.server_close()

    def wait_for(self, predicate, timeout=20.0, after=0.0):
        """The first request after `after` (monotonic) that satisfies the
        predicate, or None when none came within the timeout."""
        deadline = time.monotonic() + timeout
        with self.condition:
            while True:
                for request in self.requests:
                    if request.time >= after and predicate(request):
                        return request
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return None
                self.condition.wait(remaining)

    def requested(self, route):
        with self.condition:
            return [r for r in self.requests if r.route == route]


def signing_in(page, name, value, max_age=86400):
    """A route that signs its visitor in with a persistent, HttpOnly cookie
    `name`=`value` (Max-Age `max_age`): the answer to a visitor without it sets
    it. Every answer also sets a "visits" cookie counting the visits, so each
    one changes what the client keeps. `page` gives the HTML for whether the
    visitor came signed in. The answers may be kept by a client's cache, to be
    asked again before each use, as a service's pages often are, so whatever a
    client keeps of them on disk can be seen."""
    visits = [0]

    def answer(handler):
        cookies = http.cookies.SimpleCookie(handler.headers.get("Cookie", ""))
        signed_in = name in cookies and cookies[name].value == value
        visits[0] += 1
        headers = [("Content-Type", "text/html"), ("Cache-Control", "private, no-cache"),
                   ("Set-Cookie", "visits=%d; Max-Age=%d; Path=/; SameSite=Strict" %
                    (visits[0], max_age))]
        if not signed_in:
            headers.append(("Set-Cookie", "%s=%s; Max-Age=%d; Path=/; HttpOnly; SameSite=Lax" %
                            (name, value, max_age)))
        return 200, MultipleHeaders(headers), page(signed_in)

    return answer


class MultipleHeaders(dict):
    """Answer headers that may repeat a name (Set-Cookie): sent in order."""

    def __init__(self, pairs):
        super().__init__()
        self.pairs = list(pairs)

    def items(self):
        return list(self.pairs)

    def __iter__(self):
        return iter(key for key, _ in self.pairs)
