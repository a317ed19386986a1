#!/usr/bin/env bash
# Recovery benchmark (bench/recovery_bench.py): the load error page's cost
# while offline, and the time from the service coming back to its page.
#   bench/run_recovery.sh BUILD_DIR [--seconds 60] [--runs 6]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run_recovery.sh BUILD_DIR [options]}" && pwd)
shift
for tool in Xvfb openbox wmctrl dbus-run-session python3 unshare ip; do
  command -v "$tool" >/dev/null || { echo "run_recovery.sh: $tool is missing (./dev setup)" >&2; exit 1; }
done
VEXMOR_BUILD_DIR="$build" exec python3 "$here/recovery_bench.py" --vexmor "$build/vexmor" "$@"
