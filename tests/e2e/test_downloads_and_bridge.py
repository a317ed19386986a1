"""Downloads land in the Downloads folder without overwriting, also two of
one name at the same moment, and also main-frame responses the engine cannot
show; a failed download leaves nothing behind. The command bridge refuses
every call."""

import os
import socket
import threading
import time
import unittest

from harness import ShellTestCase, page


def attachment(content):
    return lambda _: (200, {"Content-Type": "application/octet-stream",
                            "Content-Disposition": 'attachment; filename="report.txt"'}, content)


class DownloadTest(ShellTestCase):
    def test_downloads_never_overwrite(self):
        self.serve("/files/first", attachment(b"first"))
        self.serve("/files/second", attachment(b"second"))
        shell, window = self.open_shell_on(page("start"))
        expected = {}
        for route, name, content in [("/files/first", "report.txt", "first"),
                                     ("/files/second", "report (1).txt", "second")]:
            self.service.go_to(route)
            path = os.path.join(self.desktop.downloads, name)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and self._read(path) != content:
                time.sleep(0.05)
            expected[name] = content
            self.assertEqual(self._read(path), content, os.listdir(self.desktop.downloads))
        time.sleep(0.5)
        self.assertEqual({n: self._read(os.path.join(self.desktop.downloads, n))
                          for n in os.listdir(self.desktop.downloads)}, expected)
        self.assert_page_stays("start", time.monotonic())

    def test_responses_the_engine_cannot_show_are_downloaded(self):
        cases = [
            # why, route, content type, the name it lands under
            ("an archive", "/files/archive.zip", "application/zip", "archive.zip"),
            ("a body of bytes", "/files/blob.bin", "application/octet-stream", "blob.bin"),
        ]
        for _, route, content_type, _ in cases:
            self.serve(route, lambda _, t=content_type, r=route: (200, {"Content-Type": t},
                                                                  r.encode()))
        shell, window = self.open_shell_on(page("start"))
        for why, route, _, name in cases:
            with self.subTest(why):
                since = time.monotonic()
                self.service.go_to(route)
                path = os.path.join(self.desktop.downloads, name)
                deadline = time.monotonic() + 20
                while time.monotonic() < deadline and self._read(path) != route:
                    time.sleep(0.05)
                self.assertEqual(self._read(path), route, os.listdir(self.desktop.downloads))
                self.assert_page_stays("start", since)

    def test_a_removed_downloads_folder_is_made_again(self):
        os.rmdir(self.desktop.downloads)
        self.serve("/files/first", attachment(b"first"))
        shell, window = self.open_shell_on(page("start"))
        self.service.go_to("/files/first")
        path = os.path.join(self.desktop.downloads, "report.txt")
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and self._read(path) != "first":
            time.sleep(0.05)
        self.assertEqual(self._read(path), "first", shell.output())

    def test_two_downloads_of_one_name_at_once_both_land(self):
        both_asked = threading.Barrier(2, timeout=20)

        def same_name(handler):
            # Neither answer starts before both were asked for, and both bodies
            # are still coming while the other's file is named.
            both_asked.wait()
            body = ("from %s\n" % handler.path).encode() * 2000
            handler.send_response(200)
            handler.send_header("Content-Type", "application/octet-stream")
            handler.send_header("Content-Disposition", 'attachment; filename="same.txt"')
            handler.send_header("Content-Length", str(len(body)))
            handler.end_headers()
            for start in range(0, len(body), len(body) // 4):
                handler.wfile.write(body[start:start + len(body) // 4])
                handler.wfile.flush()
                time.sleep(0.2)
            raise ConnectionAbortedError()  # all sent

        self.serve("/files/same", same_name)
        self.serve("/page/both", page("both", '<iframe src="/files/same?a"></iframe>'
                                              '<iframe src="/files/same?b"></iframe>'))
        shell, window = self.open_shell_on(page("start"))
        self.service.go_to("/page/both")
        expected = {"same.txt", "same (1).txt"}
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not self._complete(expected, 2000):
            time.sleep(0.1)
        contents = {self._read(os.path.join(self.desktop.downloads, n)) for n in expected}
        self.assertEqual(set(os.listdir(self.desktop.downloads)), expected)
        self.assertEqual({c.splitlines()[0] if c else None for c in contents},
                         {"from /files/same?a", "from /files/same?b"})

    def _complete(self, names, lines):
        try:
            return all(len(self._read(os.path.join(self.desktop.downloads, n)).splitlines()) == lines
                       for n in names)
        except AttributeError:  # not there yet
            return False

    def test_a_failed_download_leaves_nothing(self):
        drop = threading.Event()
        started = threading.Event()

        def dropped(handler):
            handler.send_response(200)
            handler.send_header("Content-Type", "application/octet-stream")
            handler.send_header("Content-Disposition", 'attachment; filename="big.zip"')
            handler.send_header("Content-Length", "1000000")
            handler.end_headers()
            handler.wfile.write(b"x" * 50000)
            handler.wfile.flush()
            started.set()
            drop.wait(30)
            handler.connection.shutdown(socket.SHUT_RDWR)
            raise ConnectionAbortedError()

        self.serve("/files/big", dropped)
        shell, window = self.open_shell_on(page("start"))

        def writing():
            """The download has its file and the engine writes."""
            self.assertTrue(started.wait(20))
            # The reserved name, and the engine's partial file in the
            # download's private folder (GIO may add a passing temporary file).
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and not self._partial_written():
                time.sleep(0.05)
            self.assertTrue(self._partial_written(), os.listdir(self.desktop.downloads))

        def end_mid_body():
            writing()
            drop.set()

        def close_mid_body():
            writing()
            self.desktop.close_window(window)
            self.assertEqual(shell.wait(), 0)

        cases = [
            # why, route, what happens while it runs
            ("the server drops the connection mid-body", "/files/big", end_mid_body),
            ("the window is closed mid-body", "/files/big", close_mid_body),
        ]
        for why, route, meanwhile in cases:
            with self.subTest(why):
                started.clear()
                drop.clear()
                self.service.go_to(route)
                meanwhile()
                time.sleep(1.5)
                self.assertEqual(os.listdir(self.desktop.downloads), [])
        drop.set()

    def _partial_written(self):
        names = os.listdir(self.desktop.downloads)
        private = [n for n in names if n.startswith(".vexmor-download-")]
        return "big.zip" in names and any(
            "big.zip.wkdownload" in os.listdir(os.path.join(self.desktop.downloads, p))
            for p in private)

    @staticmethod
    def _read(path):
        try:
            with open(path) as f:
                return f.read()
        except FileNotFoundError:
            return None


BRIDGE_PAGE = page("bridge", head="""<script>
  function call(command, args) {
    try {
      window.webkit.messageHandlers.vexmor.postMessage({cmd: command, args: args}).then(
        function (value) { report('answered', {cmd: command, value: String(value)}); },
        function (error) { report('refused', {cmd: command, message: error.message || String(error)}); });
    } catch (e) {
      report('threw', {cmd: command, message: String(e)});
    }
  }
  call('plugin:window|minimize', {label: 'main'});
  call('plugin:window-state|save_window_state', {flags: 63});
  call('plugin:opener|open_url', {url: 'https://vexmor.com/'});
</script>""")


class CommandBridgeTest(ShellTestCase):
    def test_every_call_is_refused(self):
        self.serve("/console/code", BRIDGE_PAGE)
        shell = self.start_shell()
        window = self.desktop.wait_for_window()
        commands = ["plugin:window|minimize", "plugin:window-state|save_window_state",
                    "plugin:opener|open_url"]
        for command in commands:
            with self.subTest(command):
                request = self.service.wait_for(lambda r: r.route == "/report" and
                                                r.query.get("cmd") == command)
                self.assertIsNotNone(request, shell.output())
                self.assertEqual(request.query.get("what"), "refused")
                self.assertEqual(request.query.get("message"),
                                 "Command %s not allowed by ACL" % command)
        time.sleep(0.5)
        self.assertFalse(self.desktop.is_minimised(window))
        self.assertEqual(self.desktop.opened(), [])


if __name__ == "__main__":
    unittest.main()
