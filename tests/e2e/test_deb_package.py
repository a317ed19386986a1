#!/usr/bin/env python3
"""The Debian package: CPack builds it with the binary's real library
dependencies, Debian's own checker finds neither error nor warning in it, apt
accepts it for installation on this system, its manual page renders cleanly,
and the binary unpacked from it starts under Xvfb, opens its window with the
class that the desktop entry names and the default icon, and loads the
service's start page."""

import configparser
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_network  # noqa: E402
from harness import Desktop, FakeService, ShellProcess, product_version, require_programs  # noqa: E402

BUILD_DIR = os.environ["VEXMOR_BUILD_DIR"]
IDENTIFIER = "com.vexmor.desktop"


def control_field(deb, field):
    return subprocess.run(["dpkg-deb", "--field", deb, field], check=True, capture_output=True,
                          text=True).stdout.strip()


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_programs("cpack", "dpkg-deb", "lintian", "man")
        cls.workdir = tempfile.mkdtemp(prefix="vexmor-deb-")
        packed = subprocess.run(["cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                                 "-B", cls.workdir], capture_output=True, text=True)
        if packed.returncode != 0:
            raise AssertionError("cpack failed:\n" + packed.stdout + packed.stderr)
        debs = glob.glob(os.path.join(cls.workdir, "*.deb"))
        assert len(debs) == 1, debs
        cls.deb = debs[0]
        cls.root = os.path.join(cls.workdir, "root")
        subprocess.run(["dpkg-deb", "--extract", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.workdir)

    def test_control_fields_name_the_product_and_its_real_dependencies(self):
        self.assertEqual(control_field(self.deb, "Package"), "vexmor")
        self.assertEqual(control_field(self.deb, "Version"), product_version())
        depends = control_field(self.deb, "Depends")
        for library in ("libwebkit2gtk-4.1-0", "libgtk-3-0", "libglib2.0-0", "libbrotli1",
                        "libicu72", "libc6"):
            self.assertIn(library, depends)
        self.assertEqual(control_field(self.deb, "Recommends"), "hunspell-ru, hunspell-en-us")

    def test_package_holds_the_binary_and_the_desktop_files(self):
        share = os.path.join(self.root, "usr", "share")
        for path in (os.path.join(self.root, "usr", "bin", "vexmor"),
                     os.path.join(share, "man", "man1", "vexmor.1.gz"),
                     os.path.join(share, "applications", IDENTIFIER + ".desktop"),
                     os.path.join(share, "metainfo", IDENTIFIER + ".metainfo.xml"),
                     os.path.join(share, "icons", "hicolor", "256x256", "apps", IDENTIFIER + ".png"),
                     os.path.join(share, "icons", "hicolor", "scalable", "apps", IDENTIFIER + ".svg")):
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(path))

    def test_lintian_finds_no_error_or_warning(self):
        # As a new user runs it: no configuration file, no overrides; every tag
        # of level error or warning fails the run, and is shown.
        result = subprocess.run(["lintian", "--no-cfg", "--no-override", "--fail-on",
                                 "error,warning", self.deb], capture_output=True, text=True)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [], result.stdout + result.stderr)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_documentation_lies_where_debian_wants_it(self):
        doc = os.path.join(self.root, "usr", "share", "doc", "vexmor")
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            copyright_file = f.read()
        self.assertTrue(copyright_file.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt", encoding="utf-8") as f:
            latest = f.readline()
        self.assertTrue(latest.startswith("vexmor (%s) " % product_version()), latest)

    def test_manual_page_renders_cleanly_and_names_what_the_shell_uses(self):
        page = os.path.join(self.root, "usr", "share", "man", "man1", "vexmor.1.gz")
        result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                                env=dict(os.environ, MANWIDTH="80"))
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        text = result.stdout
        self.assertIn("vexmor - desktop shell for the Vexmor web service", text)
        self.assertIn("Vexmor " + product_version(), text)
        for needed in ("--help", "--version", "VEXMOR_URL", "G_MESSAGES_DEBUG",
                       "$XDG_CONFIG_HOME/%s/.window-state.json" % IDENTIFIER,
                       "$XDG_CONFIG_HOME/%s/settings.json" % IDENTIFIER,
                       "$XDG_DATA_HOME/%s/" % IDENTIFIER, "$XDG_CACHE_HOME/%s/" % IDENTIFIER,
                       "XDG_DOWNLOAD_DIR"):
            with self.subTest(needed=needed):
                self.assertIn(needed, text)

    def test_apt_would_install_it_with_what_the_system_has(self):
        # A simulation: apt resolves the dependencies and changes nothing.
        result = subprocess.run(["apt-get", "install", "--simulate", "--no-download", "-q",
                                 self.deb], capture_output=True, text=True,
                                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Inst vexmor", result.stdout)

    def test_unpacked_binary_starts_with_its_window_class_and_icon(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(self.root, "usr/share/applications", IDENTIFIER + ".desktop"))
        desktop = Desktop()
        self.addCleanup(desktop.close)
        service = FakeService()
        self.addCleanup(service.close)
        service.routes["/console/code"] = "<!doctype html><title>service</title>"

        log_path = os.path.join(self.workdir, "shell.log")
        with open(log_path, "wb") as log:
            process = subprocess.Popen([os.path.join(self.root, "usr", "bin", "vexmor")],
                                       env=desktop.env(VEXMOR_URL=service.origin),
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        shell = ShellProcess(process, log_path)
        self.addCleanup(shell.end)
        # Generous waits: this test runs beside the others and the strip of cpack.
        window = desktop.wait_for_window(timeout=60)
        self.assertIsNotNone(service.wait_for(lambda r: r.route == "/console/code", timeout=60),
                             "the start page was not loaded: " + shell.output())
        properties = desktop.run("xprop", "-id", str(window), "WM_CLASS", "_NET_WM_ICON")
        self.assertIsNone(process.poll(), "the shell is still running")

        wm_class = properties.split("WM_CLASS(STRING) = ", 1)[1].splitlines()[0]
        self.assertIn(f'"{entry["Desktop Entry"]["StartupWMClass"]}"', wm_class)
        # The icon property lists width and height first; the default icon is
        # made at the system's large-icon size, 48 by 48 with GTK's defaults.
        icon = properties.split("_NET_WM_ICON(CARDINAL) = ", 1)[1].split()
        self.assertEqual(icon[:4], ["Icon", "(48", "x", "48):"], properties[:300])

if __name__ == "__main__":
    private_network.enter()
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
