#!/usr/bin/env python3
"""Start-up benchmark of the shell against the engine floor and a Chromium app window.

The engine floor (bench/engine_floor.c) is a bare WebKitGTK window with the web
process sandbox on: what any shell on this engine pays. Without a GPU it gets the
GL switches the shell sets for itself, and keeps the engine's overlay scrollbars.
WebKitGTK's MiniBrowser can be measured as well (--browsers).

All browsers run in one session: one Xvfb display with openbox, one D-Bus session
bus (the caller runs this under dbus-run-session), one local page served on
127.0.0.1 (about 50 KB: markup, inline CSS and a script that builds the editor,
tree and tables from inline data; nothing focused, no animation of its own, so
what moves after load is the engine's). Every browser is measured cold, each run
with a fresh HOME and fresh XDG directories (a user's first start), and warm, every
run in one HOME that an uncounted first start loaded the page in and left by an
orderly end (SIGTERM), as every later start finds it: cookies, the engine's disk
cache, the state file. For every run the harness records, counted from the exec of
the browser:

  first request  the server receives the request for /console/code
  load event     the page's load beacon arrives
  CPU by ...     the tree's CPU at those two moments
  quiet          the moment after the load event from which the tree's CPU rate
                 stays below a threshold in every 1 s window (counted from exec,
                 and from the load event)
  PSS            summed Pss of every process in the browser's tree, 3 s after load,
                 and the same memory with every page counted once (not lowered
                 when other programs map the same libraries)
  CPU            utime+stime of the tree (live processes plus reaped children)
                 until it is quiet
  idle CPU       the tree's CPU rate for some seconds after that

The runs are interleaved (every round runs each browser cold and warm, and the
order rotates every round) after one warm-up round that is not counted. Medians
are printed, cold and warm apart, with their ratio to the Chromium window, and a
breakdown by process kind. Last, the hand-over: exec of a second start of
the shell to its exit while the first runs. --also adds variants to compare (an
environment variable, another build).

Every process is ended by its pid or by the process group the harness created.
"""

import argparse
import json
import os
import random
import select
import shutil
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
from browser_session import (BenchHandler, Display, Tree, become_session_reaper,  # noqa: E402
                             browser_commands, parsed_options,
                             compositing_note, fresh_env, median, process_kind, quiet_point,
                             print_ratio_table, serve_in_thread)
START_PATH = "/console/code"
BEACON_PATH = "/bench/loaded"


# ---- the page ---------------------------------------------------------------

def workspace_data(target_bytes):
    """Deterministic data for the page: source files, a file tree, runs, metrics."""
    rng = random.Random(7)
    words = ("session token origin window layout render editor buffer cursor range "
             "project branch commit runner status queue worker cache store record "
             "request response header stream parse format select update").split()

    def ident():
        a, b = rng.sample(words, 2)
        return a + b.capitalize()

    def source(n_lines):
        lines = []
        while len(lines) < n_lines:
            name = ident()
            args = ", ".join(ident() for _ in range(rng.randint(0, 3)))
            lines.append(f"// {' '.join(rng.sample(words, 6))}.")
            lines.append(f"export async function {name}({args}) {{")
            for _ in range(rng.randint(3, 9)):
                kind = rng.random()
                if kind < 0.3:
                    lines.append(f"    const {ident()} = await {ident()}(\"{rng.choice(words)}\", {rng.randint(0, 4096)});")
                elif kind < 0.5:
                    lines.append(f"    if ({ident()}.length > {rng.randint(1, 64)}) return {ident()};")
                elif kind < 0.7:
                    lines.append(f"    for (const {rng.choice(words)} of {ident()}) {ident()}.push({rng.choice(words)});")
                else:
                    lines.append(f"    {ident()}.{rng.choice(words)} = '{' '.join(rng.sample(words, 3))}';")
            lines.append(f"    return {{ {ident()}, {ident()} }};")
            lines.append("}")
            lines.append("")
        return "\n".join(lines[:n_lines])

    dirs = ["src", "src/editor", "src/runner", "src/store", "src/ui", "src/ui/panels", "tests", "scripts"]
    files = {}
    data = {"branch": "main", "expanded": ["src", "src/editor", "src/ui"], "files": files,
            "otherPaths": [], "runs": [], "metrics": []}
    for i, d in enumerate(dirs):
        for j in range(4):
            data["otherPaths"].append(f"{d}/{rng.choice(words)}_{i}{j}.js")
    for m in ("Build minutes", "Storage", "Active runners", "Cache hit rate"):
        data["metrics"].append({"label": m, "value": f"{rng.randint(3, 97)}%", "fill": rng.randint(5, 95)})
    statuses = ["passed"] * 6 + ["failed", "running"]
    for i in range(120):
        data["runs"].append({"id": 4200 - i, "branch": rng.choice(["main", "dev", "fix/" + rng.choice(words)]),
                             "status": rng.choice(statuses), "ago": rng.randint(1, 9000),
                             "took": rng.randint(300, 400000)})
    n = 0
    while len(json.dumps(data)) < target_bytes:
        path = f"{rng.choice(dirs)}/{ident()}_{n}.js"
        files[path] = {"source": source(rng.randint(60, 140)), "language": "JavaScript",
                       "cursor": {"line": rng.randint(0, 40), "col": rng.randint(0, 20)}}
        n += 1
    first = sorted(files)[0]
    data["openFile"] = first
    data["tabs"] = [{"path": p, "dirty": i == 1} for i, p in enumerate(sorted(files)[:4])]
    return data


def make_page(total_bytes=50 * 1024):
    template = (HERE / "startup_page.html").read_text()
    budget = total_bytes - len(template.encode())
    blob = json.dumps(workspace_data(max(budget, 1024)), separators=(",", ":"))
    return template.replace("@WORKSPACE_DATA@", blob.replace("</", "<\\/")).encode()


# ---- the server ---------------------------------------------------------------

class Recorder:
    """What the server saw during the current run, in time.monotonic() seconds."""

    def __init__(self):
        self.lock = threading.Lock()
        self.cond = threading.Condition(self.lock)
        self.reset()

    def reset(self):
        with self.lock:
            self.first_request = None
            self.load = None
            self.load_report = None
            self.requests = []

    def mark(self, path, body=None):
        now = time.monotonic()
        with self.cond:
            self.requests.append((now, path))
            if path == START_PATH and self.first_request is None:
                self.first_request = now
            if path == BEACON_PATH and self.load is None:
                self.load = now
                try:
                    self.load_report = json.loads(body or b"{}")
                except ValueError:
                    self.load_report = {}
            self.cond.notify_all()


def serve(page, recorder, cookie=False):
    class Handler(BenchHandler):
        def do_GET(self):
            path = self.path.split("?", 1)[0]
            recorder.mark(path)
            if path == START_PATH:
                self.reply(200, page, "text/html; charset=utf-8")
            else:
                self.reply(404, b"", "text/plain")

        def end_headers(self):
            # A signed-in user's session: the warm starts find it stored.
            if cookie and self.path.split("?", 1)[0] == START_PATH:
                self.send_header("Set-Cookie", "session=bench-session; Max-Age=86400; Path=/; "
                                 "HttpOnly; SameSite=Lax")
            super().end_headers()

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            recorder.mark(self.path.split("?", 1)[0], body)
            self.reply(204, b"", None)

    return serve_in_thread(Handler)



def run_once(name, make_cmd, rundir, profile, display, recorder, exclude, opts):
    """One start in `profile` (its HOME and Chromium's profile lie below it), measured;
    the browser is ended in order afterwards (SIGTERM), so the profile is that of a
    normal exit."""
    rundir.mkdir(parents=True, exist_ok=True)
    argv, extra = make_cmd(profile)
    env = fresh_env(os.environ, profile, display.name)
    env.update(extra)
    env.update(opts.env)
    log = open(rundir / "browser.log", "wb")
    recorder.reset()
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)
    tree = Tree(proc.pid, exclude)
    samples = []  # (seconds since exec, tree cpu seconds)
    result = {"browser": name, "dir": str(rundir)}
    pss_at = None
    quiet = None
    try:
        while True:
            now = time.monotonic() - t0
            samples.append((now, tree.cpu()))
            if not tree.alive():
                result["error"] = f"exited early, status {proc.poll()}"
                if not display.socket.exists():
                    result["error"] += f" ({display.socket} is gone: the sandboxed web process cannot reach X)"
                break
            with recorder.lock:
                first, load, report = recorder.first_request, recorder.load, recorder.load_report
            if first is None and now > opts.timeout:
                result["error"] = "no request for " + START_PATH + "; tree: " + ", ".join(
                    sorted(process_kind(p) for p in tree.pids()))
                break
            if first is not None and load is None and now > opts.timeout:
                result["error"] = "no load beacon"
                break
            if load is not None:
                load_s = load - t0
                if pss_at is None and now >= load_s + opts.pss_delay:
                    pss_at = now
                    result["pss_mb"], result["pss_by_kind"] = tree.pss()
                    result["unique_mb"] = tree.unique_mb()
                    result["tree"] = sorted(tree.kinds[p] for p in tree.pids() if p in tree.kinds)
                if now >= load_s:
                    quiet = quiet_point(samples, load_s, opts.quiet_window, opts.quiet_rate)
                if now >= opts.cap:
                    break
                if pss_at is not None and quiet is not None and now >= quiet[0] + opts.quiet_window + opts.idle:
                    break
            time.sleep(opts.interval)
    finally:
        tree.end(proc)
        log.close()
    if "error" in result:
        return result
    result["first_request_ms"] = (first - t0) * 1000
    result["cpu_at_request_s"] = cpu_at(samples, first - t0)
    result["cpu_at_load_s"] = cpu_at(samples, load - t0)
    result["load_ms"] = (load - t0) * 1000
    result["page_load_ms"] = (report or {}).get("load")
    if quiet is None:
        result["cpu_s"] = samples[-1][1]
        result["quiet_ms"] = None
    else:
        result["quiet_ms"] = quiet[0] * 1000
        result["quiet_after_load_ms"] = (quiet[0] - (load - t0)) * 1000
        result["cpu_s"] = quiet[1]
    result["cpu_by_kind"] = tree.cpu_by_kind()
    if quiet is not None and opts.idle > 0:
        # What the tree uses while the page just sits there.
        start = quiet[0] + opts.quiet_window
        idle = [(t, c) for t, c in samples if t >= start]
        if len(idle) > 1 and idle[-1][0] - idle[0][0] > 0:
            result["idle_pct"] = 100 * (idle[-1][1] - idle[0][1]) / (idle[-1][0] - idle[0][0])
    return result


def cpu_at(samples, t):
    """Tree cpu seconds at the last sample taken at or before t."""
    return max((cpu for ts, cpu in samples if ts <= t), default=0.0)


def exit_time(proc, timeout):
    """time.monotonic() when the process ended, seen as it happens (its pidfd becomes
    readable), or None after `timeout` s. Popen.wait(timeout) would not do: it polls
    with sleeps that double up to 50 ms, so an exit at 35 ms is seen at 63 ms."""
    fd = os.pidfd_open(proc.pid)
    try:
        poller = select.poll()
        poller.register(fd, select.POLLIN)
        return time.monotonic() if poller.poll(timeout * 1000) else None
    finally:
        os.close(fd)


def handover(vexmor, origin, rundir, display, recorder, exclude, opts):
    """Median time from exec of a second vexmor to its exit 0 while the first runs."""
    rundir.mkdir(parents=True, exist_ok=True)
    env = fresh_env(os.environ, rundir, display.name)
    env["VEXMOR_URL"] = origin
    env.update(opts.env)
    log = open(rundir / "browser.log", "wb")
    recorder.reset()
    first = subprocess.Popen([str(vexmor)], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                             start_new_session=True)
    tree = Tree(first.pid, exclude)
    times, statuses = [], []
    try:
        with recorder.cond:
            recorder.cond.wait_for(lambda: recorder.load is not None, timeout=opts.timeout)
            if recorder.load is None:
                return {"error": "first instance did not load"}
            requests_before = len(recorder.requests)
        time.sleep(1.0)
        for _ in range(opts.handovers):
            t0 = time.monotonic()
            second = subprocess.Popen([str(vexmor)], env=env, stdin=subprocess.DEVNULL, stdout=log,
                                      stderr=log, start_new_session=True)
            ended = exit_time(second, 10)
            if ended is None:
                Tree(second.pid, exclude).end(second)
                status = "timeout"
            else:
                status = second.wait()
            times.append(((ended or time.monotonic()) - t0) * 1000)
            statuses.append(status)
            time.sleep(0.3)
        with recorder.lock:
            reloads = sum(1 for _, p in recorder.requests[requests_before:] if p == START_PATH)
    finally:
        tree.end(first)
        log.close()
    return {"times_ms": times, "statuses": statuses, "start_requests_during": reloads}


# ---- report ---------------------------------------------------------------------

METRICS = [
    ("first_request_ms", "first request (ms)", "{:.0f}"),
    ("load_ms", "load event (ms)", "{:.0f}"),
    ("cpu_at_request_s", "CPU by first request (s)", "{:.2f}"),
    ("cpu_at_load_s", "CPU by load event (s)", "{:.2f}"),
    ("pss_mb", "PSS after load (MB)", "{:.0f}"),
    ("unique_mb", "  each page once (MB)", "{:.0f}"),
    ("cpu_s", "CPU until quiet (s)", "{:.2f}"),
    ("quiet_ms", "quiet after (ms)", "{:.0f}"),
    ("quiet_after_load_ms", "  after the load event (ms)", "{:.0f}"),
    ("idle_pct", "idle CPU after (% core)", "{:.1f}"),
]
# The shell's goals, as ratios to Chromium's app window.
TARGETS = {"first_request_ms": 0.85, "load_ms": 0.85, "pss_mb": 0.6, "cpu_s": 0.7}
HANDOVER_TARGET_MS = 50
MODES = {"cold": "a fresh HOME for every run",
         "warm": "one HOME for every run, after a first start that loaded the page and ended in order"}
QUIET_AFTER_LOAD_TARGET_MS = 2000


def summarize(results, names):
    table = {}
    for name in names:
        good = [r for r in results if r["browser"] == name and "error" not in r]
        table[name] = {key: median([r.get(key) for r in good]) for key, _, _ in METRICS}
        table[name]["runs"] = len(good)
        table[name]["failed"] = len([r for r in results if r["browser"] == name and "error" in r])
        kinds = {}
        for r in good:
            for k, v in r.get("cpu_by_kind", {}).items():
                kinds.setdefault(k, {"cpu": [], "pss": []})["cpu"].append(v)
            for k, v in r.get("pss_by_kind", {}).items():
                kinds.setdefault(k, {"cpu": [], "pss": []})["pss"].append(v)
        table[name]["by_kind"] = {k: {"cpu_s": median(v["cpu"]), "pss_mb": median(v["pss"])}
                                  for k, v in kinds.items()}
        unquiet = [r for r in good if r.get("quiet_ms") is None]
        table[name]["never_quiet"] = len(unquiet)
    return table


def print_table(table, names, opts, out=sys.stdout):
    ref = "Chromium"
    print_ratio_table(table, names, METRICS, (
        "runs (failed, never quiet)",
        lambda n: f"{table[n]['runs']} ({table[n]['failed']}, {table[n]['never_quiet']})"), out)
    print(f"quiet: from the load event on, tree CPU below {opts.quiet_rate * 100:.0f}% of one core in every"
          f" {opts.quiet_window:.1f} s window to the end of the run (cap {opts.cap:.0f} s), then {opts.idle:.0f} s of idle; memory {opts.pss_delay:.0f} s after load: summed PSS of the"
          f" tree, and its resident pages each counted once (not lowered by other programs that"
          f" map the same libraries)", file=out)
    if "vexmor" in table and ref in table:
        verdicts = []
        for key, limit in TARGETS.items():
            a, b = table["vexmor"][key], table[ref][key]
            if a is None or not b:
                continue
            ratio = a / b
            verdicts.append(f"{key} {ratio:.2f}x (target <= {limit:.2f}x: {'met' if ratio <= limit else 'MISSED'})")
        after = table["vexmor"]["quiet_after_load_ms"]
        if after is not None:
            met = "met" if after <= QUIET_AFTER_LOAD_TARGET_MS else "MISSED"
            verdicts.append(f"quiet {after:.0f} ms after the load event (target <= {QUIET_AFTER_LOAD_TARGET_MS} ms: {met})")
        print("targets, against Chromium's app window: " + "; ".join(verdicts), file=out)


def print_kinds(table, names, out=sys.stdout):
    print("\nper process kind (medians of the counted runs):", file=out)
    for n in names:
        kinds = table[n]["by_kind"]
        parts = sorted(kinds.items(), key=lambda kv: -(kv[1]["cpu_s"] or 0))
        print(f"  {n}:", file=out)
        for k, v in parts:
            cpu = "-" if v["cpu_s"] is None else f"{v['cpu_s']:.2f} s"
            pss = "-" if v["pss_mb"] is None else f"{v['pss_mb']:.0f} MB"
            print(f"    {k:<40} cpu {cpu:>8}  pss {pss:>7}", file=out)


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--vexmor", type=Path, help="the shell's binary (skipped when absent)")
    ap.add_argument("--engine", type=Path, help="the engine floor's binary, bench/engine_floor.c "
                                                 "(skipped when absent)")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--warmup", type=int, default=1, help="uncounted rounds first (at least one: "
                                                           "it makes the warm profiles)")
    ap.add_argument("--modes", default="cold,warm", help="cold (a fresh HOME per run), warm "
                                                         "(one HOME, started before), or both")
    ap.add_argument("--browsers", default="vexmor,engine,Chromium")
    ap.add_argument("--also", action="append", default=[], metavar="NAME=[VAR=VALUE ...] COMMAND",
                    help="one more browser to measure (add NAME to --browsers); {url} and {origin} "
                         "are replaced, e.g. 'plain=WEBKIT_DISABLE_COMPOSITING_MODE=1 ./vexmor'")
    ap.add_argument("--handovers", type=int, default=10)
    ap.add_argument("--interval", type=float, default=0.05, help="sampling period, s")
    ap.add_argument("--pss-delay", type=float, default=3.0)
    ap.add_argument("--quiet-window", type=float, default=1.0)
    ap.add_argument("--quiet-rate", type=float, default=0.03, help="cores")
    ap.add_argument("--cap", type=float, default=20.0)
    ap.add_argument("--idle", type=float, default=4.0, help="s of idle sampling once quiet")
    ap.add_argument("--timeout", type=float, default=30.0)
    ap.add_argument("--workdir", type=Path, required=True, help="temporary folder for everything")
    ap.add_argument("--json", type=Path, help="write every run here")
    ap.add_argument("--env", action="append", default=[], help="NAME=VALUE for every browser")
    ap.add_argument("--keep", action="store_true", help="keep each run's folder")
    ap.add_argument("--logs", type=Path, help="where the output of a failed run is copied")
    ap.add_argument("--cookie", action="store_true",
                    help="the page sets a persistent session cookie, which warm starts restore")
    ap.add_argument("--keyring", type=Path, metavar="SCRIPT",
                    help="a keyring on the session bus for every run: the Secret Service "
                    "stand-in tests/e2e/secret_service.py, run with the system's Python")
    return parsed_options(ap, MODES)


def main():
    opts = parse_args()
    become_session_reaper("bench/run_startup.sh")
    sys.setswitchinterval(0.001)  # the server thread timestamps requests promptly

    vexmor = opts.vexmor if opts.vexmor and opts.vexmor.exists() else None
    engine = opts.engine if opts.engine and opts.engine.exists() else None
    wanted = [b.strip() for b in opts.browsers.split(",") if b.strip()]
    if "vexmor" in wanted and not vexmor:
        print(f"note: no vexmor binary at {opts.vexmor}; measuring the reference browsers only", file=sys.stdout, flush=True)
    if "engine" in wanted and not engine:
        print(f"note: no engine floor at {opts.engine}; measuring without it", file=sys.stdout, flush=True)
    if "Chromium" not in wanted:
        wanted.append("Chromium")

    page = make_page()
    recorder = Recorder()
    server = serve(page, recorder, opts.cookie)
    origin = f"http://127.0.0.1:{server.server_address[1]}"
    opts.workdir.mkdir(parents=True, exist_ok=True)
    keyring = None
    if opts.keyring:
        keyring = subprocess.Popen(["/usr/bin/python3", str(opts.keyring),
                                    str(opts.workdir / "keyring.json")],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if keyring.stdout.readline().strip() != "ready":
            sys.exit("startup_bench.py: the keyring did not start")
    display = Display(opts.workdir)
    exclude = display.pids()
    cmds = browser_commands(vexmor, engine, origin, origin + START_PATH, opts.also)
    names = [n for n in wanted if n in cmds]
    print(f"page {len(page)} bytes at {origin}{START_PATH}; display {display.name}; "
          f"{opts.runs} runs each ({', '.join(opts.modes)}) after {max(opts.warmup, 1)} warm-up round(s); "
          f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
          f"{'a session cookie; ' if opts.cookie else ''}{'a keyring; ' if opts.keyring else ''}"
          f"{compositing_note(engine)}",
          file=sys.stdout, flush=True)

    results = []
    try:
        # Each round runs every browser cold and warm, in an order that rotates, so
        # the machine's load falls on all alike. The warm-up round, not counted, also
        # makes each browser's warm profile.
        for rnd in range(max(opts.warmup, 1) + opts.runs):
            order = names[rnd % len(names):] + names[:rnd % len(names)]
            for name in order:
                for mode in (opts.modes if rnd % 2 == 0 else opts.modes[::-1]):
                    rundir = opts.workdir / "runs" / f"{rnd:02d}-{name}-{mode}"
                    profile = rundir if mode == "cold" else opts.workdir / "warm" / name
                    r = run_once(name, cmds[name], rundir, profile, display, recorder, exclude, opts)
                    r["round"] = rnd
                    r["mode"] = mode
                    r["counted"] = rnd >= max(opts.warmup, 1)
                    if r["counted"]:
                        results.append(r)
                    brief = r.get("error") or (f"request {r['first_request_ms']:.0f} ms, load {r['load_ms']:.0f} ms, "
                                               f"pss {r['pss_mb']:.0f} MB ({r['unique_mb'] or 0:.0f}), cpu {r['cpu_s']:.2f} s, quiet "
                                               f"{'never' if r['quiet_ms'] is None else '%.0f ms' % r['quiet_ms']}")
                    print(f"  [{'run' if r['counted'] else 'warm-up'} {rnd}] {name} {mode}: {brief}", file=sys.stdout, flush=True)
                    if "error" in r and opts.logs:
                        opts.logs.mkdir(parents=True, exist_ok=True)
                        shutil.copy(rundir / "browser.log", opts.logs / f"{rundir.name}.log")
                        print(f"    its output: {opts.logs / (rundir.name + '.log')}", flush=True)
                    if not opts.keep:
                        shutil.rmtree(rundir, ignore_errors=True)
        hand = None
        if vexmor and "vexmor" in names and opts.handovers > 0:
            hand = handover(vexmor, origin, opts.workdir / "runs" / "handover", display, recorder, exclude, opts)
    finally:
        display.close()
        server.shutdown()
        if keyring:
            os.kill(keyring.pid, signal.SIGTERM)
            keyring.wait()

    tables = {}
    for mode in opts.modes:
        tables[mode] = summarize([r for r in results if r["mode"] == mode], names)
        print(f"\n{mode}: {MODES[mode]}")
        print_table(tables[mode], names, opts)
    for mode in opts.modes:
        print(f"\n{mode}:", end="")
        print_kinds(tables[mode], names)
    print(f"\nload average (1, 5, 15 min) at the end: {' '.join(f'{v:.1f}' for v in os.getloadavg())}")
    if hand is not None:
        print()
        if "error" in hand:
            print(f"hand-over: {hand['error']}")
        else:
            ok = all(s == 0 for s in hand["statuses"])
            med = statistics.median(hand["times_ms"])
            print(f"hand-over of a second start: median {med:.0f} ms over {len(hand['times_ms'])} starts "
                  f"(min {min(hand['times_ms']):.0f}, max {max(hand['times_ms']):.0f}); "
                  f"exit statuses {'all 0' if ok else hand['statuses']}; "
                  f"start page requested again {hand['start_requests_during']} times "
                  f"(target < {HANDOVER_TARGET_MS} ms: {'met' if ok and med < HANDOVER_TARGET_MS else 'MISSED'})")
    if opts.json:
        opts.json.parent.mkdir(parents=True, exist_ok=True)
        opts.json.write_text(json.dumps({"runs": results, "tables": tables, "handover": hand}, indent=1))
        print(f"\nevery run: {opts.json}")


if __name__ == "__main__":
    main()
