#!/usr/bin/env bash
# Start-up benchmark: the shell, the engine floor (a bare WebKitGTK window with the
# web process sandbox, bench/engine_floor.c) and a Chromium app window,
# side by side on one Xvfb display in one D-Bus session, against one local page.
#   bench/run_startup.sh BUILD_DIR [driver options, see startup_bench.py --help]
# Figures are printed; every run is also written to BUILD_DIR/bench/startup.json and
# the output of a failed run to BUILD_DIR/bench/startup-logs/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run_startup.sh BUILD_DIR [options]}" && pwd)
shift

for tool in Xvfb openbox wmctrl dbus-run-session python3 chromium; do
  command -v "$tool" >/dev/null || { echo "run_startup.sh: $tool is missing (./dev setup)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vexmor-startup.XXXXXX")
# The document portal may still be unmounting its FUSE folder under the runtime dir.
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT

. "$here/private_home.sh"
private_home "$work"

# The session's own services (portal, accessibility bus) write to the output of
# dbus-run-session: that goes to a log, while the driver keeps the caller's
# stdout (fd 3) and stderr (fd 4).
dbus-run-session -- sh -c 'exec python3 "$@" >&3 2>&4 3>&- 4>&-' sh \
  "$here/startup_bench.py" --vexmor "$build/vexmor" --engine "$build/bench/engine_floor" --workdir "$work/bench" \
  --json "$build/bench/startup.json" --logs "$build/bench/startup-logs" "$@" 3>&1 4>&2 >"$work/session.log" 2>&1
