#!/usr/bin/env python3
"""The shell's critical path from exec to the first request, cold and warm.

Runs the shell under strace (execve only, filtered in the kernel, so the
process runs at nearly full speed) with its debug log on, against the
start-up benchmark's page, and lines up by time since exec:

  - the shell's own start-up milestones (G_MESSAGES_DEBUG=vexmor, whose lines
    carry a wall-clock time to the millisecond),
  - the exec of every engine process (network process, bwrap, the D-Bus proxy,
    web process),
  - the server's first request for the start page and the page's load beacon.

Cold runs get a fresh HOME each; warm runs share one HOME that a first start
loaded and ended in order. The engine floor (--engine) is traced alike, in
turn with the shell. Medians over the runs are printed per step, with the
time each step adds to the one before.

Last, the hand-over: later starts of the shell (not under strace) while one
runs with the page loaded, from their exec to their end as it happens (a
pidfd), with the steps of their debug log in between.

Run inside dbus-run-session (bench/run_startup_trace.sh does).
"""

import argparse
import datetime
import os
import re
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path

import browser_session as bs
import startup_bench as sb

DEBUG_LINE = re.compile(r"vexmor-DEBUG: (\d\d):(\d\d):(\d\d)\.(\d{3}): (.*)")
EXECVE_LINE = re.compile(r'^(\d+)\s+(\d+\.\d+) execve\("([^"]+)"')
# What an engine process is, by the file it executes.
ENGINE_PROCESSES = {
    "WebKitNetworkProcess": "exec: network process",
    "bwrap": "exec: bwrap (web process sandbox)",
    "xdg-dbus-proxy": "exec: xdg-dbus-proxy",
    "WebKitWebProcess": "exec: web process",
}
# A debug message by what it starts with; the rest (paths, URLs) varies.
MILESTONES = [
    "start-up: building the application context",
    "start-up: application context built",
    "single-instance: the running instance",
    "start-up: display opened",
    "start-up: event loop started",
    "web view module loaded",
    "main window: load of",
    "start-up: default window icon",
    "main window: shown",
]


def wall_of_debug(match, day):
    h, m, s, ms = (int(g) for g in match.groups()[:4])
    return datetime.datetime.combine(day, datetime.time(h, m, s, ms * 1000)).timestamp()


def trace_once(argv, extra_env, home_dir, display, recorder, opts, log_dir):
    env = bs.fresh_env(os.environ, home_dir, display.name)
    env.update(extra_env)
    env["G_MESSAGES_DEBUG"] = "vexmor"
    log_dir.mkdir(parents=True, exist_ok=True)
    strace_out = log_dir / "strace.txt"
    log_path = log_dir / "shell.log"
    recorder.reset()
    day = datetime.date.today()
    with open(log_path, "wb") as log:
        proc = subprocess.Popen(["strace", "-f", "-ttt", "--seccomp-bpf", "-e", "trace=execve",
                                 "-e", "signal=none", "-qq", "-o", str(strace_out)] + argv,
                                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                start_new_session=True)
        tree = bs.Tree(proc.pid, display.pids())
        try:
            with recorder.cond:
                recorder.cond.wait_for(lambda: recorder.load is not None, timeout=opts.timeout)
                first_wall = recorder.first_request_wall
                load_wall = recorder.load_wall
            time.sleep(0.5)
            # The browser (strace's child) ends in order, as on SIGTERM, so the
            # profile it leaves is that of a normal exit.
            shell = [p for p, pp in bs.all_parents().items() if pp == proc.pid]
            for pid in shell:
                os.kill(pid, signal.SIGTERM)
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        finally:
            tree.end(proc)
    if load_wall is None:
        raise SystemExit(f"{argv[0]} did not load the page; see {log_dir}")
    points = {}
    exec_wall = None
    for line in strace_out.read_text().splitlines():
        m = EXECVE_LINE.match(line)
        if not m:
            continue
        wall, name = float(m.group(2)), os.path.basename(m.group(3))
        if exec_wall is None:
            exec_wall = wall  # strace's exec of the shell
            continue
        label = ENGINE_PROCESSES.get(name)
        if label and label not in points:
            points[label] = wall
    for line in log_path.read_text(errors="replace").splitlines():
        m = DEBUG_LINE.search(line)
        if not m:
            continue
        for milestone in MILESTONES:
            if m.group(5).startswith(milestone) and milestone not in points:
                points[milestone] = wall_of_debug(m, day)
    points["first request at the server"] = first_wall
    points["load event (beacon at the server)"] = load_wall
    return {k: (v - exec_wall) * 1000 for k, v in points.items()}


HANDOVER_MILESTONES = [
    "start-up: building the application context",
    "start-up: application context built",
    "single-instance: session bus connected",
    "single-instance: handing over to the running instance",
    "single-instance: handed over",
]


def trace_handovers(vexmor, origin, display, recorder, opts):
    """Steps of later starts beside a running shell, ms since each one's exec."""
    rundir = opts.workdir / "handover"
    env = bs.fresh_env(os.environ, rundir, display.name)
    env["VEXMOR_URL"] = origin
    recorder.reset()
    with open(rundir / "first.log", "wb") as log:
        first = subprocess.Popen([str(vexmor)], env=env, stdin=subprocess.DEVNULL, stdout=log,
                                 stderr=log, start_new_session=True)
    tree = bs.Tree(first.pid, display.pids())
    env["G_MESSAGES_DEBUG"] = "vexmor"
    day = datetime.date.today()
    traces = []
    try:
        with recorder.cond:
            recorder.cond.wait_for(lambda: recorder.load is not None, timeout=opts.timeout)
            if recorder.load is None:
                raise SystemExit(f"the running shell did not load the page; see {rundir}")
        time.sleep(1.0)
        for i in range(opts.handovers):
            log_path = rundir / f"later-{i}.log"
            with open(log_path, "wb") as log:
                exec_wall, exec_mono = time.time(), time.monotonic()
                later = subprocess.Popen([str(vexmor)], env=env, stdin=subprocess.DEVNULL,
                                         stdout=log, stderr=log, start_new_session=True)
                ended = sb.exit_time(later, 10)
            if ended is None or later.wait(10) != 0:
                raise SystemExit(f"a later start did not hand over; see {log_path}")
            points = {"ended (the process is gone)": exec_wall + ended - exec_mono}
            for line in log_path.read_text(errors="replace").splitlines():
                m = DEBUG_LINE.search(line)
                for milestone in HANDOVER_MILESTONES:
                    if m and m.group(5).startswith(milestone) and milestone not in points:
                        points[milestone] = wall_of_debug(m, day)
            traces.append({k: (v - exec_wall) * 1000 for k, v in points.items()})
            time.sleep(0.3)
    finally:
        tree.end(first)
    return traces


class WallRecorder(sb.Recorder):
    """The benchmark's recorder, with wall-clock times to line up with the logs."""

    def reset(self):
        super().reset()
        self.first_request_wall = None
        self.load_wall = None

    def mark(self, path, body=None):
        now = time.time()
        with self.cond:
            if path == sb.START_PATH and self.first_request_wall is None:
                self.first_request_wall = now
            if path == sb.BEACON_PATH and self.load_wall is None:
                self.load_wall = now
        super().mark(path, body)


def print_path(name, traces):
    print(f"\n{name}: median of {len(traces)} traces, ms since exec (step: time since the line before)")
    # By median; ties (the debug log has milliseconds) by the mean, then in
    # the order the steps were read.
    seen = list(dict.fromkeys(k for t in traces for k in t))
    labels = sorted(seen, key=lambda k: (statistics.median(t[k] for t in traces if k in t),
                                         statistics.mean(t[k] for t in traces if k in t),
                                         seen.index(k)))
    before = 0.0
    for label in labels:
        at = statistics.median(t[label] for t in traces if label in t)
        print(f"  {at:7.0f}  (+{at - before:5.0f})  {label}")
        before = at


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--vexmor", type=Path, required=True)
    ap.add_argument("--engine", type=Path, help="the engine floor (bench/engine_floor.c), traced alike")
    ap.add_argument("--workdir", type=Path, required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--handovers", type=int, default=10, help="later starts traced beside a running shell")
    ap.add_argument("--timeout", type=float, default=30.0)
    opts = ap.parse_args()
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        raise SystemExit("run me inside dbus-run-session (bench/run_startup_trace.sh does)")

    page = sb.make_page()
    recorder = WallRecorder()
    server = sb.serve(page, recorder)
    origin = f"http://127.0.0.1:{server.server_address[1]}"
    opts.workdir.mkdir(parents=True, exist_ok=True)
    display = bs.Display(opts.workdir)
    print(f"load average {os.getloadavg()[0]:.1f} at the start; {os.cpu_count()} cores", flush=True)
    url = origin + sb.START_PATH
    browsers = {"vexmor": ([str(opts.vexmor)], {"VEXMOR_URL": origin})}
    if opts.engine and opts.engine.exists():
        browsers["engine floor"] = ([str(opts.engine), url], bs.floor_env(opts.engine))
    traces = {(name, mode): [] for name in browsers for mode in ("cold", "warm")}
    try:
        for name, (argv, env) in browsers.items():
            # The warm profile: one start that loaded the page and ended in order.
            trace_once(argv, env, opts.workdir / f"{name}-warm", display, recorder, opts,
                       opts.workdir / f"{name}-prime")
        for i in range(opts.runs):
            for name, (argv, env) in browsers.items():
                traces[name, "cold"].append(trace_once(argv, env, opts.workdir / f"{name}-cold-{i}", display,
                                                       recorder, opts, opts.workdir / f"{name}-cold-{i}-log"))
                traces[name, "warm"].append(trace_once(argv, env, opts.workdir / f"{name}-warm", display,
                                                       recorder, opts, opts.workdir / f"{name}-warm-{i}-log"))
        handovers = trace_handovers(opts.vexmor, origin, display, recorder, opts) if opts.handovers > 0 else []
    finally:
        display.close()
        server.shutdown()
    for (name, mode), runs in traces.items():
        print_path(f"{name}, {mode} ({'fresh HOME' if mode == 'cold' else 'the HOME of an earlier start'})", runs)
    if handovers:
        print_path("vexmor, a later start that hands over (debug log to the millisecond)", handovers)
    print(f"\nload average {os.getloadavg()[0]:.1f} at the end")


if __name__ == "__main__":
    main()
