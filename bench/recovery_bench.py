#!/usr/bin/env python3
"""Recovery benchmark: what waiting on the load error page costs, and how soon
a service that comes back is shown.

  offline CPU   utime+stime of the shell's whole process tree (the shell, its
                network and web processes) over 60 s with the load error page
                shown and no network at all, as a share of one core
  back to page  from the moment the fake service listens on the shell's port
                to its page's first beacon arriving, over several runs

Everything runs in a private network (tests/e2e/private_network.py) with the
e2e harness's display, window manager, session bus and temporary HOME.
    bench/recovery_bench.py --vexmor BUILD_DIR/vexmor [--seconds 60] [--runs 6]
"""

import argparse
import os
import random
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import private_network  # noqa: E402
from browser_session import tree_pids  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    total = 0
    for member in tree_pids([pid]):
        try:
            with open("/proc/%d/stat" % member) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            # utime, stime, and the children this process has reaped.
            total += sum(int(x) for x in fields[11:15])
        except OSError:
            pass
    return total


def offline_cpu(harness, seconds):
    desktop = harness.Desktop()
    try:
        shell = desktop.start_shell(None)  # https://vexmor.com: no name resolves here
        desktop.wait_for_window()
        time.sleep(5)
        before, started = cpu_ticks(shell.pid), time.monotonic()
        time.sleep(seconds)
        used = (cpu_ticks(shell.pid) - before) / CLK_TCK
        elapsed = time.monotonic() - started
        shell.end()
        return used, elapsed
    finally:
        desktop.close()


def back_to_page(harness, recovery_views):
    desktop = harness.Desktop()
    try:
        port = recovery_views.reserve_port()
        shell = desktop.start_shell("http://127.0.0.1:%d" % port)
        desktop.wait_for_window()
        time.sleep(3 + random.random() * 2)
        started = time.monotonic()
        service = harness.FakeService(port)
        try:
            service.routes["/console/code"] = harness.page("start")
            report = service.wait_report("start", "marker", timeout=30)
            shell.end()
            return None if report is None else report.time - started
        finally:
            service.close()
    finally:
        desktop.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vexmor", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--runs", type=int, default=6)
    args = parser.parse_args()
    private_network.enter()
    os.environ["VEXMOR_BIN"] = os.path.abspath(args.vexmor)
    os.environ.setdefault("VEXMOR_BUILD_DIR", os.path.dirname(os.path.abspath(args.vexmor)))
    import harness
    import recovery_views

    used, elapsed = offline_cpu(harness, args.seconds)
    print("recovery: offline CPU of the process tree over %.0f s with the load error page: "
          "%.2f s, %.3f%% of a core" % (elapsed, used, 100 * used / elapsed))
    times = [t for t in (back_to_page(harness, recovery_views) for _ in range(args.runs))
             if t is not None]
    if times:
        print("recovery: service back to its page loaded, %d runs: median %.3f s, "
              "min %.3f s, max %.3f s" % (len(times), statistics.median(times), min(times),
                                          max(times)))
    if len(times) < args.runs:
        print("recovery: %d runs never loaded the page" % (args.runs - len(times)))
        sys.exit(1)


if __name__ == "__main__":
    main()
