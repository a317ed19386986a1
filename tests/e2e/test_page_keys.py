"""The shell's keys on the page: the keys typed right after the start reach
the page; reload, history, zoom, find and print work on a page that does not
handle those keys; a page that calls preventDefault() keeps every one of
them, closing the window and full screen included, and the shell does
nothing. (Closing and full screen on a page that leaves the keys alone are
shown with the window state, in test_window_state.py.) On a Russian layout
the shortcuts reach the page with the US layout's key codes, the shell's own
keys go by the key's place, and typed text (AltGr's letters too) stays the
layout's."""

import json
import os
import time
import unittest

from desktop_services import wait_widget
from harness import ShellTestCase, page, wait_until
from xkb_keyboard import XkbKeyboard

FIND_FIELD = "Найти на странице"  # the find bar's field, as assistive tools name it

# Reports every key the page sees (its key, code and keyCode), its CSS pixel
# width and height whenever they change,
# each time it is shown (also from the back/forward cache), and the selected
# text (the find bar's current match is selected). It calls preventDefault()
# on the keys and wheel turns for which `prevent` holds.
KEYS_SCRIPT = """<script>
  function prevent(e) { return %s; }
  document.addEventListener('keydown', function (e) {
    if (prevent(e)) e.preventDefault();
    // Timed: the reports are requests of their own, which may arrive out of
    // order; the time goes on across the page's loads.
    report('key', {key: e.key, code: e.code, keyCode: e.keyCode,
                   t: performance.timeOrigin + performance.now()});
  });
  document.addEventListener('wheel', function (e) {
    if (prevent(e)) e.preventDefault();
    report('wheel', {ctrl: e.ctrlKey ? 1 : 0});
  }, {passive: false});
  function width() {
    report('width', {value: window.innerWidth, height: window.innerHeight});
  }
  addEventListener('resize', width);
  addEventListener('pageshow', function () { report('shown'); width(); });
  document.addEventListener('selectionchange', function () {
    var s = getSelection();
    report('selection', {text: s.toString(), offset: s.anchorOffset});
  });
</script>"""

MODIFIERS = {"Control", "Shift", "Alt", "AltGraph", "Meta"}
TEXT = "apple banana apple cherry apple"


# A page's own shortcuts read as many applications read them: Ctrl and the
# keyCode (P, F, E, A, Z).
SHORTCUTS_BY_KEY_CODE = "e.ctrlKey && [80, 70, 69, 65, 90].indexOf(e.keyCode) >= 0"


def keys_page(name, prevent=False):
    """`prevent`: True for every key, or a script expression on the event e."""
    condition = {True: "true", False: "false"}.get(prevent, prevent)
    return page(name, body="<p style='font-size:20px'>%s</p>" % TEXT,
                head=KEYS_SCRIPT % condition)


def field_page(name):
    """A page with a focused text field that reports its text as it changes."""
    return page(name, body="<input autofocus>", head="""<script>
  document.addEventListener('input', function (e) { report('value', {text: e.target.value}); });
</script>""")


def screenshot_path(name):
    folder = os.path.join(os.environ.get("VEXMOR_BUILD_DIR", "."), "screenshots")
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, name)


class PageKeysCase(ShellTestCase):
    def press(self, *keys):
        for key in keys:
            self.desktop.run("xdotool", "key", "--clearmodifiers", key)

    def type(self, text):
        self.desktop.run("xdotool", "type", "--delay", "40", text)

    def ctrl_wheel(self, button):
        self.desktop.run("xdotool", "keydown", "ctrl")
        self.desktop.run("xdotool", "click", str(button))
        self.desktop.run("xdotool", "keyup", "ctrl")

    def reports(self, name, what, since=0.0):
        return [r for r in self.service.requested("/report")
                if r.query.get("page") == name and r.query.get("what") == what and r.time >= since]

    def wait_reports(self, name, what, predicate, since=0.0, timeout=10):
        """The page's reports of `what` since `since`, once `predicate` holds
        for them (or the timeout passed)."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.reports(name, what, since)
            if predicate(found) or time.monotonic() > deadline:
                return found
            time.sleep(0.05)

    def keys_seen(self, name, since, count):
        """The keys the page saw since `since`, modifiers left out."""
        return [key for key, code, key_code in self.key_events_seen(name, since, count)]

    def key_events_seen(self, name, since, count):
        """(key, code, keyCode) of the keys the page saw since `since`, in the
        order it saw them, modifiers left out."""
        def keys(reports):
            typed = sorted(reports, key=lambda r: float(r.query["t"]))
            return [(r.query["key"], r.query["code"], int(r.query["keyCode"])) for r in typed
                    if r.query["key"] not in MODIFIERS]
        return keys(self.wait_reports(name, "key", lambda r: len(keys(r)) >= count, since))

    def width(self, name):
        widths = self.reports(name, "width")
        return int(widths[-1].query["value"]) if widths else None

    def wait_width(self, name, expected, timeout=10, delta=0):
        """The page's last reported width once it is within `delta` of
        `expected` (a zoomed width is rounded either way), or at `timeout`."""
        def near():
            width = self.width(name)
            return width is not None and abs(width - expected) <= delta

        wait_until(near, timeout)
        return self.width(name)

    def preferences_file(self):
        return os.path.join(self.desktop.xdg["XDG_CONFIG_HOME"], "com.vexmor.desktop",
                            "settings.json")

    def kept_zoom(self):
        try:
            with open(self.preferences_file()) as f:
                return json.load(f)["zoom"]
        except (OSError, ValueError, KeyError):
            return None

    def wait_kept_zoom(self, expected, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.kept_zoom() != expected:
            time.sleep(0.05)
        return self.kept_zoom()

    def other_windows(self, window):
        return [line for line in self.desktop.all_client_windows()
                if int(line.split()[0], 16) != window]


class PageKeysTest(PageKeysCase):
    def test_keys_typed_right_after_the_start_and_after_a_second_start_reach_the_page(self):
        shell, window = self.open_shell_on(keys_page("start"))
        since = time.monotonic()
        self.type("hello")
        self.assertEqual(self.keys_seen("start", since, 5), list("hello"), shell.output())

        # The keys are in the find bar's entry; a second start brings the
        # window back with them in the page.
        self.press("ctrl+f")
        self.assertIsNotNone(wait_widget(self.desktop, "text", FIND_FIELD), "no find bar")
        self.desktop.minimise(window)
        second = self.start_shell()
        self.assertEqual(second.wait(timeout=10), 0, second.output())
        self.desktop.wait_ready(window)
        since = time.monotonic()
        self.type("back")
        self.assertEqual(self.keys_seen("start", since, 4), list("back"))

    def test_reload_keys_load_the_page_again(self):
        shell, window = self.open_shell_on(keys_page("start"))
        cases = [
            # keys, whether the cache is bypassed
            ("F5", False),
            ("ctrl+r", False),
            ("shift+F5", True),
            ("ctrl+shift+r", True),
        ]
        for keys, bypass in cases:
            with self.subTest(keys):
                since = time.monotonic()
                self.press(keys)
                load = self.service.wait_for(lambda r: r.route == "/console/code", after=since)
                self.assertIsNotNone(load, shell.output())
                self.assertIsNotNone(self.service.wait_report("start", "marker", after=since))
                cache_control = load.headers.get("Cache-Control", "")
                self.assertEqual("no-cache" in cache_control, bypass, load.headers)

    def test_history_keys_and_mouse_buttons_move_through_the_history(self):
        shell, window = self.open_shell_on(keys_page("start"))
        self.show_page("second", keys_page("second"))
        cases = [
            # why, what is done, the page shown after it
            ("Alt+Left goes back", lambda: self.press("alt+Left"), "start"),
            ("Alt+Right goes forward", lambda: self.press("alt+Right"), "second"),
            ("the back button", lambda: self.desktop.click(window, button=8), "start"),
            ("the forward button", lambda: self.desktop.click(window, button=9), "second"),
        ]
        for why, act, shown in cases:
            with self.subTest(why):
                since = time.monotonic()
                act()
                self.assertTrue(self.wait_reports(shown, "shown", bool, since), why + shell.output())

    def test_zoom_keys_and_ctrl_wheel_change_the_css_width_and_the_zoom_survives_a_restart(self):
        shell, window = self.open_shell_on(keys_page("start"))
        self.assertEqual(self.wait_width("start", 1280), 1280)
        cases = [
            # why, what is done, the page's width in CSS pixels after it (1280 / zoom)
            ("Ctrl+= zooms to 110%", lambda: self.press("ctrl+equal"), 1164),
            ("Ctrl++ zooms to 125%", lambda: self.press("ctrl+plus"), 1024),
            ("keypad plus zooms to 150%", lambda: self.press("ctrl+KP_Add"), 853),
            ("Ctrl+- zooms back to 125%", lambda: self.press("ctrl+minus"), 1024),
            ("Ctrl+0 goes back to 100%", lambda: self.press("ctrl+0"), 1280),
            ("Ctrl+wheel up zooms in", lambda: self.ctrl_wheel(4), 1164),
            ("Ctrl+wheel down zooms out", lambda: self.ctrl_wheel(5), 1280),
            ("Ctrl+- below 100%", lambda: self.press("ctrl+minus", "ctrl+minus"), 1600),
        ]
        for why, act, width in cases:
            with self.subTest(why):
                act()
                self.assertAlmostEqual(self.wait_width("start", width, delta=1), width, delta=1)
        # Written once the steps have paused.
        self.assertEqual(self.wait_kept_zoom(0.8), 0.8)

        self.desktop.close_window(window)
        self.assertEqual(shell.wait(), 0, shell.output())
        state = os.path.join(os.path.dirname(self.preferences_file()), ".window-state.json")
        with open(state) as f:
            self.assertEqual(list(json.load(f)), ["main"], "the state file keeps its own format")
        since = time.monotonic()
        restarted = self.start_shell()
        self.assertIsNotNone(self.service.wait_report("start", "marker", after=since),
                             restarted.output())
        widths = self.wait_reports("start", "width", bool, since)
        self.assertAlmostEqual(int(widths[-1].query["value"]), 1600, delta=1)

    def test_find_bar_finds_moves_counts_and_closes(self):
        shell, window = self.open_shell_on(keys_page("start"))
        self.press("ctrl+f")
        # Typed once the bar shows, as a person would.
        self.assertIsNotNone(wait_widget(self.desktop, "text", FIND_FIELD), "no find bar")
        since = time.monotonic()
        self.type("apple")
        offsets = []

        def current_match(count):
            found = self.wait_reports("start", "selection",
                                      lambda r: len([s for s in r if s.query.get("text")]) >= count,
                                      since)
            matches = [s for s in found if s.query.get("text")]
            self.assertEqual(matches[-1].query["text"], "apple")
            return int(matches[-1].query["offset"])

        offsets.append(current_match(1))
        for keys in ["F3", "F3", "shift+F3", "Return", "shift+Return", "F3", "F3"]:
            self.press(keys)
            offsets.append(current_match(len(offsets) + 1))
        # The three matches start at 0, 13 and 26, and the search wraps around.
        self.assertEqual(offsets, [0, 13, 26, 13, 26, 13, 26, 0])
        self.assertEqual(self.reports("start", "key", since), [],
                         "the keys went to the find bar, not the page")
        self.assertIsNotNone(wait_widget(self.desktop, "label", "Совпадений: 3"), "the count")
        self.desktop.screenshot(screenshot_path("find-bar.png"))

        self.press("Escape")
        since = time.monotonic()
        self.type("z")
        self.assertEqual(self.keys_seen("start", since, 1), ["z"], "closed, the keys are the page's")

    def test_ctrl_p_opens_the_print_dialog(self):
        shell, window = self.open_shell_on(keys_page("start"))
        self.press("ctrl+p")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not self.other_windows(window):
            time.sleep(0.1)
        dialogs = self.other_windows(window)
        self.assertEqual(len(dialogs), 1, self.desktop.all_client_windows())
        self.assertIn("Print", dialogs[0])
        self.press("Escape")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.other_windows(window):
            time.sleep(0.1)
        self.assertEqual(self.other_windows(window), [])


class PageFirstTest(PageKeysCase):
    def test_a_page_that_prevents_the_keys_keeps_every_one(self):
        shell, window = self.open_shell_on(keys_page("start"))
        self.show_page("prevent", keys_page("prevent", prevent=True))
        self.assertEqual(self.wait_width("prevent", 1280), 1280)
        # Its own showing reported first: a later one would be a history move.
        self.assertTrue(self.wait_reports("prevent", "shown", bool))
        loads = len(self.service.requested("/page/prevent"))
        cases = [
            # keys, the key the page sees
            ("F5", "F5"), ("ctrl+r", "r"), ("shift+F5", "F5"), ("ctrl+shift+r", "R"),
            ("alt+Left", "ArrowLeft"), ("alt+Right", "ArrowRight"),
            ("ctrl+equal", "="), ("ctrl+minus", "-"), ("ctrl+0", "0"),
            ("ctrl+f", "f"), ("F3", "F3"), ("ctrl+p", "p"),
            ("ctrl+w", "w"), ("ctrl+q", "q"), ("F11", "F11"),
        ]
        since = time.monotonic()
        for keys, seen in cases:
            with self.subTest(keys):
                before = time.monotonic()
                self.press(keys)
                self.assertEqual(self.keys_seen("prevent", before, 1), [seen])
        self.ctrl_wheel(4)
        self.assertTrue(self.wait_reports("prevent", "wheel", bool, since))
        # Typed now, the keys still reach the page: no find bar took them.
        before = time.monotonic()
        self.type("q")
        self.assertEqual(self.keys_seen("prevent", before, 1), ["q"])

        time.sleep(1)
        self.assert_page_stays("prevent", since)
        self.assertEqual(len(self.service.requested("/page/prevent")), loads, "no reload")
        self.assertEqual(self.reports("prevent", "shown", since), [], "no history move")
        self.assertEqual(self.width("prevent"), 1280, "no zoom")
        self.assertFalse(os.path.exists(self.preferences_file()), "nothing to keep")
        self.assertEqual(self.other_windows(window), [], "no print dialog")
        self.assertIsNone(shell.process.poll(), "the window stays open")
        self.assertNotIn("_NET_WM_STATE_FULLSCREEN", self.desktop.window_state(window))


class KeyboardLayoutCase(PageKeysCase):
    """The display's keyboard with `layouts` and the group `group` locked,
    keys pressed through it by their places (xkb_keyboard.py)."""

    layouts = None
    variant = ""
    group = 0

    def setUp(self):
        super().setUp()
        self.desktop.run("setxkbmap", "-layout", self.layouts, "-variant", self.variant)
        self.assertIn("layout:     %s" % self.layouts, self.desktop.run("setxkbmap", "-query"))
        self.keyboard = XkbKeyboard(self.desktop.display)
        self.addCleanup(self.keyboard.close)
        self.keyboard.lock_group(self.group)

    def press(self, *keys):
        for key in keys:
            self.keyboard.press(key)


class RussianGroupTest(KeyboardLayoutCase):
    """US and Russian layouts, the Russian one in use."""

    layouts = "us,ru"
    group = 1

    def test_a_page_that_takes_its_shortcuts_by_key_code_gets_them_and_the_shell_does_nothing(self):
        shell, window = self.open_shell_on(keys_page("start", prevent=SHORTCUTS_BY_KEY_CODE))
        self.assertEqual(self.wait_width("start", 1280), 1280)
        cases = [
            # keys in their US places, what the page sees (key, code, keyCode)
            ("ctrl+shift+p", ("P", "KeyP", 80)),
            ("ctrl+f", ("f", "KeyF", 70)),
            ("ctrl+e", ("e", "KeyE", 69)),
            ("ctrl+p", ("p", "KeyP", 80)),
            ("ctrl+a", ("a", "KeyA", 65)),
            ("ctrl+z", ("z", "KeyZ", 90)),
        ]
        since = time.monotonic()
        for keys, seen in cases:
            with self.subTest(keys):
                before = time.monotonic()
                self.press(keys)
                self.assertEqual(self.key_events_seen("start", before, 1), [seen])
        # Each key came to the page, none to a find bar or a print dialog
        # opened by the one before; and the Russian group was the one typed on.
        before = time.monotonic()
        self.press("q")
        self.assertEqual(self.keys_seen("start", before, 1), ["й"])

        self.assertEqual(self.reports("start", "width", since), [], "no find bar took space")
        self.assertEqual(self.other_windows(window), [], "no print dialog")
        self.assertIsNone(shell.process.poll(), "the window stays open")

    def test_the_shell_finds_on_a_page_that_leaves_ctrl_f(self):
        shell, window = self.open_shell_on(keys_page("start"))
        self.assertEqual(self.wait_width("start", 1280), 1280)
        height = int(self.reports("start", "width")[-1].query["height"])
        since = time.monotonic()
        self.press("ctrl+f")
        self.assertEqual(self.key_events_seen("start", since, 1), [("f", "KeyF", 70)])
        shrunk = self.wait_reports("start", "width", bool, since)
        self.assertTrue(shrunk, "the find bar never showed")
        self.assertLess(int(shrunk[-1].query["height"]), height, "the find bar took its place")
        # What is typed now is the bar's, in Cyrillic, and found nowhere.
        self.keyboard.type("ghbdtn")
        self.assertIsNotNone(wait_widget(self.desktop, "label", "Не найдено"))
        self.desktop.screenshot(screenshot_path("find-bar-russian-group.png"))

    def test_typing_in_a_field_types_cyrillic(self):
        shell, window = self.open_shell_on(field_page("start"))
        since = time.monotonic()
        self.keyboard.type("ghbdtn")
        # Each report is a request of its own, which may overtake another.
        typed = self.wait_reports("start", "value",
                                  lambda r: any(x.query["text"] == "привет" for x in r), since)
        texts = [r.query["text"] for r in typed]
        self.assertIn("привет", texts, shell.output())


class RussianOnlyLayoutTest(KeyboardLayoutCase):
    """A layout with no Latin group at all: the shell's keys go by their
    places."""

    layouts = "ru"

    def test_ctrl_r_reloads_and_ctrl_w_closes(self):
        shell, window = self.open_shell_on(keys_page("start"))
        since = time.monotonic()
        self.press("ctrl+r")
        self.assertIsNotNone(
            self.service.wait_for(lambda r: r.route == "/console/code", after=since), "no reload")
        self.assertIsNotNone(self.service.wait_report("start", "marker", after=since))
        self.press("ctrl+w")
        self.assertEqual(shell.wait(), 0, shell.output())


class AltGrLayoutTest(KeyboardLayoutCase):
    """A Cyrillic layout whose AltGr gives other letters (Ukrainian for
    macOS: AltGr with the S key gives ы, the S key alone и)."""

    layouts = "ua"
    variant = "macOS"

    def test_a_letter_chosen_with_altgr_stays_the_layouts(self):
        shell, window = self.open_shell_on(keys_page("start"))
        cases = [
            # keys in their US places, what the page sees (key, code, keyCode)
            ("ctrl+s", ("s", "KeyS", 83)),
            ("ctrl+altgr+s", ("ы", "KeyS", 0)),
            ("altgr+s", ("ы", "KeyS", 0)),
        ]
        for keys, seen in cases:
            with self.subTest(keys):
                before = time.monotonic()
                self.press(keys)
                self.assertEqual(self.key_events_seen("start", before, 1), [seen])

        self.show_page("field", field_page("field"))
        since = time.monotonic()
        self.keyboard.type(["altgr+s", "s"])
        typed = self.wait_reports("field", "value", lambda r: len(r) >= 2, since)
        # Each report is a request of its own, which may overtake another.
        self.assertEqual(sorted((r.query["text"] for r in typed), key=len), ["ы", "ыи"])


if __name__ == "__main__":
    unittest.main()
