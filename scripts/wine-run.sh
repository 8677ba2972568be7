#!/usr/bin/env bash
# Runs a Windows program of the windows preset under Wine: ctest's emulator.
# The prefix (WINEPREFIX, by default build/windows/wineprefix) is made on
# first use; without a display the program gets a virtual one of its own.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-$(realpath -m "$(dirname "$0")/../build/windows/wineprefix")}
export WINEDEBUG=${WINEDEBUG:--all}
# No prompt to install the .NET and HTML engines into the prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock "$WINEPREFIX.lock" bash -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1'
fi
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a wine "$@"; fi
exec wine "$@"
