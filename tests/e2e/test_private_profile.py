"""The user's session is theirs alone to read: the shell's folders are 0700
and its files 0600, even where they were found open; the service's session
cookie is kept sealed under a key in the desktop's keyring (a stand-in
Secret Service on the test's bus, secret_service.py), and stands in clear in
no file of the temporary HOME but the engine's disk cache, inside the 0700
cache folder; without a keyring, or with a locked one, it is
kept in clear only in a 0600 file inside the 0700 folder, and the next save
after a keyring comes seals it. Either way the user is still signed in after
a restart; a key that no longer opens the cookies loses only them; and an
earlier version's cookies.sqlite is imported and removed."""

import base64
import glob
import json
import os
import signal
import sqlite3
import stat
import subprocess
import time
import unittest

from desktop_services import SYSTEM_PYTHON
from harness import ShellTestCase, page, standin, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
IDENTIFIER = "com.vexmor.desktop"
TOKEN = "S3CRET-TOKEN-4711"
KEY_LABEL = "Vexmor: ключ шифрования cookie"


class PrivateProfileTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.keyring_state = os.path.join(self.desktop.root, "keyring.json")
        self.keyring = None
        self.serve("/console/code", standin.signing_in(
            lambda signed_in: page("start", "<p>%s</p><script src='/script.js'></script>"
                                   "<script>report('cookies', {value: document.cookie})</script>" %
                                   ("in" if signed_in else "out")),
            "session", TOKEN))
        # A script the engine's disk cache keeps: once it is on disk, the
        # cache has written what it was going to keep of the visit.
        self.serve("/script.js", lambda handler: (
            200, {"Content-Type": "text/javascript", "Cache-Control": "max-age=3600"},
            "window.kept = 'CACHED-SCRIPT';"))
        home = self.desktop.home
        self.folders = {
            "data": os.path.join(home, ".local", "share", IDENTIFIER),
            "cache": os.path.join(home, ".cache", IDENTIFIER),
            "config": os.path.join(home, ".config", IDENTIFIER),
        }

    # -- the keyring ----------------------------------------------------------

    def start_keyring(self, *options):
        process = self.desktop._spawn(
            [SYSTEM_PYTHON, os.path.join(HERE, "secret_service.py"), self.keyring_state] +
            list(options), self.desktop.env(), stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True)
        self.assertEqual(process.stdout.readline().strip(), "ready", "no keyring")
        self.keyring = process

    def stop_keyring(self):
        os.kill(self.keyring.pid, signal.SIGTERM)
        self.keyring.wait(timeout=10)
        self.keyring = None

    def keyring_items(self):
        with open(self.keyring_state) as f:
            return list(json.load(f).values())

    # -- the shell --------------------------------------------------------------

    def visit(self, until_cached=False):
        """Starts the shell, waits for the start page (and with
        `until_cached`, for the disk cache to keep its script), ends the
        shell as a logout does; returns whether it came signed in and its
        output."""
        since = time.monotonic()
        shell = self.start_shell(env=self.desktop.env(G_MESSAGES_DEBUG="vexmor"))
        request = self.service.wait_for(lambda r: r.route == "/console/code", after=since)
        self.assertIsNotNone(request, shell.output())
        self.assertIsNotNone(self.service.wait_report("start", "marker", after=since),
                             shell.output())
        self.desktop.wait_for_window()
        if until_cached:
            self.assertTrue(wait_until(lambda: self.files_holding("CACHED-SCRIPT", in_cache=True)),
                            "the disk cache kept nothing")
        os.kill(shell.pid, signal.SIGTERM)
        self.assertEqual(shell.wait(), 0, shell.output())
        return "session=" + TOKEN in request.headers.get("Cookie", ""), shell.output()

    # -- the files ------------------------------------------------------------

    def engine_cache(self):
        return os.path.join(self.folders["cache"], "WebKitCache")

    def files_holding(self, text, in_cache=False):
        """The files under HOME holding `text`: outside the engine's disk
        cache, or (`in_cache`) inside it."""
        found = []
        for folder, _, names in os.walk(self.engine_cache() if in_cache else self.desktop.home):
            if not in_cache and (folder + os.sep).startswith(self.engine_cache() + os.sep):
                continue
            for name in names:
                path = os.path.join(folder, name)
                if os.path.isfile(path) and not os.path.islink(path):
                    with open(path, "rb") as f:
                        if text.encode() in f.read():
                            found.append(path)
        return found

    def mode(self, path):
        return stat.S_IMODE(os.lstat(path).st_mode)

    def assert_private(self):
        for name, folder in self.folders.items():
            self.assertEqual(oct(self.mode(folder)), oct(0o700), name)
        for path in (self.cookie_file("sealed"), self.cookie_file("clear"),
                     os.path.join(self.folders["config"], "settings.json"),
                     os.path.join(self.folders["config"], ".window-state.json")):
            if os.path.exists(path):
                self.assertEqual(oct(self.mode(path)), oct(0o600), path)

    def assert_token_only_in_private_files(self):
        """Every file holding the token is 0600 inside a 0700 folder of the
        shell's own; the engine's disk cache records keep the engine's
        modes, inside the 0700 cache folder."""
        for path in self.files_holding(TOKEN):
            self.assertEqual(oct(self.mode(path)), oct(0o600), path)
            self.assertTrue(any(path.startswith(folder + os.sep) for folder in self.folders.values()),
                            path)
        for path in self.files_holding(TOKEN, in_cache=True):
            self.assertTrue(path.startswith(self.folders["cache"] + os.sep), path)

    def cookie_file(self, form):
        return os.path.join(self.folders["data"], "cookies." + form)

    def open_folders_first(self):
        for folder in self.folders.values():
            os.makedirs(folder, exist_ok=True)
            os.chmod(folder, 0o755)

    # -- the tests -------------------------------------------------------------

    def test_with_a_keyring_the_token_is_in_no_file_and_the_user_stays_signed_in(self):
        self.open_folders_first()
        self.start_keyring()
        signed_in, output = self.visit(until_cached=True)
        self.assertFalse(signed_in)
        self.assertEqual(self.files_holding(TOKEN), [])
        # The engine's disk cache keeps the answer's headers, Set-Cookie
        # included, and cannot be told to leave them out; its folder is the
        # user's alone.
        self.assertNotEqual(self.files_holding(TOKEN, in_cache=True), [])
        self.assert_token_only_in_private_files()
        self.assertTrue(os.path.exists(self.cookie_file("sealed")), output)
        self.assertFalse(os.path.exists(self.cookie_file("clear")))
        self.assertEqual([item["label"] for item in self.keyring_items()], [KEY_LABEL])
        self.assertEqual(glob.glob(os.path.join(self.desktop.home, "**", "cookies.sqlite*"),
                                   recursive=True), [])
        self.assert_private()

        since = time.monotonic()
        signed_in, output = self.visit()
        self.assertTrue(signed_in, output)
        self.assertEqual(self.files_holding(TOKEN), [])
        self.assertEqual(len(self.keyring_items()), 1)
        # Restored as they were set: the session cookie still HttpOnly, the
        # other one still readable by the page.
        seen = self.service.wait_report("start", "cookies", after=since)
        self.assertIsNotNone(seen)
        self.assertIn("visits=", seen.query["value"])
        self.assertNotIn("session=", seen.query["value"])

    def test_without_an_open_keyring_the_token_is_kept_privately_and_sealed_once_one_comes(self):
        for keyring in ("none", "locked"):
            with self.subTest(keyring=keyring):
                self.reset_profile()
                self.open_folders_first()
                if keyring == "locked":
                    self.start_keyring("--locked")
                signed_in, output = self.visit()
                self.assertFalse(signed_in)
                self.assertIn("cookies: kept in clear", output)
                # Never asked to unlock, so the user is never prompted.
                self.assertFalse(os.path.exists(self.keyring_state + ".unlock-asked"))
                self.assertEqual(self.files_holding(TOKEN), [self.cookie_file("clear")])
                self.assert_token_only_in_private_files()
                self.assert_private()

                signed_in, output = self.visit()
                self.assertTrue(signed_in, output)

                # The keyring comes (or is unlocked): the next save seals.
                if self.keyring:
                    self.stop_keyring()
                self.start_keyring()
                signed_in, output = self.visit()
                self.assertTrue(signed_in, output)
                self.assertEqual(self.files_holding(TOKEN), [])
                self.assertTrue(os.path.exists(self.cookie_file("sealed")), output)
                self.assertFalse(os.path.exists(self.cookie_file("clear")), output)
                self.stop_keyring()

    def reset_profile(self):
        for folder in self.folders.values():
            subprocess.run(["rm", "-rf", folder], check=True)
        if os.path.exists(self.keyring_state):
            os.unlink(self.keyring_state)

    def test_a_key_that_does_not_open_the_cookies_loses_only_them(self):
        # The keyring was reset: its item holds another key, or it has none.
        def replace_key(items):
            for item in items.values():
                item["secret"] = base64.b64encode(os.urandom(32)).decode()
            return items

        for reset, change in (("key replaced", replace_key), ("item removed", lambda items: {})):
            with self.subTest(reset):
                self.reset_profile()
                self.start_keyring()
                os.makedirs(self.folders["config"])
                preferences = os.path.join(self.folders["config"], "settings.json")
                with open(preferences, "w") as f:
                    f.write('{"zoom": 1.25}')
                self.visit()
                self.stop_keyring()
                with open(self.keyring_state) as f:
                    items = change(json.load(f))
                with open(self.keyring_state, "w") as f:
                    json.dump(items, f)
                self.start_keyring()

                signed_in, output = self.visit()
                self.assertFalse(signed_in, output)
                aside = glob.glob(self.cookie_file("sealed") + ".unusable-wrong-key-*")
                self.assertEqual(len(aside), 1, os.listdir(self.folders["data"]))
                with open(preferences) as f:
                    self.assertEqual(json.load(f)["zoom"], 1.25)
                # The new sign-in is sealed under the key the keyring holds now.
                signed_in, output = self.visit()
                self.assertTrue(signed_in, output)
                self.assertEqual(len(self.keyring_items()), 1)
                self.stop_keyring()

    def test_a_keyring_that_never_answers_holds_the_first_load_only_briefly(self):
        self.start_keyring()
        self.visit()
        self.stop_keyring()
        self.start_keyring("--silent")
        since = time.monotonic()
        signed_in, output = self.visit()
        # The wait is bounded well below the bus's 25 s; the sealed cookies
        # are kept for a keyring that answers.
        self.assertLess(self.service.requested("/console/code")[-1].time - since, 10, output)
        self.assertFalse(signed_in, output)
        self.assertIn("no answer from the keyring yet", output)
        self.stop_keyring()
        self.start_keyring()
        signed_in, output = self.visit()
        self.assertTrue(signed_in, output)

    def test_an_earlier_profile_is_imported_signed_in_and_its_jar_removed(self):
        os.makedirs(self.folders["data"])
        os.chmod(self.folders["data"], 0o755)
        jar = os.path.join(self.folders["data"], "cookies.sqlite")
        # The engine's jar as earlier versions left it (libsoup's table).
        with sqlite3.connect(jar) as db:
            db.execute("CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, "
                       "host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, "
                       "isSecure INTEGER, isHttpOnly INTEGER, sameSite INTEGER)")
            db.execute("INSERT INTO moz_cookies (name, value, host, path, expiry, lastAccessed, "
                       "isSecure, isHttpOnly, sameSite) VALUES (?, ?, ?, ?, ?, ?, 0, 1, 1)",
                       ("session", TOKEN, "127.0.0.1", "/", int(time.time()) + 86400,
                        int(time.time())))
        os.chmod(jar, 0o644)
        self.start_keyring()

        signed_in, output = self.visit()
        self.assertTrue(signed_in, output)
        self.assertEqual(glob.glob(jar + "*"), [])
        self.assertEqual(self.files_holding(TOKEN), [])
        self.assert_private()
        signed_in, output = self.visit()
        self.assertTrue(signed_in, output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
