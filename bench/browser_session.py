"""What the browser benchmarks share: one browser's process tree read from /proc
(CPU, summed PSS, resident pages each counted once), its orderly end by pid and
process group, the Xvfb and openbox session, a private HOME for every run, and the
command lines of the shell, the engine floor and Chromium's app window.

The caller is the subreaper of what it starts (prctl(PR_SET_CHILD_SUBREAPER)), so
the processes a browser leaves behind are still counted and reaped as its own."""

import array
import ctypes
import http.server
import os
import re
import shlex
import signal
import subprocess
import statistics
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
from xvfb import start_xvfb  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
CHROMIUM = "/usr/bin/chromium"

# ---- /proc --------------------------------------------------------------------

def read_stat(pid):
    """(ppid, state, own cpu seconds, reaped children's cpu seconds) or None."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            raw = f.read()
    except OSError:
        return None
    fields = raw[raw.rindex(b")") + 2:].split()
    # fields[0] is field 3 of proc(5): state, ppid, ..., utime (14), stime, cutime, cstime.
    own = (int(fields[11]) + int(fields[12])) / CLK_TCK
    reaped = (int(fields[13]) + int(fields[14])) / CLK_TCK
    return int(fields[1]), fields[0].decode(), own, reaped


def all_parents():
    parents = {}
    for entry in os.scandir("/proc"):
        if entry.name.isdigit():
            st = read_stat(entry.name)
            if st:
                parents[int(entry.name)] = st[0]
    return parents


def tree_pids(roots):
    """Every live process below (and including) the given roots."""
    children = {}
    for pid, ppid in all_parents().items():
        children.setdefault(ppid, []).append(pid)
    out, todo = [], [r for r in roots if os.path.exists(f"/proc/{r}")]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


def process_kind(pid):
    """A short name for what a process is: the executable, plus Chromium's --type."""
    try:
        raw = Path(f"/proc/{pid}/cmdline").read_bytes()
        name = Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"
    # Chromium rewrites its argv into one space-separated string.
    args = raw.replace(b"\0", b" ").decode(errors="replace").split()
    if not args:
        return name
    exe = os.path.basename(args[0])
    kind = next((a[len("--type="):] for a in args if a.startswith("--type=")), None)
    return f"{exe} {kind}" if kind else exe


def pss_kib(pid):
    try:
        text = Path(f"/proc/{pid}/smaps_rollup").read_text()
    except OSError:
        return 0
    for line in text.splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1])
    return 0


def tree_unique_kib(pids):
    """Resident memory of the processes with every page counted once, whoever else maps it.

    Summed PSS splits a shared page among all its mappers on the machine, so it drops
    when some other program maps the same libraries. This figure does not: pages
    private to a process are taken from smaps, shared ones are told apart by their
    page frame numbers (pagemap, readable by root)."""
    private_kib, frames = 0, set()
    pfn_mask = (1 << 55) - 1
    for pid in pids:
        vmas = []
        try:
            with open(f"/proc/{pid}/smaps") as f:
                for line in f:
                    key, _, rest = line.partition(" ")
                    if "-" in key and not key.endswith(":"):
                        start, end = key.split("-")
                        vmas.append([int(start, 16), int(end, 16), 0, 0])
                    elif key in ("Shared_Clean:", "Shared_Dirty:"):
                        vmas[-1][2] += int(rest.split()[0])
                    elif key in ("Private_Clean:", "Private_Dirty:"):
                        vmas[-1][3] += int(rest.split()[0])
            with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
                for start, end, shared, private in vmas:
                    if not shared:
                        private_kib += private
                        continue
                    pagemap.seek(start // 4096 * 8)
                    entries = array.array("Q")
                    entries.frombytes(pagemap.read((end - start) // 4096 * 8))
                    frames.update(e & pfn_mask for e in entries if e >> 63)
        except (OSError, IndexError):
            continue
    return private_kib + len(frames) * 4


class Tree:
    """The process tree of one browser: the root plus orphans handed to us as subreaper."""

    def __init__(self, root, exclude):
        self.root = root
        # Anything already handed to us before this browser started is not its.
        self.exclude = set(exclude) | (set(my_children()) - {root})
        self.kinds = {}
        self.own_cpu = {}

    def pids(self):
        me = os.getpid()
        orphans = [p for p, pp in all_parents().items()
                   if pp == me and p != self.root and p not in self.exclude]
        return tree_pids([self.root] + orphans)

    def cpu(self):
        total = 0.0
        for pid in self.pids():
            st = read_stat(pid)
            if not st:
                continue
            total += st[2] + st[3]
            self.own_cpu[pid] = st[2]
            if pid not in self.kinds:
                self.kinds[pid] = process_kind(pid)  # named again at the PSS reading
        return total

    def pss(self):
        by_kind, total = {}, 0
        for pid in self.pids():
            kib = pss_kib(pid)
            total += kib
            kind = self.kinds[pid] = process_kind(pid)
            by_kind[kind] = by_kind.get(kind, 0) + kib
        return total / 1024, {k: v / 1024 for k, v in by_kind.items()}

    def unique_mb(self):
        if os.geteuid() != 0:
            return None  # pagemap shows page frame numbers to root only
        return tree_unique_kib(self.pids()) / 1024

    def cpu_by_kind(self):
        out = {}
        for pid, sec in self.own_cpu.items():
            kind = self.kinds.get(pid, "?")
            out[kind] = out.get(kind, 0.0) + sec
        return out

    def alive(self):
        st = read_stat(self.root)
        return st is not None and st[1] not in ("Z", "X")

    def end(self, proc, grace=5.0):
        """SIGTERM the root, then SIGKILL whatever of the tree is left, by pid, and reap
        every process of it that was handed to us."""
        try:
            os.kill(self.root, signal.SIGTERM)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline and [p for p in self.pids() if not is_zombie(p)]:
            time.sleep(0.05)
        deadline = time.monotonic() + 10
        while True:
            proc.poll()
            reap_children(self.exclude | {self.root})
            left = [p for p in self.pids() if p != self.root or proc.returncode is None]
            if not left:
                return
            if time.monotonic() > deadline:
                print(f"warning: processes {left} of {self.root} did not end", file=sys.stderr)
                self.exclude.update(left)
                return
            try:
                os.killpg(self.root, signal.SIGKILL)  # the group created for this browser
            except ProcessLookupError:
                pass
            for pid in left:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.05)


def is_zombie(pid):
    st = read_stat(pid)
    return st is None or st[1] in ("Z", "X")


def my_children():
    me = os.getpid()
    return [pid for pid, ppid in all_parents().items() if ppid == me]


def reap_children(exclude):
    """Reap the ended processes that were handed to us (we are their subreaper)."""
    for pid in my_children():
        if pid not in exclude and is_zombie(pid):
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass


# ---- the session ------------------------------------------------------------------

class Display:
    """Xvfb with openbox, both ended by pid."""

    def __init__(self, workdir):
        # A display number of our own, as the e2e tests take one: the sandboxed
        # web process can reach X only through its socket file.
        log = open(workdir / "xvfb.log", "wb")
        self.xvfb, self.name = start_xvfb(
            lambda argv, **kw: subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=log, **kw),
            "1920x1080x24")
        self.socket = Path(f"/tmp/.X11-unix/X{self.name[1:]}")
        env = dict(os.environ, DISPLAY=self.name)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=open(workdir / "openbox.log", "wb"))
        deadline = time.monotonic() + 10
        while subprocess.run(["wmctrl", "-m"], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if time.monotonic() > deadline:
                raise SystemExit("openbox did not come up")
            time.sleep(0.05)

    def pids(self):
        return [self.xvfb.pid, self.wm.pid]

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def fresh_env(base, rundir, display):
    home = rundir / "home"
    env = dict(base)
    for var in ("WAYLAND_DISPLAY", "VEXMOR_URL"):
        env.pop(var, None)
    env.update(DISPLAY=display, GDK_BACKEND="x11", HOME=str(home),
               XDG_CONFIG_HOME=str(home / ".config"), XDG_DATA_HOME=str(home / ".local/share"),
               XDG_CACHE_HOME=str(home / ".cache"), XDG_STATE_HOME=str(home / ".local/state"))
    for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        Path(env[var]).mkdir(parents=True, exist_ok=True)
    return env


# ---- the browsers -------------------------------------------------------------------

def floor_env(engine):
    """Without a GPU the shell switches the engine's GL paths off for itself; the
    engine floor gets the same switches, so that it measures the engine rather
    than GL emulated in software. They are the shell's own choice, as
    compositing_choice (built beside the engine floor) prints it; none with a GPU."""
    printed = subprocess.run([str(Path(engine).with_name("compositing_choice"))],
                             capture_output=True, text=True, check=True).stdout
    return dict(line.split("=", 1) for line in printed.splitlines())


def compositing_note(engine):
    if not engine:
        return "no engine floor"
    switches = floor_env(engine)
    if not switches:
        return "a GPU"
    return "no GPU: engine floor with " + " ".join(k + "=" + v for k, v in switches.items())


def browser_commands(vexmor, engine, origin, url, also):
    """name -> make(profile) -> (argv, extra environment), each opening `url`; the shell
    finds it as VEXMOR_URL=origin and its start path."""
    cmds = {}
    for spec in also:
        name, _, command = spec.partition("=")
        words = shlex.split(command.replace("{url}", url).replace("{origin}", origin))
        n_env = 0
        while n_env < len(words) and re.match(r"[A-Za-z_]\w*=", words[n_env]):
            n_env += 1
        env = dict(w.split("=", 1) for w in words[:n_env])
        argv = words[n_env:]
        cmds[name] = lambda d, argv=argv, env=env: (argv, env)
    if vexmor:
        cmds["vexmor"] = lambda d: ([str(vexmor)], {"VEXMOR_URL": origin})
    if engine:
        switches = floor_env(engine)
        cmds["engine"] = lambda d: ([str(engine), url], dict(switches))
    cmds["MiniBrowser"] = lambda d: ([MINIBROWSER, url], {})
    # Nothing may call out: no sync, updates, first-run pages, default-browser
    # check, reliability beacons, crash reports or metrics uploads.
    chromium_flags = ["--disable-gpu", "--no-first-run", "--no-default-browser-check",
                      "--disable-background-networking", "--disable-component-update",
                      "--disable-sync", "--disable-quic", "--disable-breakpad",
                      "--disable-domain-reliability", "--metrics-recording-only",
                      "--window-size=1280,820"]
    if os.geteuid() == 0:
        chromium_flags.append("--no-sandbox")
    cmds["Chromium"] = lambda d: ([CHROMIUM, f"--app={url}", f"--user-data-dir={d / 'chromium-profile'}"]
                                  + chromium_flags, {})
    return cmds


def quiet_point(samples, not_before, window, rate):
    """The moment from which the tree stays quiet: the earliest sample at or after
    not_before such that in every window of `window` s from it to the last sample the
    tree used less than `rate` cores; (seconds since exec, tree cpu seconds) then, or
    None while the last window is busy. A lull does not count when work starts again
    (the overlay scrollbars wait 2 s after load before they fade out)."""
    quiet = None
    j = len(samples) - 1
    for i in range(len(samples) - 1, -1, -1):
        t, cpu = samples[i]
        if t < not_before:
            break
        # The window starting at sample i ends at the first sample `window` s later.
        while j - 1 > i and samples[j - 1][0] >= t + window:
            j -= 1
        t_next, cpu_next = samples[j]
        if t_next < t + window:
            continue  # no whole window after this sample yet
        if cpu_next - cpu > rate * (t_next - t):
            break
        quiet = (t, cpu)
    return quiet


class BenchHandler(http.server.BaseHTTPRequestHandler):
    """A benchmark's local server: HTTP/1.1, nothing it answers is cached,
    nothing logged."""
    protocol_version = "HTTP/1.1"

    def reply(self, status, body, ctype):
        self.send_response(status)
        if ctype:
            self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if body:
            self.wfile.write(body)

    def log_message(self, *args):
        pass


def serve_in_thread(handler):
    """`handler` served on 127.0.0.1 at a port the system picks, each request
    on a thread of its own."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def parsed_options(ap, modes):
    """The driver's options, with --env as a dict and --modes as a list of
    known modes."""
    opts = ap.parse_args()
    opts.env = dict(e.split("=", 1) for e in opts.env)
    opts.modes = [m.strip() for m in opts.modes.split(",") if m.strip()]
    if not opts.modes or any(m not in modes for m in opts.modes):
        ap.error("--modes takes cold, warm or both")
    return opts


PR_SET_CHILD_SUBREAPER = 36


def become_session_reaper(runner):
    """Checks that the driver runs in its own D-Bus session (`runner` starts
    one) and makes it the reaper of every process its browsers leave."""
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        raise SystemExit("run me inside dbus-run-session (%s does)" % runner)
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise SystemExit("prctl(PR_SET_CHILD_SUBREAPER) failed")


def print_ratio_table(table, names, metrics, runs, out=sys.stdout, skip_empty=False):
    """Prints `metrics` ((key, label, format) rows) for each browser in
    `names`, then each one's ratio to Chromium and the shell's to the engine
    floor; `runs` = (label, cell of a browser's name) is the last row.
    `skip_empty` leaves out a metric no browser has."""
    ref = "Chromium"
    # Every browser against Chromium, and the shell against the engine floor.
    pairs = [(n, ref) for n in names if n != ref] if ref in names else []
    if "vexmor" in names and "engine" in names:
        pairs.append(("vexmor", "engine"))
    head = ["metric"] + names + [f"{a}/{b}" for a, b in pairs]
    rows = [head]
    for key, label, fmt in metrics:
        if skip_empty and all(table[n][key] is None for n in names):
            continue
        row = [label]
        for n in names:
            v = table[n][key]
            row.append("-" if v is None else fmt.format(v))
        for a, b in pairs:
            x, y = table[a][key], table[b][key]
            row.append("-" if x is None or not y else f"{x / y:.2f}x")
        rows.append(row)
    label, cell = runs
    rows.append([label] + [cell(n) for n in names] + [""] * len(pairs))
    widths = [max(len(r[i]) for r in rows) for i in range(len(head))]
    for i, r in enumerate(rows):
        print("  ".join(c.rjust(w) if j else c.ljust(w) for j, (c, w) in enumerate(zip(r, widths))), file=out)
        if i == 0:
            print("  ".join("-" * w for w in widths), file=out)
