#!/usr/bin/env bash
# Real-application benchmark: code-server and Node-RED in the shell, the engine
# floor and a Chromium app window, on one Xvfb display in one D-Bus session.
#   bench/run_apps.sh BUILD_DIR [driver options, see app_bench.py --help]
# The applications are installed from npm, at the versions below, once into
# BUILD_DIR/bench/apps (a later run reuses them); every run is written to
# BUILD_DIR/bench/apps.json and the output of a failed run to BUILD_DIR/bench/apps-logs/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run_apps.sh BUILD_DIR [options]}" && pwd)
shift
code_server_version=4.100.3
node_red_version=4.1.18

for tool in Xvfb openbox wmctrl xdotool dbus-run-session python3 chromium node npm rg; do
  command -v "$tool" >/dev/null || { echo "run_apps.sh: $tool is missing (./dev setup)" >&2; exit 1; }
done

node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" != 20 ]; then
  echo "run_apps.sh: code-server $code_server_version runs on Node 20 only, this is Node $node_major; skipped" >&2
  exit 0
fi
apps="$build/bench/apps"
# The user's npm settings (the registry) are read, nothing is written to their
# HOME. code-server's native modules build against Debian's -dev packages; its ripgrep would be
# downloaded, so Debian's rg is put where its installer looks first.
install_apps() {
  local tmp npmrc=${NPM_CONFIG_USERCONFIG:-$HOME/.npmrc}
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/vexmor-apps.XXXXXX")
  mkdir -p "$tmp/vscode-ripgrep-cache-1.15.11" "$tmp/rg" "$apps"
  cp "$(command -v rg)" "$tmp/rg/rg"
  tar czf "$tmp/vscode-ripgrep-cache-1.15.11/ripgrep-v13.0.0-10-x86_64-unknown-linux-musl.tar.gz" -C "$tmp/rg" rg
  if [ ! -x "$apps/code-server/node_modules/.bin/code-server" ]; then
    TMPDIR=$tmp HOME=$tmp npm_config_userconfig=$npmrc npm_config_cache="$tmp/npm" npm_config_unsafe_perm=true npm_config_yes=true \
      npm install --no-fund --no-audit --prefix "$apps/code-server" "code-server@$code_server_version" >&2
  fi
  if [ ! -f "$apps/node-red/node_modules/node-red/red.js" ]; then
    HOME=$tmp npm_config_userconfig=$npmrc npm_config_cache="$tmp/npm" \
      npm install --no-fund --no-audit --prefix "$apps/node-red" "node-red@$node_red_version" >&2
  fi
  rm -rf "$tmp"
}
install_apps

work=$(mktemp -d "${TMPDIR:-/tmp}/vexmor-apps-bench.XXXXXX")
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT

. "$here/private_home.sh"
private_home "$work"

dbus-run-session -- sh -c 'exec python3 "$@" >&3 2>&4 3>&- 4>&-' sh \
  "$here/app_bench.py" --vexmor "$build/vexmor" --engine "$build/bench/engine_floor" --apps-dir "$apps" \
  --workdir "$work/bench" --json "$build/bench/apps.json" --logs "$build/bench/apps-logs" "$@" \
  3>&1 4>&2 >"$work/session.log" 2>&1
