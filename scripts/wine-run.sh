#!/usr/bin/env bash
# Runs a Windows program of the windows preset under Wine: ctest's emulator.
# The prefix (WINEPREFIX, by default build/windows/wineprefix) is made on
# first use; without a display the program gets a virtual one of its own.
# scripts/windows-test.sh prepares all of this once for a whole run.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-$(realpath -m "$(dirname "$0")/../build/windows/wineprefix")}
export WINEDEBUG=${WINEDEBUG:--all}
# No prompt to install the .NET and HTML engines into the prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -z "${TESSLE_WINE_READY:-}" ]; then
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    flock "$WINEPREFIX.lock" bash -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i </dev/null >/dev/null 2>&1'
  fi
  # Wine's own services start here, away from the caller's output pipes: a
  # service that inherited one would keep ctest waiting for its end.
  wineserver -p30 </dev/null >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a wine "$@"; fi
exec wine "$@"
