"""Reads what a page of the shell holds through the engine's remote inspector
(WEBKIT_INSPECTOR_HTTP_SERVER): for the shell's own pages, which report to
no test server. A minimal WebSocket client (RFC 6455) and the inspector
protocol's two steps: find the page's target, evaluate in it."""

import base64
import json
import os
import re
import socket
import struct
import time
import urllib.request


def environment(port):
    """The shell's environment additions that open the inspector on `port`."""
    return {"WEBKIT_INSPECTOR_HTTP_SERVER": "127.0.0.1:%d" % port}


class _WebSocket:
    def __init__(self, port, path, timeout):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n" % (path, port, key)).encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise ConnectionError("the inspector closed the connection")
            head += chunk
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError("no WebSocket: " + head.decode(errors="replace"))

    def send(self, text):
        payload = text.encode()
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        elif len(payload) < 65536:
            header += bytes([0x80 | 126]) + struct.pack("!H", len(payload))
        else:
            header += bytes([0x80 | 127]) + struct.pack("!Q", len(payload))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise ConnectionError("the inspector closed the connection")
            data += chunk
        return data

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._read(8))[0]
            payload = self._read(length)
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        self.sock.close()


class PageInspector:
    """The inspector of the shell's one web view, on `port`."""

    def __init__(self, port, timeout=10.0):
        self.port = port
        deadline = time.monotonic() + timeout
        while True:
            try:
                listing = urllib.request.urlopen("http://127.0.0.1:%d/" % port, timeout=2).read()
                found = re.findall(rb"/socket/\d+/\d+/WebPage", listing)
                if found:
                    break
            except OSError:
                pass
            if time.monotonic() > deadline:
                raise AssertionError("the inspector lists no page")
            time.sleep(0.1)
        self.ws = _WebSocket(port, found[0].decode(), timeout)
        self.next_id = 0
        self.target = None

    def _page_target(self, timeout):
        """The page's current target: a new one follows every new document."""
        deadline = time.monotonic() + timeout
        while self.target is None:
            if time.monotonic() > deadline:
                raise AssertionError("no page target")
            event = json.loads(self.ws.receive())
            if event.get("method") == "Target.targetCreated":
                info = event["params"]["targetInfo"]
                if info.get("type") == "page":
                    self.target = info["targetId"]
        return self.target

    def evaluate(self, expression, timeout=10.0):
        """The value of `expression` in the page shown now (JSON-able)."""
        target = self._page_target(timeout)
        self.next_id += 1
        inner = {"id": self.next_id, "method": "Runtime.evaluate",
                 "params": {"expression": expression, "returnByValue": True}}
        self.ws.send(json.dumps({"id": self.next_id, "method": "Target.sendMessageToTarget",
                                 "params": {"targetId": target, "message": json.dumps(inner)}}))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            event = json.loads(self.ws.receive())
            if event.get("method") == "Target.targetCreated" and \
                    event["params"]["targetInfo"].get("type") == "page":
                self.target = event["params"]["targetInfo"]["targetId"]
            if event.get("method") != "Target.dispatchMessageFromTarget":
                continue
            reply = json.loads(event["params"]["message"])
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise AssertionError("inspector: %s" % reply["error"])
                return reply["result"]["result"].get("value")
        raise AssertionError("no answer from the page")

    def close(self):
        self.ws.close()


# What the shell's own page holds, read in it through the engine's inspector.
PAGE_FACTS = ("({marker: String(window.__VEXMOR_DESKTOP__), href: location.href, "
              "title: document.querySelector('h1').textContent, "
              "text: document.querySelector('p').textContent, "
              "buttons: Array.from(document.querySelectorAll('button, a, input, form'), "
              "e => e.textContent), history: history.length})")
BRIDGE_CALL = ("window.webkit.messageHandlers.vexmor.postMessage({cmd: 'open', args: {}})"
               ".then(() => window.bridge = 'resolved', e => window.bridge = String(e.message || e)); 0")


def shell_page_facts(test, port):
    """The facts of the shell's own page shown now (through the inspector on
    `port`), and what the bridge said to a call from it."""
    inspector = PageInspector(port)
    test.addCleanup(inspector.close)
    facts = inspector.evaluate(PAGE_FACTS)
    inspector.evaluate(BRIDGE_CALL)
    deadline = time.monotonic() + 5
    while inspector.evaluate("window.bridge || ''") == "" and time.monotonic() < deadline:
        time.sleep(0.1)
    facts["bridge"] = inspector.evaluate("window.bridge || ''")
    return facts
