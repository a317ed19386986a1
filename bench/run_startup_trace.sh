#!/usr/bin/env bash
# The shell's critical path from exec to the first request, cold and warm
# beside the engine floor's (bench/startup_trace.py), on a display and session bus of its own.
#   bench/run_startup_trace.sh BUILD_DIR [--runs N] [--handovers N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run_startup_trace.sh BUILD_DIR [options]}" && pwd)
shift

for tool in Xvfb openbox wmctrl dbus-run-session python3 strace; do
  command -v "$tool" >/dev/null || { echo "run_startup_trace.sh: $tool is missing (./dev setup)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vexmor-trace.XXXXXX")
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT

. "$here/private_home.sh"
private_home "$work"

dbus-run-session -- sh -c 'exec python3 "$@" >&3 2>&4 3>&- 4>&-' sh \
  "$here/startup_trace.py" --vexmor "$build/vexmor" --engine "$build/bench/engine_floor" --workdir "$work/trace" "$@" \
  3>&1 4>&2 >"$work/session.log" 2>&1
