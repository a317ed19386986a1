#!/usr/bin/env python3
"""What judging navigations in the web process costs an allowed main-frame
navigation: from a click on a link to a page of the (fake) service until the
service receives the request, median and p99 over 100 navigations, for each
shell binary given (the first is this build, the rest are compared to it).

Each binary runs on its own Xvfb display with openbox and a session bus, with
HOME and every XDG directory in a temporary folder (the e2e harness), against
a fake service on 127.0.0.1. Each navigation lands on a page with the next
link; the click is made with xdotool on the middle of the window. The builds
take turns in rounds of the navigations, so a change in the machine's load
falls on every build alike.

    navigation_decision_bench.py [--navigations N] LABEL=BINARY [LABEL=BINARY ...]
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import harness  # noqa: E402
from harness import Desktop, FakeService, full_page_link, page  # noqa: E402

WARM_UP = 5
ROUNDS = 4


def target_page(service, number):
    return page("n%d" % number, full_page_link("/target?i=%d" % (number + 1)))


def measure(binary, navigations):
    harness.VEXMOR_BIN = binary
    desktop = Desktop()
    service = FakeService()
    shell = None
    try:
        service.routes["/target"] = lambda handler: (
            200, {"Content-Type": "text/html"},
            target_page(service, int(handler.path.split("i=")[1])))
        service.routes["/console/code"] = target_page(service, 0)
        shell = desktop.start_shell(service.origin)
        if not service.wait_report("n0", "marker", timeout=30):
            raise RuntimeError("the start page never loaded: " + shell.output())
        window = desktop.wait_for_window()
        width, height = desktop.window_size(window)
        desktop.run("xdotool", "mousemove", "--window", str(window), str(width // 2),
                    str(height // 2))
        times = []
        for number in range(navigations + WARM_UP):
            if not service.wait_report("n%d" % number, "marker", timeout=10):
                raise RuntimeError("page %d never loaded" % number)
            time.sleep(0.15)  # the link laid out
            clicked = time.monotonic()
            desktop.run("xdotool", "click", "1")
            request = service.wait_for(lambda r, n=number: r.route == "/target" and
                                       r.query.get("i") == str(n + 1), timeout=10, after=clicked)
            if request is None:
                raise RuntimeError("navigation %d never reached the service" % number)
            if number >= WARM_UP:
                times.append((request.time - clicked) * 1000)
        return times
    finally:
        if shell:
            shell.end()
        service.close()
        desktop.close()


def p99(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(0.99 * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--navigations", type=int, default=100)
    parser.add_argument("builds", nargs="+", metavar="LABEL=BINARY")
    options = parser.parse_args()
    builds = [build.split("=", 1) for build in options.builds]
    times = {label: [] for label, _ in builds}
    per_round = [options.navigations // ROUNDS + (i < options.navigations % ROUNDS)
                 for i in range(ROUNDS)]
    for navigations in per_round:
        for label, binary in builds:
            times[label] += measure(binary, navigations)
    results = [(label, statistics.median(times[label]), p99(times[label])) for label, _ in builds]
    print("click on a service link to its request at the service, %d navigations each"
          % options.navigations)
    print("%-28s %10s %10s" % ("build", "median ms", "p99 ms"))
    for label, median, tail in results:
        print("%-28s %10.2f %10.2f" % (label, median, tail))
    first = results[0]
    for label, median, tail in results[1:]:
        print("added by %s over %s: median %+.2f ms, p99 %+.2f ms"
              % (first[0], label, first[1] - median, first[2] - tail))


if __name__ == "__main__":
    main()
