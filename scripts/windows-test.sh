#!/usr/bin/env bash
# Runs the windows preset's tests under Wine: a fresh prefix under the build
# folder (made once), one Wine server kept alive for the whole run so that
# each test process starts fast, and a virtual display of the script's own
# for the tests that make windows. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX=$PWD/build/windows/wineprefix
export WINEDEBUG=-all
# No prompt to install the .NET and HTML engines into the prefix.
export WINEDLLOVERRIDES=mscoree,mshtml=

display_file=$(mktemp)
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -f "$display_file"
}
trap cleanup EXIT
# The server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$display_file")

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows-test: making the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
# The server and Wine's own services start here, away from ctest's output
# pipes (a service that held one would keep ctest waiting).
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
export TESSLE_WINE_READY=1
ctest --preset windows "$@"
