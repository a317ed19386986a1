#!/usr/bin/env python3
"""Spelling under a Russian desktop (ru_RU.UTF-8, the Russian and English
dictionaries installed): a misspelled word typed into the page's text field,
Russian or English, gets a context menu that starts with its corrections,
in the word's own script, then the ignore and learn items, in Russian; a
correction chosen replaces the word."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ShellTestCase, page  # noqa: E402
from recovery_views import screenshot  # noqa: E402
from russian_desktop import click_node, russian_env, shell_nodes, wait_nodes  # noqa: E402

DICTIONARIES = ("/usr/share/hunspell/ru_RU.dic", "/usr/share/hunspell/en_US.dic")
MENU_ITEM_ROLES = ("menu item", "check menu item", "radio menu item")

# A text field over the whole page, in large type, that reports what it holds.
FIELD = """<textarea id="field" spellcheck="true"
 style="position:fixed;left:0;top:0;width:100%;height:100%;font-size:40px;margin:0;padding:8px">
</textarea>
<script>
setInterval(function () { report('field', {value: document.getElementById('field').value}); }, 200);
</script>"""


def menu_items(nodes):
    return [n for n in nodes if n["role"] in MENU_ITEM_ROLES]


@unittest.skipUnless(all(os.path.exists(d) for d in DICTIONARIES),
                     "needs hunspell-ru and hunspell-en-us")
class Spelling(ShellTestCase):
    def test_a_misspelled_words_menu_starts_with_its_corrections_in_russian(self):
        self.serve("/console/code", page("start", FIELD, head='<meta charset="utf-8">'))
        shell = self.start_shell(env=russian_env(self.desktop))
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        window = self.desktop.wait_for_window()
        self.desktop.click(window)
        self.desktop.run("xdotool", "type", "--delay", "40", "превет helo ")
        self.assertIsNotNone(self.service.wait_for(
            lambda r: r.route == "/report" and r.query.get("value") == "превет helo "),
            "the typing did not reach the field")

        # (where the word lies in the window, its correction, the script every
        # correction is in: another dictionary's stray letters are not offered)
        cases = [("превет", (40, 35), "привет", "^[а-яё]+$"),
                 ("helo", (190, 35), "hello", "^[A-Za-z]+$")]
        for word, (x, y), correction, script in cases:
            self.desktop.run("xdotool", "mousemove", "--window", str(window), str(x), str(y),
                             "click", "3")
            nodes = wait_nodes(self.desktop, lambda n: any(
                i["name"] == "Пропустить слово" for i in menu_items(n)))
            self.assertIsNotNone(nodes, "no spelling items for %r: %r" % (
                word, [i["name"] for i in menu_items(shell_nodes(self.desktop))]))
            names = [i["name"] for i in menu_items(nodes)]
            print("menu for %s: %s" % (word, names))
            ignore = names.index("Пропустить слово")
            self.assertGreater(ignore, 0, "no corrections before the ignore item: %r" % names)
            self.assertIn(correction, names[:ignore], names)
            for name in names[:ignore]:
                self.assertRegex(name, script, "a stray correction: %r" % names)
            self.assertEqual(names[ignore + 1], "Добавить в словарь", names)
            for name in names[ignore:]:
                self.assertRegex(name, "[А-Яа-яЁё]", "an item not in Russian: %r" % names)
            if word == "превет":
                screenshot(self.desktop, "spelling-menu")
                since = time.monotonic()
                click_node(self.desktop, next(i for i in menu_items(nodes)
                                              if i["name"] == correction))
                self.assertIsNotNone(self.service.wait_for(
                    lambda r: r.route == "/report" and r.query.get("value") == "привет helo ",
                    after=since), "the correction did not replace the word")
            else:
                self.desktop.run("xdotool", "key", "Escape")


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
