"""A private network for end-to-end tests that must follow the shell to the
real service's hosts without leaving the machine.

The test re-runs itself in new network and mount namespaces: only a loopback
interface exists there, /etc/hosts maps the service's hosts to 127.0.0.1 and the
system's CA bundle is replaced by a test CA, so an "https" server on
127.0.0.1:443 with a certificate from that CA is the service as far as the
shell can tell. Nothing outside the namespaces changes, and no packet can leave
the machine, because the namespace has no route to anywhere else.
"""

import http.server
import os
import select
import socket
import ssl
import subprocess
import sys
import tempfile
import threading

_MARKER = "VEXMOR_E2E_PRIVATE_NETWORK"
_CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


def enter():
    """Re-executes the running test in new network and mount namespaces (once),
    then brings the loopback interface up. Returns only inside them."""
    if os.environ.get(_MARKER) != "1":
        command = ["unshare", "--net", "--mount"]
        if os.geteuid() != 0:
            command.append("--map-root-user")
        env = dict(os.environ, **{_MARKER: "1"})
        result = subprocess.run(command + [sys.executable] + sys.argv, env=env)
        sys.exit(result.returncode)
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    # With only 127.0.0.1 and ::1, getaddrinfo's AI_ADDRCONFIG (which GLib's
    # resolver sets) finds no configured address and resolves no name at all.
    # A second loopback address counts as one and still routes to this host.
    subprocess.run(["ip", "address", "add", "127.0.0.2/32", "dev", "lo"], check=True)


def _bind(source, target):
    subprocess.run(["mount", "--bind", source, target], check=True)


def serve_hosts_locally(hosts, workdir):
    """Maps `hosts` to 127.0.0.1 and trusts only a fresh test CA. Returns the
    paths (certificate, key) of a server certificate valid for all of them."""
    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, cwd=workdir,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Vexmor test CA", "-keyout", "ca.key", "-out", "ca.crt")
    san = ",".join("DNS:" + host for host in hosts)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + hosts[0],
            "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(workdir, "server.ext"), "w", encoding="ascii") as ext:
        ext.write("subjectAltName=" + san + "\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.crt")

    hosts_file = os.path.join(workdir, "hosts")
    with open(hosts_file, "w", encoding="ascii") as f:
        f.write("127.0.0.1 localhost " + " ".join(hosts) + "\n::1 localhost\n")
    _bind(hosts_file, "/etc/hosts")
    _bind(os.path.join(workdir, "ca.crt"), _CA_BUNDLE)
    return os.path.join(workdir, "server.crt"), os.path.join(workdir, "server.key")


def html_handler(answer):
    """A request handler whose every GET gets 200 with the HTML text
    `answer(handler)` returns, never cached."""
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = answer(self).encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler


def serve(server):
    """Runs `server` on a thread of its own; returns it. stop_server ends it."""
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def serve_https(certificate, key, answer):
    """Serves "https" on 127.0.0.1:443 with the certificate that
    serve_hosts_locally made; every GET is answered as html_handler does."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 443), html_handler(answer))
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(certificate, key)
    server.socket = tls.wrap_socket(server.socket, server_side=True)
    return serve(server)


def stop_server(server):
    server.shutdown()
    server.server_close()


class TestProxy:
    """An HTTP proxy on 127.0.0.1 (`port`, or one the system picks): each
    connection on its own thread, its request head read whole and given to
    `answer(client, head)`, which a test's proxy implements."""

    def __init__(self, port=0):
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen()
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _serve(self, client):
        with client:
            head = b""
            while b"\r\n\r\n" not in head:
                chunk = client.recv(4096)
                if not chunk:
                    return
                head += chunk
            self.answer(client, head)

    def close(self):
        self.listener.close()


def open_tunnel(client):
    """A proxy's answer to a CONNECT let through: the tunnel to this
    network's HTTPS server, relayed both ways until either end closes or
    30 s pass in silence."""
    with socket.create_connection(("127.0.0.1", 443)) as server:
        client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        ends = [client, server]
        while True:
            ready, _, _ = select.select(ends, [], [], 30)
            if not ready:
                return
            for end in ready:
                data = end.recv(65536)
                if not data:
                    return
                (server if end is client else client).sendall(data)


def make_workdir():
    return tempfile.mkdtemp(prefix="vexmor-private-network-")
