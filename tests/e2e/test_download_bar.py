"""Downloads feedback: a bar below the page shows each download's name and
progress, then "open" and "show in folder", or why it failed; a download that
finishes while the window is not in front is announced by a notification, and
clicking that brings the window back. Every click is a real one (xdotool) on
the widget that the accessibility tree places on the screen."""

import json
import os
import socket
import threading
import time
import unittest
import urllib.parse

from desktop_services import RecordingServices, click_widget, wait_widget, widget_extents
from harness import ShellTestCase, page, wait_until
from test_hostile_downloads import download_links

BUTTON = "push button"
LABEL = "label"
SCREENSHOTS = os.path.join(os.environ.get("VEXMOR_BUILD_DIR", "."), "e2e-screenshots")


def attachment_headers(name, length=None, content_type="application/octet-stream"):
    headers = {"Content-Type": content_type,
               "Content-Disposition": 'attachment; filename="%s"' % name}
    if length is not None:
        headers["Content-Length"] = str(length)
    return headers


def held(name, content, gate, content_type="application/octet-stream"):
    """An attachment whose first half is sent at once and the rest once `gate` is set."""
    def answer(handler):
        handler.send_response(200)
        for key, value in attachment_headers(name, len(content), content_type).items():
            handler.send_header(key, value)
        handler.end_headers()
        half = len(content) // 2
        handler.wfile.write(content[:half])
        handler.wfile.flush()
        gate.wait(30)
        handler.wfile.write(content[half:])
        handler.wfile.flush()
        raise ConnectionAbortedError()  # the response is complete; nothing more to serve
    return answer


def dropped(name, gate):
    """An attachment that promises more than it sends and drops the connection
    once `gate` is set."""
    def answer(handler):
        handler.send_response(200)
        for key, value in attachment_headers(name, 100000).items():
            handler.send_header(key, value)
        handler.end_headers()
        handler.wfile.write(b"x" * 20000)
        handler.wfile.flush()
        gate.wait(30)
        handler.connection.shutdown(socket.SHUT_RDWR)
        raise ConnectionAbortedError()
    return answer


class DownloadBarTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.desktop.open_files_with_recorder("text/plain", "inode/directory")

    def screenshot(self, name):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        self.desktop.screenshot(os.path.join(SCREENSHOTS, name))

    def downloaded(self, name):
        return os.path.join(self.desktop.downloads, name)

    def wait_opened(self, target):
        """The recording handler got `target`, as a file URI or a path."""
        uri = "file://" + urllib.parse.quote(target)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if uri in self.desktop.opened() or target in self.desktop.opened():
                return True
            time.sleep(0.05)
        return False

    def _gone(self, role, name, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if widget_extents(self.desktop, role, name) is None:
                return True
            time.sleep(0.1)
        return False

    def test_the_bar_follows_a_download_and_shows_the_file(self):
        services = RecordingServices(self.desktop, "notifications", "file-manager")
        gate = threading.Event()
        content = b"a line of notes\n" * 4096
        self.serve("/files/notes", held("notes.txt", content, gate, "text/plain"))
        shell, window = self.open_shell_on(page("start"))
        self.service.go_to("/files/notes")

        running = "notes.txt — 32 КБ из 64 КБ"
        self.assertIsNotNone(wait_widget(self.desktop, LABEL, running), shell.output())
        self.assertIsNotNone(wait_widget(self.desktop, BUTTON, "Отменить"))
        self.screenshot("download-bar-running.png")
        gate.set()

        self.assertIsNotNone(wait_widget(self.desktop, LABEL, "Загружено: notes.txt"),
                             shell.output())
        self.screenshot("download-bar-finished.png")
        with open(self.downloaded("notes.txt"), "rb") as f:
            self.assertEqual(f.read(), content)

        path = self.downloaded("notes.txt")
        self.assertTrue(click_widget(self.desktop, BUTTON, "Показать в папке"))
        shown = services.wait_call("ShowItems")
        self.assertEqual(shown, [["file://" + urllib.parse.quote(path)], ""])

        self.assertTrue(click_widget(self.desktop, BUTTON, "Открыть"))
        self.assertTrue(self.wait_opened(path), self.desktop.opened())
        # The window was in front the whole time: no notification.
        self.assertEqual(services.calls("Notify"), [])
        self.assert_page_stays("start", time.monotonic())

    def test_a_download_that_ends_behind_other_windows_is_announced(self):
        # No file manager on this desktop.
        services = RecordingServices(self.desktop, "notifications")
        gate = threading.Event()
        self.serve("/files/report", held("report.txt", b"r" * 50000, gate))
        shell, window = self.open_shell_on(page("start"))
        self.service.go_to("/files/report")
        self.assertIsNotNone(wait_widget(self.desktop, BUTTON, "Отменить"), shell.output())

        self.desktop.minimise(window)
        self.assertTrue(self.desktop.is_minimised(window))
        gate.set()

        notify = services.wait_call("Notify")
        self.assertIsNotNone(notify, shell.output())
        app_name, _, _, summary, body, actions, hints, _ = notify
        self.assertEqual((summary, body), ("Загрузка завершена", "report.txt"))
        self.assertIn("default", actions[::2])
        self.assertEqual(hints.get("desktop-entry"), "com.vexmor.desktop")

        # The window comes back in front; the click waits until it is at rest.
        services.click_notification(1)
        self.desktop.wait_ready(window)

        # Without a file manager, "show in folder" opens the folder.
        self.assertTrue(click_widget(self.desktop, BUTTON, "Показать в папке"))
        self.assertTrue(self.wait_opened(self.desktop.downloads), self.desktop.opened())

    def test_a_failure_says_why_and_leaves_nothing(self):
        gates = {name: threading.Event() for name in ("broken", "cancelled")}
        self.serve("/files/broken", dropped("broken.zip", gates["broken"]))
        self.serve("/files/cancelled", dropped("cancelled.zip", gates["cancelled"]))
        self.serve("/files/missing", lambda _: (404, attachment_headers("missing.zip"), b"not here"))
        self.serve("/page/missing-link", page("missing-link", download_links(["/files/missing"])))
        shell, window = self.open_shell_on(page("start"))

        def drop():
            gates["broken"].set()

        def cancel():
            self.assertTrue(click_widget(self.desktop, BUTTON, "Отменить"))

        cases = [
            # why, route, what ends the download, the row's line
            ("the server drops the connection mid-body", "/files/broken", "broken.zip", drop,
             "Не удалось загрузить broken.zip: соединение с сервером прервалось"),
            ("the user cancels", "/files/cancelled", "cancelled.zip", cancel,
             "Не удалось загрузить cancelled.zip: загрузка отменена"),
            # A main-frame answer with an error status is the error page, not a
            # download; a link's download still meets it.
            ("the server answers with an error", "/page/missing-link", "missing.zip", lambda: None,
             "Не удалось загрузить missing.zip: сервер ответил ошибкой 404"),
        ]
        for why, route, name, end, line in cases:
            with self.subTest(why):
                self.service.go_to(route)
                if route != "/page/missing-link":
                    self.assertIsNotNone(wait_widget(self.desktop, BUTTON, "Отменить"),
                                         shell.output())
                end()
                self.assertIsNotNone(wait_widget(self.desktop, LABEL, line), shell.output())
                self.screenshot("download-bar-failed.png")
                time.sleep(0.5)
                self.assertEqual(os.listdir(self.desktop.downloads), [])
                self.assertTrue(click_widget(self.desktop, BUTTON, "Закрыть"))
                self.assertTrue(self._gone(LABEL, line), "the row stayed")
        gates["cancelled"].set()

    def test_rows_of_a_data_url_and_a_long_url_keep_the_window_and_the_log_clean(self):
        # An export as a flow editor makes it: a data: URL of a large JSON on
        # many lines, saved by a link with an empty download attribute, so the
        # row names it before the file is decided; and a download from an
        # address of a few thousand characters.
        flow = json.dumps([{"id": "node-%d" % i, "wires": [], "secret": "flow-secret-7c1e"}
                           for i in range(400)], indent=2)
        long_path = "/files/" + "n" * 2500
        long_url = long_path + "?q=" + "v" * 1500
        self.serve(long_path, lambda _: (200, {"Content-Type": "application/octet-stream"},
                                         b"long" * 1000))
        exporter = """<script>
var flow = %s;
setTimeout(function () {
  [['data:application/json;charset=utf-8,' + encodeURIComponent(flow), ''],
   [%s, '']].forEach(function (link, i) {
    setTimeout(function () {
      var a = document.createElement('a'); a.href = link[0]; a.download = link[1];
      document.body.appendChild(a); a.click(); }, 400 * i);
  });
}, 500);
</script>""" % (json.dumps(flow), json.dumps(long_url))
        self.serve("/console/code", page("start", exporter))
        shell = self.start_shell(env=self.desktop.env(G_MESSAGES_DEBUG="vexmor"))
        window = self.desktop.wait_for_window()
        size = self.desktop.window_size(window)
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())

        # The window's size, read all along until both files landed.
        sizes = set()

        def landed():
            sizes.add(self.desktop.window_size(window))
            entries = os.listdir(self.desktop.downloads)
            return len(entries) >= 2 and not any(e.startswith(".") for e in entries) and entries
        names = wait_until(landed, 30)
        self.assertEqual(len(names or []), 2, "the downloads did not land as two files: %r %s" % (
            os.listdir(self.desktop.downloads), shell.output()[-3000:]))
        self.assertEqual(sizes, {size}, "the rows changed the window's size")
        for name in names:
            line = "Загружено: " + name
            if len(line) > 130:  # the row shows a long name elided
                line = "Загружено: " + name[:60] + "…" + name[-59:]
            self.assertIsNotNone(wait_widget(self.desktop, LABEL, line), (line, names))
        self.screenshot("download-bar-data-and-long-url.png")
        sizes.add(self.desktop.window_size(window))
        self.assertEqual(sizes, {size}, "the rows changed the window's size")
        with open(self.downloaded([n for n in names if "n" * 50 not in n][0])) as f:
            self.assertEqual(f.read(), flow)

        log = shell.output()
        self.assertIn("vexmor-DEBUG", log)
        for what, text in (("the flow", "flow-secret-7c1e"), ("the long path", "n" * 100),
                           ("the long query", "v" * 100)):
            lines = [line[:300] for line in log.splitlines() if text in line]
            self.assertEqual(lines, [], "the debug log holds %s" % what)

    def test_a_folder_that_cannot_take_the_file_is_the_reason(self):
        # A plain file where the Downloads folder should be.
        os.rmdir(self.desktop.downloads)
        with open(self.desktop.downloads, "w") as f:
            f.write("not a folder")
        self.serve("/files/report", lambda _: (200, attachment_headers("report.zip"), b"zip"))
        shell, window = self.open_shell_on(page("start"))
        self.service.go_to("/files/report")
        line = "Не удалось загрузить report.zip: файл не удалось записать в папку загрузок"
        self.assertIsNotNone(wait_widget(self.desktop, LABEL, line), shell.output())
        with open(self.desktop.downloads) as f:
            self.assertEqual(f.read(), "not a folder")


if __name__ == "__main__":
    unittest.main()
