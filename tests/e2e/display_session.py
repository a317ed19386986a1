"""A throw-away desktop for one end-to-end test: Xvfb, openbox and a private
session bus, with HOME and every XDG directory inside a temporary folder.
Every process it starts is ended by its own id."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class DisplaySession:
    """Use as a context manager; `env` is the environment for programs on it."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vexmor-e2e-")
        self._processes = []
        self.env = {}

    def __enter__(self):
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        for path in (home, runtime):
            os.makedirs(path, mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "WAYLAND_", "DISPLAY", "VEXMOR_URL"))}
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_DIRS": os.path.join(self.root, "etc-xdg"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",
            "GTK_A11Y": "none",
        })
        self.env = env
        self._start_display()
        self._start_bus()
        self._spawn(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    def __exit__(self, *exc):
        for process in reversed(self._processes):
            self.stop(process)
        shutil.rmtree(self.root, ignore_errors=True)

    def _spawn(self, command, **kwargs):
        process = subprocess.Popen(command, env=self.env, **kwargs)
        self._processes.append(process)
        return process

    def _start_display(self):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1400x900x24",
                     "-nolisten", "tcp"], pass_fds=(write_end,),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def _start_bus(self):
        config = os.path.join(self.root, "bus.conf")
        with open(config, "w", encoding="ascii") as f:
            f.write(_BUS_CONFIG.format(dir=self.root))
        bus = self._spawn(["dbus-daemon", "--config-file=" + config, "--nofork",
                           "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True)
        address = bus.stdout.readline().strip()
        bus.stdout.close()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start(self, command, extra_env=None, **kwargs):
        """Starts a program on the display; the session ends it on exit."""
        env = dict(self.env, **(extra_env or {}))
        process = subprocess.Popen(command, env=env, **kwargs)
        self._processes.append(process)
        return process

    def run(self, command, **kwargs):
        return subprocess.run(command, env=self.env, **kwargs)

    @staticmethod
    def stop(process, timeout=10):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def wait_for_window(self, pid, timeout=30):
        """The X window ids of `pid`'s visible windows, once there are any."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()
            time.sleep(0.2)
        raise AssertionError(f"no window of process {pid} within {timeout} s")
