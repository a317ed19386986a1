#!/usr/bin/env python3
"""The Debian package: CPack builds it with the binary's real library
dependencies, apt accepts it for installation on this system, and the binary
unpacked from it starts under Xvfb, opens its window with the class that the
desktop entry names and the default icon, and loads the service's start page."""

import configparser
import glob
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_network  # noqa: E402
from display_session import DisplaySession  # noqa: E402

BUILD_DIR = os.environ["VEXMOR_BUILD_DIR"]
IDENTIFIER = "com.vexmor.desktop"


def product_version():
    with open(os.path.join(BUILD_DIR, "generated", "core", "product.h"), encoding="utf-8") as header:
        for line in header:
            if "ProductVersion" in line:
                return line.split('"')[1]
    raise AssertionError("no ProductVersion in product.h")


def control_field(deb, field):
    return subprocess.run(["dpkg-deb", "--field", deb, field], check=True, capture_output=True,
                          text=True).stdout.strip()


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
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

    def test_package_holds_the_binary_and_the_desktop_files(self):
        share = os.path.join(self.root, "usr", "share")
        for path in (os.path.join(self.root, "usr", "bin", "vexmor"),
                     os.path.join(share, "applications", IDENTIFIER + ".desktop"),
                     os.path.join(share, "metainfo", IDENTIFIER + ".metainfo.xml"),
                     os.path.join(share, "icons", "hicolor", "256x256", "apps", IDENTIFIER + ".png"),
                     os.path.join(share, "icons", "hicolor", "scalable", "apps", IDENTIFIER + ".svg")):
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(path))

    def test_apt_would_install_it_with_what_the_system_has(self):
        # A simulation: apt resolves the dependencies and changes nothing.
        result = subprocess.run(["apt-get", "install", "--simulate", "--no-download", "-q",
                                 self.deb], capture_output=True, text=True,
                                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Inst vexmor", result.stdout)

    def test_unpacked_binary_starts_with_its_window_class_and_icon(self):
        requests = []
        arrived = threading.Event()

        class Service(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append(self.path)
                if self.path == "/console/code":
                    arrived.set()
                body = b"<!doctype html><title>service</title>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Service)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(self.root, "usr/share/applications", IDENTIFIER + ".desktop"))
        try:
            with DisplaySession() as session:
                shell = session.start([os.path.join(self.root, "usr", "bin", "vexmor")],
                                      {"VEXMOR_URL": f"http://127.0.0.1:{server.server_address[1]}"})
                window = session.wait_for_window(shell.pid)[0]
                self.assertTrue(arrived.wait(30), f"requests: {requests}")
                properties = session.run(["xprop", "-id", window, "WM_CLASS", "_NET_WM_ICON"],
                                         capture_output=True, text=True).stdout
                self.assertIsNone(shell.poll(), "the shell is still running")
                session.stop(shell)
        finally:
            server.shutdown()
            server.server_close()
        wm_class = properties.split("WM_CLASS(STRING) = ", 1)[1].splitlines()[0]
        self.assertIn(f'"{entry["Desktop Entry"]["StartupWMClass"]}"', wm_class)
        # The icon property lists width and height first; the default icon is
        # made at the system's large-icon size, 48 by 48 with GTK's defaults.
        icon = properties.split("_NET_WM_ICON(CARDINAL) = ", 1)[1].split()
        self.assertEqual(icon[:4], ["Icon", "(48", "x", "48):"], properties[:300])


if __name__ == "__main__":
    private_network.enter()
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
