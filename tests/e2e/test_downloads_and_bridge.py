"""Downloads land in the Downloads folder without overwriting; the command
bridge refuses every call."""

import os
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
