"""Downloads a hostile page or server might use: files planted under the
engine's own names, names longer than the file system takes, downloads that
a frame of another site starts unasked, and more downloads than the bar can
show. Nothing is written outside the Downloads folder or over a file, and
the window keeps its size."""

import json
import os
import time
import unittest
import urllib.parse

from desktop_services import click_widget, wait_widget
from harness import ShellTestCase, page, wait_until

LABEL = "label"
PRIVATE_FOLDER = ".vexmor-download-"  # where the engine writes a download, inside Downloads
BUTTON = "push button"
SCREENSHOTS = os.path.join(os.environ.get("VEXMOR_BUILD_DIR", "."), "e2e-screenshots")
REFUSED = ("Встроенное содержимое другого сайта пыталось без вашего действия сохранить файлы. "
           "Загрузка запрещена.")


def attachment(name, content):
    quoted = urllib.parse.quote(name.encode())
    return lambda _: (200, {"Content-Type": "application/octet-stream",
                            "Content-Disposition": "attachment; filename*=UTF-8''%s" % quoted},
                      content)


def download_links(routes, delay_ms=300):
    """A script that clicks a "download" link for each route, one by one."""
    return ("<script>var routes = %s;"
            "routes.forEach(function (r, i) { setTimeout(function () {"
            "  var a = document.createElement('a'); a.href = r; a.download = '';"
            "  document.body.appendChild(a); a.click(); }, %d * (i + 1)); });</script>"
            % (json.dumps(routes), delay_ms))


class HostileDownloadTest(ShellTestCase):
    def downloads(self):
        return os.path.join(self.desktop.downloads)

    def settled(self, done):
        """Whether `done(entries)` holds for the folder's entries and no
        download's private folder is left: a landed file's folder goes just
        after the file."""
        entries = set(os.listdir(self.downloads()))
        return done(entries) and not any(e.startswith(PRIVATE_FOLDER) for e in entries)

    def wait_files(self, names, timeout=20):
        wait_until(lambda: self.settled(lambda entries: set(names) <= entries), timeout)
        return set(os.listdir(self.downloads()))

    def read(self, name):
        with open(os.path.join(self.downloads(), name), "rb") as f:
            return f.read()

    def test_planted_engine_files_are_never_written_through_or_replaced(self):
        victim = os.path.join(self.desktop.home, "victim")
        with open(victim, "w") as f:
            f.write("victim's")
        planted = {"notes.txt.wkdownload": b"user's notes", "notes.txt.wkdownload~": b"backup"}
        for name, content in planted.items():
            with open(os.path.join(self.downloads(), name), "wb") as f:
                f.write(content)
        os.symlink(victim, os.path.join(self.downloads(), "planted.txt.wkdownload"))
        served = {"planted.txt": b"planted download", "notes.txt": b"notes download",
                  "report.pdf.wkdownload": b"named like the engine's file"}
        for index, (name, content) in enumerate(served.items()):
            self.serve("/files/%d" % index, attachment(name, content))
        shell, window = self.open_shell_on(page("start", download_links(
            ["/files/%d" % i for i in range(len(served))])))

        # A name in the engine's suffix is a name like any other.
        landed = {"planted.txt": "planted.txt", "notes.txt": "notes.txt",
                  "report.pdf.wkdownload": "report.pdf.wkdownload"}
        names = self.wait_files(landed.values())
        deadline = time.monotonic() + 20  # each name is reserved, empty, before it lands
        while time.monotonic() < deadline and any(
                self.read(landed[n]) != c for n, c in served.items()):
            time.sleep(0.05)
        for name, content in served.items():
            with self.subTest(name):
                path = os.path.join(self.downloads(), landed[name])
                self.assertFalse(os.path.islink(path), names)
                self.assertEqual(self.read(landed[name]), content, shell.output())
        time.sleep(0.5)
        with open(victim) as f:
            self.assertEqual(f.read(), "victim's")
        self.assertEqual(os.readlink(os.path.join(self.downloads(), "planted.txt.wkdownload")),
                         victim)
        for name, content in planted.items():
            self.assertEqual(self.read(name), content)
        self.assertEqual(set(os.listdir(self.downloads())),
                         set(landed.values()) | set(planted) | {"planted.txt.wkdownload"},
                         "a private folder was left")

    def test_long_names_are_shortened_and_land_also_twice(self):
        cyrillic = "я" * 136 + ".txt"        # 276 bytes
        ascii_name = "a" * 251 + ".txt"       # 255 bytes
        self.serve("/files/cyrillic", attachment(cyrillic, b"cyrillic"))
        self.serve("/files/ascii", attachment(ascii_name, b"ascii"))
        shell, window = self.open_shell_on(page("start", download_links(
            ["/files/cyrillic", "/files/ascii", "/files/ascii"], 600)))
        wait_until(lambda: self.settled(lambda entries: len(entries) >= 3), 20)
        time.sleep(0.5)
        names = sorted(os.listdir(self.downloads()))
        self.assertEqual(len(names), 3, (names, shell.output()))
        for name in names:
            self.assertLessEqual(len(name.encode()), 243, name)
            self.assertTrue(name.endswith(".txt"), name)
        contents = sorted(self.read(n) for n in names)
        self.assertEqual(contents, [b"ascii", b"ascii", b"cyrillic"])
        self.assertTrue(any(n.startswith("я" * 100) for n in names), names)
        self.assertTrue(any(n.endswith(" (1).txt") and n.startswith("a" * 200) for n in names),
                        names)
        self.assertIsNone(wait_widget(self.desktop, LABEL, "Не удалось загрузить", timeout=1))

    def test_a_foreign_frame_cannot_download_unasked(self):
        for index in range(7):
            self.serve("/files/%d" % index, attachment("file%d.txt" % index, b"%d" % index))
        port = self.service.origin.rsplit(":", 1)[1]
        foreign = "http://localhost:%s" % port  # another origin than 127.0.0.1's
        # Five links' downloads and a navigation of the frame to an attachment.
        self.serve("/foreign", "<!doctype html><body>" + download_links(
            ["/files/%d" % i for i in range(5)]) +
            "<script>setTimeout(function () { location.href = '/files/5'; }, 2000);</script>")
        # The service's own frame navigates itself to an attachment, unasked.
        self.serve("/own", "<!doctype html><script>"
                   "setTimeout(function () { location.href = '/files/6'; }, 500);</script>")
        self.serve("/files/main", attachment("main.txt", b"main"))
        shell, window = self.open_shell_on(page(
            "start", "<iframe src='%s/foreign'></iframe><iframe src='/own'></iframe>" % foreign))

        self.assertIsNotNone(wait_widget(self.desktop, LABEL, REFUSED), shell.output())
        self.assertEqual(self.wait_files({"file6.txt"}), {"file6.txt"}, shell.output())
        time.sleep(2.5)  # the frame's own navigation to an attachment
        self.service.go_to("/files/main")
        self.assertEqual(self.wait_files({"file6.txt", "main.txt"}), {"file6.txt", "main.txt"})
        os.makedirs(SCREENSHOTS, exist_ok=True)
        self.desktop.screenshot(os.path.join(SCREENSHOTS, "download-frame-refused.png"))
        # Refused without a row of their own, and said once.
        for index in range(6):
            self.assertIsNone(wait_widget(self.desktop, LABEL, "file%d.txt" % index, timeout=0.5))

    def test_download_links_clicked_at_once_all_land(self):
        # As a file manager's "download the selected files" does it: one
        # link after another in the same task, some of the service, some
        # data: URLs named by the link; the engine would keep only the last.
        files = {"sel%d.txt" % i: b"file %d" % i for i in range(5)}
        for name, content in files.items():
            self.serve("/files/" + name, attachment(name, content))
        links = [["/files/" + name, ""] for name in files]
        links[2:2] = [["data:text/plain,inline%20one", "one.txt"],
                      ["data:text/plain,inline%20two", "two.txt"]]
        self.serve("/page/selected", page("selected", """<script>
setTimeout(function () {
  %s.forEach(function (link) {
    var a = document.createElement('a'); a.href = link[0]; a.setAttribute('download', link[1]);
    document.body.appendChild(a); a.click();
  });
  report('selected', {what: 'clicked'});
}, 300);
</script>""" % json.dumps(links)))
        shell, window = self.open_shell_on(page("start"))
        self.service.go_to("/page/selected")
        self.assertIsNotNone(self.service.wait_report("selected", "clicked"), shell.output())
        expected = set(files) | {"one.txt", "two.txt"}
        self.assertEqual(self.wait_files(expected), expected, shell.output())
        for name, content in files.items():
            self.assertEqual(self.read(name), content)
        self.assertEqual((self.read("one.txt"), self.read("two.txt")), (b"inline one", b"inline two"))
        # The page stays: none of its links took its place.
        self.assert_page_stays("selected", time.monotonic())

    def test_many_downloads_keep_the_window_and_the_state_file_as_they_were(self):
        count = 54
        for index in range(count):
            self.serve("/files/%d" % index, attachment("many%02d.txt" % index, b"%d" % index))
        self.serve("/page/many", page("many", download_links(
            ["/files/%d" % i for i in range(count)], 50)))
        shell, window = self.open_shell_on(page("start"))
        time.sleep(1)
        size = self.desktop.window_size(window)
        self.service.go_to("/page/many")
        # Generous: under the sanitizers and a full ctest -j the 54 take long.
        wait_until(lambda: self.settled(lambda entries: len(entries) >= count), 90)
        asked = [i for i in range(count) if self.service.requested("/files/%d" % i)]
        self.assertEqual(len(os.listdir(self.downloads())), count,
                         (sorted(os.listdir(self.downloads())), "asked for", asked,
                          shell.output()[-3000:]))
        self.assertIsNotNone(wait_widget(self.desktop, LABEL, "ещё %d" % (count - 3)),
                             shell.output())
        self.assertIsNotNone(wait_widget(self.desktop, LABEL, "Загружено: many53.txt"))
        self.assertIsNone(wait_widget(self.desktop, LABEL, "Загружено: many50.txt", timeout=0.5))
        os.makedirs(SCREENSHOTS, exist_ok=True)
        self.desktop.screenshot(os.path.join(SCREENSHOTS, "download-bar-many.png"))
        time.sleep(1)
        self.assertEqual(self.desktop.window_size(window), size)

        # Closing the latest row brings an older one back.
        self.assertTrue(click_widget(self.desktop, BUTTON, "Закрыть"))
        self.assertIsNotNone(wait_widget(self.desktop, LABEL, "ещё %d" % (count - 4)))
        self.desktop.open_files_with_recorder("inode/directory")
        self.assertTrue(click_widget(self.desktop, BUTTON, "Открыть папку загрузок"))
        self.assertTrue(self.desktop.wait_opened("file://" + urllib.parse.quote(self.downloads()))
                        or self.downloads() in self.desktop.opened(), self.desktop.opened())

        self.desktop.close_window(window)
        self.assertEqual(shell.wait(), 0)
        state_file = os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop",
                                  ".window-state.json")
        with open(state_file) as f:
            record = json.load(f)["main"]
        self.assertEqual((record["width"], record["height"]), size, record)


if __name__ == "__main__":
    unittest.main()
