"""End-to-end harness: the real shell on its own X display, window manager and
session bus, with HOME and every XDG directory in a temporary folder, a fake
service on 127.0.0.1 and a recording default handler for the URL schemes the
shell hands to the system.

Every process started here is ended by its own pid.
"""

import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from xvfb import start_xvfb

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import standin  # noqa: E402

VEXMOR_BIN = os.environ.get("VEXMOR_BIN", "")
# Set for a shell built with the sanitizers: their runtime, preloaded into
# every process the shell starts (the engine's web process loads the
# extension, built with them too).
SANITIZER_RUNTIME = os.environ.get("VEXMOR_SANITIZER_RUNTIME", "")
UBSAN_SUPPRESSIONS = os.environ.get("VEXMOR_UBSAN_SUPPRESSIONS", "")
# What the sanitizers write when they find something.
_SANITIZER_REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error: ")
WINDOW_TITLE = "Vexmor"
DEFAULT_TIMEOUT = 20.0


def require_programs(*programs):
    """Fails, naming them, when programs a test starts are not installed;
    `./dev test` installs them all."""
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        raise AssertionError("not installed: %s (./dev test installs what the tests need)" %
                             ", ".join(missing))

# The first script of every test page: reports the marker as this page's own
# first script sees it, then says it is alive every 200 ms. The answer to
# "alive" may name a page to go to next, which lets a test lead one window
# through several pages.
REPORT_SCRIPT = """<script>
(function () {
  var page = %(page)s;
  var marker = String(window.__VEXMOR_DESKTOP__);
  window.report = function (what, extra) {
    var query = 'page=' + encodeURIComponent(page) + '&what=' + encodeURIComponent(what);
    for (var key in (extra || {})) query += '&' + key + '=' + encodeURIComponent(extra[key]);
    return fetch('/report?' + query, {cache: 'no-store'});
  };
  window.markerReported = report('marker', {value: marker});
  setInterval(function () {
    report('alive').then(function (r) { return r.text(); })
                   .then(function (next) { if (next) location.href = next; });
  }, 200);
})();
</script>"""


def wait_until(condition, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Polls `condition` until it gives a true value, which it returns; None
    once `timeout` seconds passed without one. The condition is asked once
    more at the deadline, so a slow machine never fails a wait that held."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def product_version():
    """The version as the build defines it, read from the generated header."""
    path = os.path.join(os.environ["VEXMOR_BUILD_DIR"], "generated", "core", "product.h")
    with open(path, encoding="utf-8") as header:
        for line in header:
            if "ProductVersion" in line:
                return line.split('"')[1]
    raise AssertionError("no ProductVersion in product.h")


def page(name, body="", head=""):
    """A test page: the report script first in <head>, then the page's own."""
    return ("<!doctype html><html><head>" + REPORT_SCRIPT % {"page": json.dumps(name)} +
            head + "<title>" + name + "</title></head><body>" + body + "</body></html>")


# The body of a page with unsaved input: it asks before it is left, and
# reports what the field holds every 200 ms.
UNSAVED_INPUT = """<textarea id="draft" style="position:fixed;inset:0;width:100%;height:100%;font-size:30px">
</textarea>
<script>
window.addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = ''; });
setInterval(function () { report('draft', {value: document.getElementById('draft').value}); }, 200);
</script>"""


def full_page_link(href, attributes=""):
    """A link covering the whole viewport, so a click anywhere follows it."""
    return ('<a id="link" href="%s" %s style="position:fixed;inset:0;display:block;'
            'background:#eef">follow</a>' % (href, attributes))


class FakeService(standin.Service):
    """The stand-in's server (tools/standin) as the tests' fake service: it
    serves the routes a test sets, records every request and refuses proxy
    CONNECTs, so that a shell that falls back to its built-in origin is seen
    without any traffic leaving the machine. It adds the report channel of the
    test pages: /report records what a page says, and the answer to "alive"
    names the page to go to next."""

    def __init__(self, port=0):
        self.next_page = None
        super().__init__(port)

    def respond(self, handler):
        parsed = urllib.parse.urlsplit(handler.path)
        if parsed.path != "/report":
            return super().respond(handler)
        body = b""
        if urllib.parse.parse_qs(parsed.query).get("what") == ["alive"]:
            with self.condition:
                body, self.next_page = (self.next_page or "").encode(), None
        return 200, {"Content-Type": "text/plain"}, body

    def wait_for(self, predicate, timeout=DEFAULT_TIMEOUT, after=0.0):
        return super().wait_for(predicate, timeout, after)

    def wait_report(self, page, what, timeout=DEFAULT_TIMEOUT, after=0.0):
        return self.wait_for(lambda r: r.route == "/report" and r.query.get("page") == page and
                             r.query.get("what") == what, timeout, after)

    def go_to(self, path):
        """Makes the page shown now go to `path` (an ordinary navigation)."""
        with self.condition:
            self.next_page = path


class ShellProcess:
    def __init__(self, process, log_path):
        self.process = process
        self.log_path = log_path

    @property
    def pid(self):
        return self.process.pid

    def wait(self, timeout=DEFAULT_TIMEOUT):
        return self.process.wait(timeout=timeout)

    def output(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def end(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait()


def _no_core_dumps():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class Desktop:
    """Xvfb, openbox and a session bus, with a temporary HOME and XDG tree."""

    programs = ("Xvfb", "openbox", "dbus-run-session", "xdotool", "wmctrl", "import")

    def __init__(self):
        require_programs(*self.programs)
        self.root = tempfile.mkdtemp(prefix="vexmor-e2e-")
        self.home = os.path.join(self.root, "home")
        self.downloads = os.path.join(self.home, "Downloads")
        self.opened_log = os.path.join(self.root, "opened.txt")
        self.handler_env_log = os.path.join(self.root, "handler-env.txt")
        self.processes = []
        self.xdg = {
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local", "state"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
        }
        for path in list(self.xdg.values()) + [self.downloads]:
            os.makedirs(path, exist_ok=True)
        os.chmod(self.xdg["XDG_RUNTIME_DIR"], 0o700)
        self._write_user_dirs()
        self._install_recording_handler()
        try:
            self._start_display()
            self._start_session_bus()
            self._start_window_manager()
        except BaseException:
            self.close()
            raise

    # -- set-up -------------------------------------------------------------

    def _write_user_dirs(self):
        with open(os.path.join(self.xdg["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')

    def _install_recording_handler(self):
        script = os.path.join(self.root, "record-url")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nenv > "%s"\nprintf "%%s\\n" "$1" >> "%s"\n'
                    % (self.handler_env_log, self.opened_log))
        os.chmod(script, 0o755)
        schemes = ["https", "http", "mailto", "tg"]
        applications = os.path.join(self.xdg["XDG_DATA_HOME"], "applications")
        os.makedirs(applications, exist_ok=True)
        with open(os.path.join(applications, "vexmor-e2e-recorder.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\n"
                    "Exec=%s %%u\nNoDisplay=true\nMimeType=%s\n" %
                    (script, "".join("x-scheme-handler/%s;" % s for s in schemes)))
        with open(os.path.join(self.xdg["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n")
            for s in schemes:
                f.write("x-scheme-handler/%s=vexmor-e2e-recorder.desktop\n" % s)

    def remove_url_handlers(self):
        """Leaves no program for any URL scheme: the recording handler goes,
        and the returned environment hides the system's applications (whose
        browser would take https) while every other shared data stays."""
        os.remove(os.path.join(self.xdg["XDG_CONFIG_HOME"], "mimeapps.list"))
        os.remove(os.path.join(self.xdg["XDG_DATA_HOME"], "applications",
                               "vexmor-e2e-recorder.desktop"))
        share = os.path.join(self.root, "system-share")
        os.makedirs(share)
        for name in os.listdir("/usr/share"):
            if name != "applications":
                os.symlink(os.path.join("/usr/share", name), os.path.join(share, name))
        return {"XDG_DATA_DIRS": share}

    def break_url_handlers(self):
        """Makes the default handler of every URL scheme one that fails to
        start: a program started over the session bus that no service
        provides. Returns the environment to start the shell with."""
        environment = self.remove_url_handlers()
        name = "com.vexmor.test.GoneBrowser"
        applications = os.path.join(self.xdg["XDG_DATA_HOME"], "applications")
        with open(os.path.join(applications, name + ".desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Gone\nExec=true %u\n"
                    "DBusActivatable=true\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n")
        with open(os.path.join(self.xdg["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=%s.desktop\n"
                    "x-scheme-handler/http=%s.desktop\n" % (name, name))
        return environment

    def _spawn(self, argv, env, **kwargs):
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                   preexec_fn=_no_core_dumps, **kwargs)
        self.processes.append(process)
        return process

    def _start_display(self):
        self.xvfb, self.display = start_xvfb(
            lambda argv, **kw: self._spawn(argv, self.base_env(), stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, **kw),
            "1920x1080x24")

    def _start_session_bus(self, *options):
        # dbus-run-session keeps the bus for as long as its child lives; the
        # child prints the address and waits until its stdin is closed.
        holder = ("import os, sys; print(os.environ['DBUS_SESSION_BUS_ADDRESS'], flush=True); "
                  "sys.stdin.read()")
        self.bus = subprocess.Popen(["dbus-run-session"] + list(options) +
                                    ["--", "python3", "-c", holder],
                                    env=self.base_env(), stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    preexec_fn=_no_core_dumps, text=True)
        self.bus_address = self.bus.stdout.readline().strip()
        if not self.bus_address:
            raise RuntimeError("no session bus")

    def _start_window_manager(self):
        self.openbox = self._spawn(["openbox"], self.env(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        if not wait_until(lambda: subprocess.run(["wmctrl", "-m"], env=self.env(),
                                                 capture_output=True).returncode == 0, 10):
            raise RuntimeError("openbox did not start")

    # -- environment --------------------------------------------------------

    def base_env(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "LANG": "C.UTF-8"}
        env.update(self.xdg)
        return env

    def env(self, **extra):
        env = self.base_env()
        env["DISPLAY"] = self.display
        if getattr(self, "bus_address", None):
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    # -- the shell ----------------------------------------------------------

    def start_shell(self, vexmor_url=None, args=(), env=None):
        """Starts the shell; `vexmor_url` None leaves VEXMOR_URL unset; bytes
        give a value that need not be UTF-8."""
        environment = dict(env) if env is not None else self.env()
        if vexmor_url is not None:
            environment["VEXMOR_URL"] = vexmor_url
        if SANITIZER_RUNTIME:
            environment["LD_PRELOAD"] = SANITIZER_RUNTIME
            # No leak check here: LeakSanitizer stops the world with ptrace,
            # which the web process's sandbox forbids and the engine's own
            # thread suspension breaks; the web view tests check leaks.
            environment["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1:disable_coredump=1"
            environment["UBSAN_OPTIONS"] = ("print_stacktrace=1:halt_on_error=1:suppressions=" +
                                             UBSAN_SUPPRESSIONS)
        environ_bytes = {k.encode(): v if isinstance(v, bytes) else v.encode()
                         for k, v in environment.items()}
        log_path = os.path.join(self.root, "shell-%d.log" % len(self.processes))
        log = open(log_path, "wb")
        process = self._spawn([VEXMOR_BIN] + list(args), environ_bytes, stdout=log,
                              stderr=subprocess.STDOUT)
        log.close()
        return ShellProcess(process, log_path)

    # -- windows ------------------------------------------------------------

    def run(self, *argv):
        result = subprocess.run(list(argv), env=self.env(), capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else ""

    def shell_windows(self):
        """Visible top-level windows titled "Vexmor"."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % WINDOW_TITLE)
        return [int(w) for w in out.split()]

    def all_client_windows(self):
        """Every client window the window manager manages, as wmctrl lists them."""
        return [line for line in self.run("wmctrl", "-l").splitlines() if line.strip()]

    def wait_for_window(self, timeout=DEFAULT_TIMEOUT):
        windows = wait_until(self.shell_windows, timeout)
        if not windows:
            raise AssertionError("no shell window appeared")
        return windows[0]

    def window_name(self, window):
        return self.run("xdotool", "getwindowname", str(window))

    def window_size(self, window):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window))
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def window_state(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_STATE", "WM_STATE")

    def minimise(self, window, timeout=DEFAULT_TIMEOUT):
        """Minimises the window and waits until the window manager says it is
        (it unmaps the window a moment before it sets the state)."""
        self.run("xdotool", "windowminimize", str(window))
        if not wait_until(lambda: self.is_minimised(window), timeout):
            raise AssertionError("the window was not minimised in %gs" % timeout)

    def is_minimised(self, window):
        state = self.window_state(window)
        return "_NET_WM_STATE_HIDDEN" in state or "Iconic" in state

    def active_window(self):
        out = self.run("xdotool", "getactivewindow")
        return int(out) if out else None

    def window_view(self, window):
        """What a person sees of the window: whether it is on the screen (mapped,
        not minimised), whether it is the active one, and its place and size."""
        info = self.run("xwininfo", "-id", str(window))
        values = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        if not values:
            return None
        on_screen = values.get("Map State") == "IsViewable" and not self.is_minimised(window)
        place = tuple(int(values[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y",
                                                   "Width", "Height"))
        return on_screen, self.active_window() == window, place

    def wait_ready(self, window, timeout=DEFAULT_TIMEOUT, rest=0.3):
        """Waits for what a person waits for before using a window that was just
        shown, restored, moved, resized or focused: it is on the screen, it is
        the active window, and it has come to rest (the same place and size for
        `rest` seconds). The window manager animates a restore, moving the
        window over the screen: a click sent meanwhile lands where the window
        was, not on the button."""
        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while True:
            view, now = self.window_view(window), time.monotonic()
            if view != last:
                last, since = view, now
            elif view and view[0] and view[1] and now - since >= rest:
                return view[2]
            if now >= deadline:
                raise AssertionError("the window was not ready in %gs: (on the screen, active, "
                                     "place) = %r" % (timeout, last))
            time.sleep(0.05)

    def click(self, window, button=1, modifiers=()):
        """Clicks the middle of the window's client area, once the window is
        ready for it."""
        self.wait_ready(window)
        width, height = self.window_size(window)
        self.run("xdotool", "mousemove", "--window", str(window), str(width // 2), str(height // 2))
        for key in modifiers:
            self.run("xdotool", "keydown", key)
        self.run("xdotool", "click", str(button))
        for key in reversed(modifiers):
            self.run("xdotool", "keyup", key)

    def close_window(self, window):
        self.run("wmctrl", "-i", "-c", hex(window))

    def opened(self):
        """The URLs the recording default handler was given, in order."""
        try:
            with open(self.opened_log) as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []

    def open_files_with_recorder(self, *mime_types):
        """Opening a file or folder of these types goes to the recording handler."""
        applications = os.path.join(self.xdg["XDG_DATA_HOME"], "applications")
        with open(os.path.join(applications, "vexmor-e2e-files.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Files\nExec=%s %%u\n"
                    "NoDisplay=true\nMimeType=%s\n"
                    % (os.path.join(self.root, "record-url"),
                       "".join(t + ";" for t in mime_types)))
        with open(os.path.join(self.xdg["XDG_CONFIG_HOME"], "mimeapps.list"), "a") as f:
            f.write("".join("%s=vexmor-e2e-files.desktop\n" % t for t in mime_types))

    def handler_environment(self):
        """The environment the recording handler was last started with."""
        with open(self.handler_env_log) as f:
            return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)

    def wait_opened(self, url, timeout=DEFAULT_TIMEOUT):
        return bool(wait_until(lambda: url in self.opened(), timeout))

    def screenshot(self, path):
        self.run("import", "-window", "root", path)

    # -- tear-down ----------------------------------------------------------

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.kill(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.kill(process.pid, signal.SIGKILL)
                    process.wait()
        bus = getattr(self, "bus", None)
        if bus is not None and bus.poll() is None:
            bus.stdin.close()
            bus.stdout.close()
            try:
                bus.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.kill(bus.pid, signal.SIGTERM)
                bus.wait()
        self._end_activated_services()
        shutil.rmtree(self.root, ignore_errors=True)

    def _end_activated_services(self):
        """Ends, by pid, what the session bus started for the shell (the
        accessibility bus, portals): every process whose environment points
        into this desktop's folder."""
        marker = self.root.encode()
        ended = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if marker not in f.read():
                        continue
                os.kill(int(entry), signal.SIGTERM)
                ended.append(int(entry))
            except OSError:
                continue
        # They are not our children: wait for them to be gone, so that the
        # document portal's mount is away before the folder is removed.
        wait_until(lambda: not [pid for pid in ended if os.path.exists("/proc/%d" % pid) and
                                not self._is_zombie(pid)], 5)

    @staticmethod
    def _is_zombie(pid):
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] == "Z"
        except OSError:
            return True


class DesktopWithoutPortals(Desktop):
    """A session bus that cannot start the desktop portals (whose real
    services Debian makes activatable on any session bus): every other
    service of the system's stays activatable."""

    SYSTEM_SERVICES = "/usr/share/dbus-1/services"

    def _start_session_bus(self):
        services = os.path.join(self.root, "bus-services")
        os.makedirs(services)
        for name in os.listdir(self.SYSTEM_SERVICES):
            if ".portal." not in name:
                os.symlink(os.path.join(self.SYSTEM_SERVICES, name), os.path.join(services, name))
        config = os.path.join(self.root, "session-bus.conf")
        with open(config, "w") as f:
            f.write("""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""" % (self.xdg["XDG_RUNTIME_DIR"], services))
        super()._start_session_bus("--config-file=" + config)


class WaylandDesktop(Desktop):
    """Headless Weston instead of Xvfb and openbox: the shell is a Wayland
    client (GDK_BACKEND=wayland, no DISPLAY). The compositor has no input
    devices, so pages are led by script and the sign-in return by an HTTP
    client; its protocol log tells which windows the clients made."""

    SOCKET = "wayland-vexmor-e2e"
    programs = ("weston", "weston-screenshooter", "dbus-run-session")

    def _start_display(self):
        self.display = None
        self.weston_log = os.path.join(self.root, "weston.log")
        # The pixman renderer draws, so that screenshots show the windows;
        # --debug lets weston-screenshooter take them.
        self.weston = self._spawn(
            ["weston", "--backend=headless-backend.so", "--socket=" + self.SOCKET, "--no-config",
             "--width=1920", "--height=1080", "--use-pixman", "--debug",
             "--log=" + self.weston_log, "--logger-scopes=log,proto"],
            self.base_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket_path = os.path.join(self.xdg["XDG_RUNTIME_DIR"], self.SOCKET)
        wait_until(lambda: os.path.exists(socket_path) or self.weston.poll() is not None, 10)
        if not os.path.exists(socket_path):
            raise RuntimeError("weston did not start")
        self.wayland_display = self.SOCKET

    def _start_window_manager(self):
        pass  # the compositor's own desktop shell manages the windows

    def base_env(self):
        env = super().base_env()
        if getattr(self, "wayland_display", None):
            env["WAYLAND_DISPLAY"] = self.wayland_display
        return env

    def env(self, **extra):
        env = self.base_env()
        env["GDK_BACKEND"] = "wayland"
        if getattr(self, "bus_address", None):
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def toplevels(self):
        """The top-level windows that clients made and have not destroyed, as
        (client, object) pairs from the compositor's protocol log."""
        made = []
        with open(self.weston_log, errors="replace") as log:
            for line in log:
                created = _GET_TOPLEVEL.search(line)
                if created:
                    made.append(created.groups())
                    continue
                destroyed = _DESTROY_TOPLEVEL.search(line)
                if destroyed and destroyed.groups() in made:
                    made.remove(destroyed.groups())
        return made

    def wait_for_window(self, timeout=DEFAULT_TIMEOUT):
        windows = wait_until(self.toplevels, timeout)
        if not windows:
            raise AssertionError("no window appeared")
        return windows[0]

    def wait_ready(self, window, timeout=DEFAULT_TIMEOUT):
        """Nothing to wait for: this compositor has no input devices, so no
        test sends the window input, and it tells no client of another's state."""

    def screenshot(self, path):
        folder = tempfile.mkdtemp(dir=self.root)
        subprocess.run(["weston-screenshooter"], env=self.env(), cwd=folder, capture_output=True,
                       timeout=DEFAULT_TIMEOUT)
        shots = os.listdir(folder)
        if shots:
            shutil.move(os.path.join(folder, shots[0]), path)


class XdgActivationDesktop(WaylandDesktop):
    """A headless sway instead of Weston, for its xdg-activation, which this
    Weston lacks. Sway refuses to run as root, so under root it runs in a
    user namespace of its own."""

    programs = ("sway", "unshare", "dbus-run-session")

    def _start_display(self):
        self.display = None
        config = os.path.join(self.root, "sway.conf")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1920x1080\n")
        env = self.base_env()
        env.update({"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                    "WLR_RENDERER": "pixman"})
        argv = ["sway", "-c", config]
        if os.getuid() == 0:
            argv = ["unshare", "--user", "--map-user=1000", "--map-group=1000"] + argv
        self.sway = self._spawn(argv, env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        runtime = self.xdg["XDG_RUNTIME_DIR"]

        def sockets():
            return sorted(n for n in os.listdir(runtime) if re.fullmatch(r"wayland-\d+", n))
        wait_until(lambda: sockets() or self.sway.poll() is not None, 10)
        if not sockets():
            raise RuntimeError("sway did not start")
        self.wayland_display = sockets()[0]


_GET_TOPLEVEL = re.compile(r"client (\S+) rq xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\)")
_DESTROY_TOPLEVEL = re.compile(r"client (\S+) rq xdg_toplevel@(\d+)\.destroy\(\)")

def russian_locale(desktop):
    """What to add to the environment of a shell that runs under ru_RU.UTF-8:
    the system's locale where it is installed, else one built with localedef
    into the desktop's folder (LOCPATH), leaving the system as it is."""
    env = {"LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8", "LANGUAGE": "ru"}
    installed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if "ru_RU.utf8" in installed:
        return env
    locales = os.path.join(desktop.root, "locales")
    built = os.path.join(locales, "ru_RU.UTF-8")
    if not os.path.isdir(built):
        require_programs("localedef")
        os.makedirs(locales, exist_ok=True)
        # localedef warns about the system's source files and still builds.
        subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", built], capture_output=True)
    if not os.path.isdir(built):
        raise AssertionError("localedef did not build ru_RU.UTF-8")
    env["LOCPATH"] = locales
    return env


# A GLib log line: "(program:pid): Domain-LEVEL **: hh:mm:ss.mmm: message".
_GLIB_LOG_LINE = re.compile(r"^\(([^:()]+):\d+\): ([\w-]+)-(CRITICAL|WARNING) \*\*: [\d:.]+: (.*)$")


def glib_complaints(output):
    """The GLib criticals and warnings in a process's output, as
    (domain, level, message) without the program, pid and time."""
    found = []
    for line in output.splitlines():
        match = _GLIB_LOG_LINE.match(line.strip())
        if match:
            found.append(match.group(2, 3, 4))
    return found


class ShellTestCase(unittest.TestCase):
    """One desktop and one fake service per test; the shell started by a test
    is ended with it."""

    desktop_class = Desktop

    def setUp(self):
        # A build that lost its binary fails every test instead of passing them.
        if not VEXMOR_BIN or not os.access(VEXMOR_BIN, os.X_OK):
            self.fail("VEXMOR_BIN (%r) does not name the shell binary" % VEXMOR_BIN)
        self.desktop = self.desktop_class()
        self.addCleanup(self.desktop.close)
        self.service = FakeService()
        self.addCleanup(self.service.close)
        self.shells = []
        self.addCleanup(self._end_shells)

    def _end_shells(self):
        for shell in self.shells:
            shell.end()
        if SANITIZER_RUNTIME:
            for shell in self.shells:
                report = _SANITIZER_REPORT.search(shell.output())
                self.assertIsNone(report, "the sanitizers reported:\n" + shell.output()[-20000:])

    def start_shell(self, vexmor_url="", **kwargs):
        """Starts the shell on the fake service (VEXMOR_URL = its origin unless
        given) and returns it."""
        shell = self.desktop.start_shell(self.service.origin if vexmor_url == "" else vexmor_url,
                                         **kwargs)
        self.shells.append(shell)
        return shell

    def serve(self, route, content):
        self.service.routes[route] = content

    def sign_in_addresses(self, timeout=DEFAULT_TIMEOUT):
        """The sign-in addresses the default handler was given, once it has
        one; [] when `timeout` passed without."""
        prefix = self.service.origin + "/api/auth/desktop?"
        return wait_until(lambda: [url for url in self.desktop.opened() if url.startswith(prefix)],
                          timeout) or []

    def open_shell_on(self, start_page_html):
        """Serves the start page, starts the shell and waits until the page
        reported its marker; returns (shell, window)."""
        self.serve("/console/code", start_page_html)
        shell = self.start_shell()
        self.assertIsNotNone(self.service.wait_report("start", "marker"),
                             "the start page never reported: " + shell.output())
        window = self.desktop.wait_for_window()
        self.desktop.wait_ready(window)
        return shell, window

    def show_page(self, name, html):
        """Serves `html` at /page/<name>, leads the window there and waits
        until it reported."""
        route = "/page/" + name
        self.serve(route, html)
        since = time.monotonic()
        self.service.go_to(route)
        self.assertIsNotNone(self.service.wait_report(name, "marker", after=since),
                             "page %r never loaded" % name)

    def assert_page_stays(self, page, since):
        """The page `page` is still shown a second after `since`: it keeps
        reporting and nothing else loaded in its place."""
        alive = self.service.wait_report(page, "alive", timeout=5, after=since + 1.0)
        self.assertIsNotNone(alive, "page %r went away" % page)
        others = [r for r in self.service.requested("/report")
                  if r.time > since and r.query.get("page") != page]
        self.assertEqual([r.path for r in others], [], "another page loaded")
