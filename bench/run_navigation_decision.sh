#!/usr/bin/env bash
# The cost of judging navigations in the web process: this build beside the
# last commit without the web process extension, built into a temporary folder
# from `git archive` (the repository is not touched), in the same run.
#   bench/run_navigation_decision.sh BUILD_DIR [--navigations N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:?usage: run_navigation_decision.sh BUILD_DIR [options]}" && pwd)
shift

added=$(git -C "$root" log --diff-filter=A --format=%H -1 -- src/platform/webview/extension/CMakeLists.txt)
[ -n "$added" ] || { echo "run_navigation_decision.sh: no commit adds the extension" >&2; exit 1; }
baseline=$(git -C "$root" rev-parse "$added^")

work=$(mktemp -d "${TMPDIR:-/tmp}/vexmor-decision.XXXXXX")
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT
mkdir "$work/src"
git -C "$root" archive "$baseline" | tar -x -C "$work/src"
echo "== building ${baseline:0:12}, the commit before the web process extension" >&2
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXMOR_TESTS=OFF \
  -DVEXMOR_BENCH=OFF >/dev/null
cmake --build "$work/build" -j "$(nproc)" --target vexmor >/dev/null

unset VEXMOR_URL
python3 "$here/navigation_decision_bench.py" "$@" "with the extension=$build/vexmor" \
  "without (${baseline:0:12})=$work/build/vexmor"
