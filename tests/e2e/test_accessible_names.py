#!/usr/bin/env python3
"""Every control of the shell, read from the accessibility tree as assistive
tools read it under a Russian desktop (ru_RU.UTF-8): the find bar, a
download's row, the permission prompt, the page's dialog, the sign-in
dialog, the context menus on the page, a link, an image and a text field,
the bar of a page that does not answer. None is unnamed, none is named in
English, and the engine's menu items are the shell's Russian words under
any locale. The page's own content is the page's, and is not looked at."""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ShellTestCase, page  # noqa: E402
from recovery_views import screenshot  # noqa: E402
from russian_desktop import click_node, has, node, russian_env, shell_nodes, wait_nodes  # noqa: E402

CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "text", "password text",
    "entry", "menu item", "check menu item", "radio menu item", "combo box", "spin button",
    "slider", "link",
}
CYRILLIC = re.compile("[А-Яа-яЁё]")
LATIN_WORD = re.compile("[A-Za-z]{2,}")

PIXEL = ("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
         "DwAEhQGAhKmMIQAAAABJRU5ErkJggg==")

# A link, an image and a text field on the left; the page itself on the
# right. Keys outside the field ask for a permission, open the page's prompt,
# or keep the page busy for 12 s.
HUB = """<a id="link" href="/page/elsewhere"
 style="position:fixed;left:0;top:0;width:300px;height:100px;display:block">ссылка</a>
<img alt="точка" src="%s" style="position:fixed;left:0;top:120px;width:100px;height:100px">
<textarea style="position:fixed;left:0;top:240px;width:300px;height:100px"></textarea>
<p style="position:fixed;left:400px;top:0">kiwi</p>
<script>
document.querySelector('textarea').addEventListener('input', function (e) {
  report('field', {value: e.target.value});
});
document.addEventListener('keydown', function (e) {
  if (document.activeElement.tagName === 'TEXTAREA') return;
  if (e.key === 'n') Notification.requestPermission();
  if (e.key === 'p') prompt('Имя файла', 'draft.txt');
  if (e.key === 'l') { var until = Date.now() + 12000; while (Date.now() < until) {} }
});
</script>""" % PIXEL


def unnamed_or_english(nodes):
    return [(n["role"], n["name"]) for n in nodes if n["role"] in CONTROL_ROLES and
            (not CYRILLIC.search(n["name"]) or LATIN_WORD.search(n["name"]))]


class AccessibleNames(ShellTestCase):
    def key(self, *keys):
        self.desktop.run("xdotool", "key", *keys)

    def right_click(self, x, y):
        self.desktop.run("xdotool", "mousemove", "--window", str(self.window), str(x), str(y),
                         "click", "3")

    def test_every_control_of_the_shell_has_a_russian_name(self):
        self.serve("/files/notes.txt", lambda _: (200, {
            "Content-Type": "application/octet-stream",
            "Content-Disposition": 'attachment; filename="notes.txt"'}, b"notes\n"))
        self.serve("/page/sign-in", lambda _: (401, {
            "Content-Type": "text/html; charset=utf-8",
            "WWW-Authenticate": 'Basic realm="Vexmor"'}, page("refused")))
        self.serve("/console/code", page("start"))
        shell = self.start_shell(env=russian_env(self.desktop))
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        self.window = self.desktop.wait_for_window()
        # A second page, so that the menu offers to go back.
        self.show_page("hub", page("hub", HUB, head='<meta charset="utf-8">'))
        self.desktop.click(self.window)

        def find_bar(shown):
            self.key("ctrl+f")
            # Typed once the bar's field has the keyboard, as a person sees it.
            field = wait_nodes(self.desktop, lambda n: any(
                f["focused"] for f in n if (f["role"], f["name"]) == ("text", "Найти на странице")))
            self.assertIsNotNone(field, "the find bar's field never had the keyboard")
            # A word of the US layout: xdotool types another letter by
            # remapping a key for it, which a loaded shell may read unmapped.
            self.desktop.run("xdotool", "type", "--delay", "30", "kiwi")

        def close_find_bar(nodes):
            click_node(self.desktop, node(nodes, "push button", "Закрыть поиск"))
            self.desktop.click(self.window, 1)  # the keys go to the page again

        def download(shown):
            self.service.go_to("/files/notes.txt")

        def escape():
            self.key("Escape")

        def deny(nodes):
            click_node(self.desktop, node(nodes, "push button", "Запретить"))

        def sign_in(shown):
            self.service.go_to("/page/sign-in")

        def open_control_characters(shown):
            click_node(self.desktop, node(shown, "menu", "Вставить управляющий символ Юникода"))

        def insert_a_mark(nodes):
            since = time.monotonic()
            click_node(self.desktop, node(nodes, "menu item", "Метка письма слева направо"))
            self.assertIsNotNone(self.service.wait_for(
                lambda r: r.route == "/report" and r.query.get("value") == "\u200e", after=since),
                "the mark did not reach the text field")

        # (what is shown, how (given what the last one showed), a control it
        # must show, how it is put away)
        states = [
            ("the find bar", find_bar, ("label", "Совпадений: 1"), close_find_bar),
            ("a download's row", download, ("push button", "Открыть"), None),
            ("the permission prompt", lambda _: self.key("n"), ("push button", "Разрешить"), deny),
            ("the page's prompt", lambda _: self.key("p"), ("text", "Ответ"),
             lambda n: escape()),
            ("the menu on the page", lambda _: self.right_click(700, 300), ("menu item", "Назад"),
             lambda n: escape()),
            ("the menu on a link", lambda _: self.right_click(50, 50),
             ("menu item", "Копировать адрес ссылки"), lambda n: escape()),
            ("the menu on an image", lambda _: self.right_click(50, 170),
             ("menu item", "Копировать изображение"), lambda n: escape()),
            ("the menu in a text field", lambda _: self.right_click(50, 290),
             ("menu item", "Вставить"), None),
            ("its control characters", open_control_characters,
             ("menu item", "Метка письма слева направо"), insert_a_mark),
            ("the bar of a page that does not answer",
             lambda _: (self.desktop.click(self.window, 1), self.key("l", "x")),
             ("push button", "Подождать"), None),
            ("the sign-in dialog", sign_in, ("password text", "Пароль"), lambda n: escape()),
        ]
        checked = set()
        nodes = None
        for what, show, (role, name), put_away in states:
            show(nodes)
            nodes = wait_nodes(self.desktop, lambda n: has(n, role, name), timeout=30)
            if nodes is None:
                screenshot(self.desktop, "accessible-names-missing")
            self.assertIsNotNone(nodes, "%s was not shown: %r %s" % (
                what, shell_nodes(self.desktop), shell.output()[-2000:]))
            if what == "the find bar":
                screenshot(self.desktop, "find-bar")
            controls = [(n["role"], n["name"]) for n in nodes if n["role"] in CONTROL_ROLES]
            print("%s: %s" % (what, controls))
            self.assertEqual(unnamed_or_english(nodes), [], what)
            checked.update(controls)
            if put_away:
                put_away(nodes)
                self.assertIsNotNone(
                    wait_nodes(self.desktop, lambda n: not has(n, role, name)),
                    "%s stayed" % what)
        for control in (("text", "Найти на странице"),
                        ("push button", "Предыдущее совпадение"),
                        ("push button", "Следующее совпадение"),
                        ("push button", "Закрыть поиск"),
                        ("menu item", "Обновить"),
                        ("text", "Имя пользователя")):
            self.assertIn(control, checked)

    def test_the_engines_items_are_the_shells_words_under_any_locale(self):
        # Under C.UTF-8 the engine's catalogue gives English: the menus are
        # Russian all the same.
        self.serve("/console/code", page("start"))
        shell = self.start_shell()
        self.assertIsNotNone(self.service.wait_report("start", "marker"), shell.output())
        self.window = self.desktop.wait_for_window()
        self.show_page("hub", page("hub", HUB, head='<meta charset="utf-8">'))
        # (where, an item it must show)
        places = [((700, 300), "Назад"), ((50, 50), "Копировать адрес ссылки"),
                  ((50, 170), "Сохранить изображение"), ((50, 290), "Выделить всё")]
        for (x, y), item in places:
            self.right_click(x, y)
            nodes = wait_nodes(self.desktop, lambda n: has(n, "menu item", item))
            self.assertIsNotNone(nodes, "no menu with %r" % item)
            self.assertEqual(unnamed_or_english(nodes), [], item)
            self.key("Escape")
            self.assertIsNotNone(wait_nodes(self.desktop, lambda n: not has(n, "menu item", item)))


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
