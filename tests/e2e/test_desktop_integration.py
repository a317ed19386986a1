#!/usr/bin/env python3
"""The desktop entry and the AppStream metainfo validate, and an install into a
prefix lays down the binary with all of its desktop files and icons."""

import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from harness import product_version, require_programs

BUILD_DIR = os.environ["VEXMOR_BUILD_DIR"]
IDENTIFIER = "com.vexmor.desktop"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


class DesktopIntegration(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_programs("desktop-file-validate", "appstreamcli")
        cls.prefix = tempfile.mkdtemp(prefix="vexmor-install-")
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)
        cls.share = os.path.join(cls.prefix, "share")
        cls.desktop_entry = os.path.join(cls.share, "applications", IDENTIFIER + ".desktop")
        cls.metainfo = os.path.join(cls.share, "metainfo", IDENTIFIER + ".metainfo.xml")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def test_install_lays_down_binary_desktop_files_and_icons(self):
        expected = [os.path.join("bin", "vexmor"), self.desktop_entry, self.metainfo,
                    os.path.join(self.share, "man", "man1", "vexmor.1.gz"),
                    os.path.join(self.share, "icons/hicolor/scalable/apps", IDENTIFIER + ".svg")]
        expected += [os.path.join(self.share, f"icons/hicolor/{n}x{n}/apps", IDENTIFIER + ".png")
                     for n in ICON_SIZES]
        for path in expected:
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(self.prefix, path)), path)
        self.assertTrue(os.access(os.path.join(self.prefix, "bin", "vexmor"), os.X_OK))
        for n in ICON_SIZES:
            with self.subTest(size=n):
                with open(os.path.join(self.share, f"icons/hicolor/{n}x{n}/apps", IDENTIFIER + ".png"), "rb") as f:
                    head = f.read(26)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(int.from_bytes(head[16:20], "big"), n, "width")
                self.assertEqual(int.from_bytes(head[20:24], "big"), n, "height")
                self.assertEqual((head[24], head[25]), (8, 6), "8-bit RGBA")

    def test_desktop_entry_validates_and_names_the_application(self):
        result = subprocess.run(["desktop-file-validate", self.desktop_entry],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "", "no hints or warnings either")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.desktop_entry, encoding="utf-8")
        section = entry["Desktop Entry"]
        self.assertEqual(section["Name"], "Vexmor")
        self.assertEqual(section["Icon"], IDENTIFIER)
        self.assertEqual(section["Exec"], "vexmor")
        self.assertEqual(section["Categories"], "Network;")
        self.assertIn("StartupWMClass", section)

    def test_metainfo_validates_and_carries_the_release(self):
        # --no-net: the validator would otherwise try the homepage URL.
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", self.metainfo],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        tree = subprocess.run(["appstreamcli", "validate-tree", "--no-net", self.prefix],
                              capture_output=True, text=True)
        self.assertEqual(tree.returncode, 0, tree.stdout + tree.stderr)
        component = ElementTree.parse(self.metainfo).getroot()
        self.assertEqual(component.findtext("id"), IDENTIFIER)
        self.assertEqual(component.findtext("name"), "Vexmor")
        self.assertEqual(component.find("launchable").text, IDENTIFIER + ".desktop")
        self.assertEqual([r.get("version") for r in component.iter("release")], [product_version()])


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
