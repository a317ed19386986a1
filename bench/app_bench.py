#!/usr/bin/env python3
"""Real applications in the shell, the engine floor and Chromium's app window.

code-server (VS Code in the browser) and Node-RED, installed from npm at pinned
versions (bench/run_apps.sh), each served at /console/code/ on 127.0.0.1 through
bench/app_proxy.mjs, which puts bench/app_probe.js first in the start page: the
probe reports when the application is ready by its own measure, the same way in
every browser. For code-server that is the workbench's own performance mark
`code/didStartWorkbench`, with `code/willLoadWorkbenchMain` to
`code/didLoadWorkbenchMain` (loading and running the workbench's main script);
for Node-RED, the editor's workspace drawn after its loading bar went away. The
marks count from the page's navigation start, so neither the browser's own
start nor the harness is in them; "from exec" adds the browser's start.

Every run gets the application's server started afresh (its state folder kept
for the whole benchmark), then one browser: cold, with a fresh HOME; or warm,
in one HOME per browser that an uncounted first round loaded the application in
and left by an orderly end (SIGTERM). After ready the harness waits, reads the
summed PSS of the browser's process tree, samples its CPU while it sits idle,
then drives a scripted stretch of use through xdotool (open files, type,
search, switch views) and reads the PSS again. The rounds are interleaved: every
round runs each browser in each mode, in an order that rotates.

Every process is ended by its pid or by the process group the harness created.
"""

import argparse
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
from browser_session import (BenchHandler, Display, Tree, become_session_reaper,  # noqa: E402
                             browser_commands, parsed_options,
                             compositing_note, fresh_env, median, print_ratio_table, serve_in_thread)

START_PATH = "/console/code"
MODES = {"cold": "a fresh HOME for every run",
         "warm": "one HOME per browser, after a first start that loaded the application and ended in order"}


# ---- the probe's collector ------------------------------------------------------

class Collector:
    """The probe's report of the current run, with the time it arrived."""

    def __init__(self):
        self.cond = threading.Condition()
        self.report = None
        self.pointer = None

    def reset(self):
        with self.cond:
            self.report = None
            self.pointer = None

    def wait_pointer(self, timeout):
        with self.cond:
            self.cond.wait_for(lambda: self.pointer is not None, timeout=timeout)
            return self.pointer

    def wait(self, timeout):
        with self.cond:
            self.cond.wait_for(lambda: self.report is not None, timeout=timeout)
            return self.report


def serve_probe(collector):
    probe = (HERE / "app_probe.js").read_bytes()

    class Handler(BenchHandler):
        def do_GET(self):
            if self.path.split("?", 1)[0] == "/__bench/probe.js":
                self.reply(200, probe, "text/javascript")
            else:
                self.reply(404, b"", "text/plain")

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
            if self.path.split("?", 1)[0] == "/__bench/pointer":
                with collector.cond:
                    collector.pointer = json.loads(body or b"{}")
                    collector.cond.notify_all()
            elif self.path.split("?", 1)[0] == "/__bench/ready":
                try:
                    report = json.loads(body or b"{}")
                except ValueError:
                    report = {}
                report["arrived"] = time.time()
                with collector.cond:
                    if collector.report is None:
                        collector.report = report
                    collector.cond.notify_all()
            self.reply(204, b"", None)

    return serve_in_thread(Handler)


# ---- the applications ---------------------------------------------------------------

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port, timeout, proc):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            return False
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return True
        time.sleep(0.05)
    return False


def make_project(folder):
    """A small deterministic source tree for code-server to open."""
    rng = random.Random(11)
    words = "alpha beta gamma delta window layout render editor buffer cursor range queue cache".split()
    for i in range(40):
        sub = folder / ("src" if i % 3 else "lib") / f"part{i % 5}"
        sub.mkdir(parents=True, exist_ok=True)
        lines = []
        for j in range(120):
            a, b = rng.sample(words, 2)
            lines.append(f"export function {a}{b.capitalize()}{j}(x) {{ return x * {rng.randint(1, 99)}; }} // {a} {b}")
        (sub / f"module_{i}.js").write_text("\n".join(lines) + "\n")
    (folder / "README.md").write_text("# Project\n\nA tree for the benchmark.\n")


class App:
    """One application: its server (started afresh for every run, its state kept)
    and the proxy in front of it, on ports of their own."""

    def __init__(self, name, apps_dir, workdir, probe_port, log):
        self.name, self.apps_dir, self.log = name, apps_dir, log
        self.state = workdir / "apps" / name
        self.state.mkdir(parents=True, exist_ok=True)
        self.app_port = free_port()
        self.port = free_port()
        self.server = None
        strip = START_PATH if name == "code-server" else "-"
        self.proxy = subprocess.Popen(
            ["node", str(HERE / "app_proxy.mjs"), str(self.port), str(self.app_port), strip, str(probe_port), name],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
        if not wait_listening(self.port, 10, self.proxy):
            raise SystemExit(f"the proxy for {name} did not start")
        if name == "code-server":
            self.folder = self.state / "project"
            if not self.folder.exists():
                make_project(self.folder)

    @property
    def origin(self):
        return f"http://127.0.0.1:{self.port}"

    def command(self):
        home = self.state / "home"
        env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"))
        env.pop("DISPLAY", None)
        if self.name == "code-server":
            argv = [str(self.apps_dir / "code-server/node_modules/.bin/code-server"), "--auth", "none",
                    "--bind-addr", f"127.0.0.1:{self.app_port}", "--user-data-dir", str(self.state / "user-data"),
                    "--extensions-dir", str(self.state / "extensions"), "--disable-telemetry",
                    "--disable-update-check", "--disable-workspace-trust",
                    "--disable-getting-started-override", str(self.folder)]
        else:
            argv = ["node", str(self.apps_dir / "node-red/node_modules/node-red/red.js"),
                    "-s", str(HERE / "app_node_red_settings.js"), "-u", str(self.state / "user"),
                    "-p", str(self.app_port)]
        return argv, env

    def start(self):
        argv, env = self.command()
        self.server = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                       stderr=self.log, start_new_session=True)
        if not wait_listening(self.app_port, 30, self.server):
            raise RuntimeError(f"{self.name} did not start")

    def stop(self):
        if self.server is None:
            return
        try:
            os.killpg(self.server.pid, signal.SIGTERM)  # the group created for it
            self.server.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(self.server.pid, signal.SIGKILL)
            self.server.wait()
        except ProcessLookupError:
            self.server.wait()
        self.server = None

    def close(self):
        self.stop()
        self.proxy.terminate()
        self.proxy.wait()


# ---- a stretch of use, through xdotool ------------------------------------------------

def xdo(env, *args):
    subprocess.run(["xdotool", *args], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=30)


def active_window(env):
    out = subprocess.run(["xdotool", "getactivewindow", "getwindowgeometry", "--shell"], env=env,
                         capture_output=True, text=True, timeout=10).stdout
    geo = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return {k: int(v) for k, v in geo.items() if v.isdigit()}


def use_code_server(env, seconds, report, collector):
    """Open files by quick open, type into them and put them back, search the
    tree, switch between the explorer, search and source control views."""
    end = time.monotonic() + seconds
    i = 0
    while time.monotonic() < end:
        xdo(env, "key", "--delay", "80", "ctrl+p")
        time.sleep(0.4)
        xdo(env, "type", "--delay", "30", f"module_{(i * 7) % 40}.js")
        time.sleep(0.5)
        xdo(env, "key", "Return")
        time.sleep(0.8)
        xdo(env, "key", "ctrl+End")
        xdo(env, "type", "--delay", "25", "\nconst edited = [1, 2, 3].map((x) => x * 2);\n")
        time.sleep(0.3)
        xdo(env, "key", "F1")
        time.sleep(0.4)
        xdo(env, "type", "--delay", "25", "File: Revert File")
        time.sleep(0.4)
        xdo(env, "key", "Return")
        time.sleep(0.5)
        xdo(env, "key", "ctrl+shift+f")
        time.sleep(0.4)
        xdo(env, "type", "--delay", "30", ["cursor", "render", "queue", "beta"][i % 4])
        xdo(env, "key", "Return")
        time.sleep(1.2)
        xdo(env, "key", "ctrl+shift+g")
        time.sleep(0.6)
        xdo(env, "key", "ctrl+shift+e")
        time.sleep(0.6)
        xdo(env, "key", "Escape")
        i += 1
    return i


def use_node_red(env, seconds, report, collector):
    """Drag nodes from the palette onto the workspace, open and close their
    editor, search the flow, switch the sidebar's views. Where the page lies on
    the screen comes from a pointer move the probe reports."""
    geo = active_window(env)
    at = (geo.get("X", 0) + geo.get("WIDTH", 800) // 2, geo.get("Y", 0) + geo.get("HEIGHT", 600) // 2)
    pointer = None
    for p in (at, (at[0] + 7, at[1] + 7)):
        xdo(env, "mousemove", str(p[0]), str(p[1]))
        pointer = collector.wait_pointer(3)
        if pointer:
            break
    places = report.get("places") or {}
    if not pointer or "workspace" not in places:
        return 0
    dx, dy = p[0] - pointer["clientX"], p[1] - pointer["clientY"]
    wx, wy = places["workspace"]
    kinds = [k for k in ("inject", "debug", "function", "change") if k in places]
    end = time.monotonic() + seconds
    i = 0
    while time.monotonic() < end and kinds:
        sx, sy = places[kinds[i % len(kinds)]]
        tx, ty = wx - 250 + 90 * (i % 6), wy - 200 + 60 * ((i // 6) % 7)
        steps = [("mousemove", sx, sy), ("mousedown",), ("mousemove", sx + 30, sy + 5),
                 ("mousemove", (sx + tx) / 2, (sy + ty) / 2), ("mousemove", tx, ty), ("mouseup",)]
        for step in steps:
            if step[0] == "mousemove":
                xdo(env, "mousemove", str(int(step[1] + dx)), str(int(step[2] + dy)))
            else:
                xdo(env, step[0], "1")
            time.sleep(0.12)
        time.sleep(0.4)
        xdo(env, "click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(1.0)
        xdo(env, "key", "ctrl+Return")  # the node's editor: Done
        time.sleep(0.4)
        xdo(env, "key", "ctrl+f")
        time.sleep(0.3)
        xdo(env, "type", "--delay", "30", kinds[i % len(kinds)])
        time.sleep(0.8)
        xdo(env, "key", "Escape")
        time.sleep(0.3)
        for view in ("d", "h", "i"):
            xdo(env, "key", "ctrl+g", view)
            time.sleep(0.5)
        i += 1
    return i


USE = {"code-server": use_code_server, "node-red": use_node_red}


# ---- one run ------------------------------------------------------------------------

def sample_cpu(tree, seconds, interval):
    """The tree's CPU rate over `seconds`, in % of one core, in all and by process kind."""
    t0, c0 = time.monotonic(), tree.cpu()
    before = dict(tree.own_cpu)
    while time.monotonic() - t0 < seconds:
        time.sleep(interval)
        tree.cpu()
    t1, c1 = time.monotonic(), tree.cpu()
    by_kind = {}
    for pid, sec in tree.own_cpu.items():
        kind = tree.kinds.get(pid, "?")
        by_kind[kind] = by_kind.get(kind, 0.0) + 100 * (sec - before.get(pid, 0.0)) / (t1 - t0)
    return 100 * (c1 - c0) / (t1 - t0), by_kind


def screenshot(env, folder, name):
    if folder:
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(folder / name)], env=env, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_once(app, name, make_cmd, rundir, profile, display, collector, exclude, opts):
    rundir.mkdir(parents=True, exist_ok=True)
    log = open(rundir / "browser.log", "wb")
    result = {"browser": name, "app": app.name}
    try:
        app.start()
    except RuntimeError as e:
        log.close()
        return dict(result, error=str(e))
    argv, extra = make_cmd(profile)
    env = fresh_env(os.environ, profile, display.name)
    env.update(extra)
    env.update(opts.env)
    collector.reset()
    t_exec = time.time()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)
    tree = Tree(proc.pid, exclude)
    try:
        report = None
        deadline = time.monotonic() + opts.timeout
        while report is None and time.monotonic() < deadline and tree.alive():
            tree.cpu()
            report = collector.wait(opts.interval)
        if report is None:
            return dict(result, error="exited early" if not tree.alive() else "no ready report")
        result["ready_ms"] = report["ready"]
        result["from_exec_ms"] = report["timeOrigin"] + report["ready"] - t_exec * 1000
        marks = report.get("marks") or {}
        if "code/willLoadWorkbenchMain" in marks and "code/didLoadWorkbenchMain" in marks:
            result["main_ms"] = marks["code/didLoadWorkbenchMain"] - marks["code/willLoadWorkbenchMain"]
        result["marks"] = marks
        result["cpu_to_ready_s"] = tree.cpu()
        time.sleep(max(0.0, opts.pss_delay - (time.time() - report["arrived"])))
        result["pss_mb"], result["pss_by_kind"] = tree.pss()
        result["unique_mb"] = tree.unique_mb()
        result["idle_pct"], result["idle_by_kind"] = sample_cpu(tree, opts.idle, opts.interval)
        display_env = dict(os.environ, DISPLAY=display.name)
        screenshot(display_env, opts.shots, f"{rundir.name}-ready.png")
        if opts.use > 0:
            result["use_rounds"] = USE[app.name](display_env, opts.use, report, collector)
            time.sleep(opts.settle)
            screenshot(display_env, opts.shots, f"{rundir.name}-used.png")
            result["pss_used_mb"], result["pss_used_by_kind"] = tree.pss()
            if opts.idle_used > 0:
                result["idle_used_pct"], _ = sample_cpu(tree, opts.idle_used, opts.interval)
        if not tree.alive():
            result["error"] = "exited during the run"
    finally:
        tree.end(proc)
        log.close()
        app.stop()
    return result


# ---- report -------------------------------------------------------------------------

METRICS = [
    ("ready_ms", "ready, from navigation start (ms)", "{:.0f}"),
    ("main_ms", "  workbench main script (ms)", "{:.0f}"),
    ("from_exec_ms", "ready, from exec (ms)", "{:.0f}"),
    ("cpu_to_ready_s", "CPU until ready (s)", "{:.2f}"),
    ("pss_mb", "PSS after ready (MB)", "{:.0f}"),
    ("unique_mb", "  each page once (MB)", "{:.0f}"),
    ("idle_pct", "idle CPU (% core)", "{:.2f}"),
    ("pss_used_mb", "PSS after use (MB)", "{:.0f}"),
    ("idle_used_pct", "idle CPU after use (% core)", "{:.2f}"),
]
READY_NAMES = {"code-server": "code/didStartWorkbench", "node-red": "editor's workspace drawn"}
# The shell's goals against Chromium's app window, warm.
TARGETS = {"ready_ms": 1.0, "pss_mb": 0.8, "idle_pct": 1.0}


def summarize(results, names):
    table = {}
    for name in names:
        good = [r for r in results if r["browser"] == name and "error" not in r]
        table[name] = {key: median([r.get(key) for r in good]) for key, _, _ in METRICS}
        table[name]["runs"] = len(good)
        table[name]["failed"] = len([r for r in results if r["browser"] == name and "error" in r])
        for field in ("pss_by_kind", "idle_by_kind"):
            kinds = {}
            for r in good:
                for k, v in r.get(field, {}).items():
                    kinds.setdefault(k, []).append(v)
            table[name][field] = {k: median(v) for k, v in kinds.items()}
    return table


def print_table(table, names, out=sys.stdout):
    print_ratio_table(table, names, METRICS,
                      ("runs (failed)", lambda n: f"{table[n]['runs']} ({table[n]['failed']})"),
                      out, skip_empty=True)
    for n in names:
        kinds = sorted(table[n]["pss_by_kind"].items(), key=lambda kv: -kv[1])
        print(f"  PSS after ready by process (MB), {n}: " + ", ".join(f"{k} {v:.0f}" for k, v in kinds), file=out)
        kinds = sorted(table[n]["idle_by_kind"].items(), key=lambda kv: -kv[1])
        print(f"  idle CPU by process (% core), {n}: " + ", ".join(f"{k} {v:.2f}" for k, v in kinds if v >= 0.01),
              file=out)


def print_targets(table, out=sys.stdout):
    if "vexmor" not in table or "Chromium" not in table:
        return
    verdicts = []
    for key, limit in TARGETS.items():
        a, b = table["vexmor"][key], table["Chromium"][key]
        if a is None or not b:
            continue
        ratio = a / b
        verdicts.append(f"{key} {ratio:.2f}x (target <= {limit:.1f}x: {'met' if ratio <= limit else 'MISSED'})")
    print("targets against Chromium's app window: " + "; ".join(verdicts), file=out)


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--vexmor", type=Path, help="the shell's binary (skipped when absent)")
    ap.add_argument("--engine", type=Path, help="the engine floor's binary (skipped when absent)")
    ap.add_argument("--apps-dir", type=Path, required=True, help="where run_apps.sh installed the applications")
    ap.add_argument("--apps", default="code-server,node-red")
    ap.add_argument("--browsers", default="vexmor,engine,Chromium")
    ap.add_argument("--also", action="append", default=[], metavar="NAME=[VAR=VALUE ...] COMMAND",
                    help="one more browser to measure (add NAME to --browsers); {url} and {origin} "
                         "are replaced, e.g. 'before=/path/to/old/vexmor'")
    ap.add_argument("--runs", type=int, default=3, help="counted rounds")
    ap.add_argument("--warmup", type=int, default=1, help="uncounted rounds first (at least one: "
                                                           "it makes the warm profiles)")
    ap.add_argument("--modes", default="cold,warm")
    ap.add_argument("--pss-delay", type=float, default=10.0, help="s after ready to the first PSS reading")
    ap.add_argument("--idle", type=float, default=20.0, help="s of idle CPU sampling")
    ap.add_argument("--use", type=float, default=60.0, help="s of scripted use (0: none)")
    ap.add_argument("--idle-used", type=float, default=10.0, help="s of idle CPU sampling after the use (0: none)")
    ap.add_argument("--settle", type=float, default=5.0, help="s after the use to the PSS reading")
    ap.add_argument("--interval", type=float, default=0.1, help="sampling period, s")
    ap.add_argument("--timeout", type=float, default=60.0)
    ap.add_argument("--env", action="append", default=[], help="NAME=VALUE for every browser")
    ap.add_argument("--workdir", type=Path, required=True)
    ap.add_argument("--json", type=Path, help="write every run here")
    ap.add_argument("--logs", type=Path, help="where the output of a failed run is copied")
    ap.add_argument("--shots", type=Path, help="where a screenshot after ready and after the use goes")
    return parsed_options(ap, MODES)


def main():
    opts = parse_args()
    become_session_reaper("bench/run_apps.sh")
    vexmor = opts.vexmor if opts.vexmor and opts.vexmor.exists() else None
    engine = opts.engine if opts.engine and opts.engine.exists() else None
    wanted = [b.strip() for b in opts.browsers.split(",") if b.strip()]
    opts.workdir.mkdir(parents=True, exist_ok=True)
    collector = Collector()
    probe_server = serve_probe(collector)
    server_log = open(opts.workdir / "servers.log", "wb")
    display = Display(opts.workdir)
    apps = []
    results = []
    try:
        exclude = display.pids()
        apps = [App(a.strip(), opts.apps_dir, opts.workdir, probe_server.server_address[1], server_log)
                for a in opts.apps.split(",") if a.strip()]
        exclude += [a.proxy.pid for a in apps]
        print(f"{', '.join(a.name for a in apps)}; {opts.runs} rounds ({', '.join(opts.modes)}) after "
              f"{max(opts.warmup, 1)} warm-up; load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
              f"{compositing_note(engine)}", flush=True)
        for rnd in range(max(opts.warmup, 1) + opts.runs):
            for app in apps:
                cmds = browser_commands(vexmor, engine, app.origin, app.origin + START_PATH, opts.also)
                names = [n for n in wanted if n in cmds]
                order = names[rnd % len(names):] + names[:rnd % len(names)]
                for name in order:
                    for mode in (opts.modes if rnd % 2 == 0 else opts.modes[::-1]):
                        rundir = opts.workdir / "runs" / f"{rnd:02d}-{app.name}-{name}-{mode}"
                        profile = rundir if mode == "cold" else opts.workdir / "warm" / app.name / name
                        r = run_once(app, name, cmds[name], rundir, profile, display, collector, exclude, opts)
                        r.update(round=rnd, mode=mode, counted=rnd >= max(opts.warmup, 1))
                        if r["counted"]:
                            results.append(r)
                        brief = r.get("error") or (
                            f"ready {r['ready_ms']:.0f} ms (from exec {r['from_exec_ms']:.0f}), "
                            + (f"main {r['main_ms']:.0f} ms, " if r.get("main_ms") else "")
                            + f"pss {r['pss_mb']:.0f} MB, idle {r['idle_pct']:.2f}%"
                            + (f", after use pss {r['pss_used_mb']:.0f} MB" if "pss_used_mb" in r else ""))
                        print(f"  [{'run' if r['counted'] else 'warm-up'} {rnd}] {app.name} {name} {mode}: {brief}"
                              f" (load {os.getloadavg()[0]:.1f})", flush=True)
                        if "error" in r and opts.logs:
                            opts.logs.mkdir(parents=True, exist_ok=True)
                            shutil.copy(rundir / "browser.log", opts.logs / f"{rundir.name}.log")
                        shutil.rmtree(rundir, ignore_errors=True)
    finally:
        for app in apps:
            app.close()
        display.close()
        probe_server.shutdown()
        server_log.close()
    names = [n for n in wanted if any(r["browser"] == n for r in results)]
    tables = {}
    for app in apps:
        for mode in opts.modes:
            table = summarize([r for r in results if r["app"] == app.name and r["mode"] == mode], names)
            tables[f"{app.name} {mode}"] = table
            print(f"\n{app.name}, {mode} ({MODES[mode]}); ready = {READY_NAMES[app.name]}")
            print_table(table, names)
            if mode == "warm":
                print_targets(table)
    print(f"\nload average (1, 5, 15 min) at the end: {' '.join(f'{v:.1f}' for v in os.getloadavg())}")
    if opts.json:
        opts.json.parent.mkdir(parents=True, exist_ok=True)
        opts.json.write_text(json.dumps({"runs": results, "tables": tables}, indent=1))
        print(f"every run: {opts.json}")


if __name__ == "__main__":
    main()
