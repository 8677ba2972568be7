#!/usr/bin/env bash
# Installs what is missing, builds the release build and runs the host: the
# window `main` opens on the desktop. Without a display the host runs under a
# virtual X server (xvfb-run), where its window exists but nobody sees it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

launch=(build/release/host/tessle "$@")
# WebKit speaks to the session bus; a bare console has none.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  launch=(dbus-run-session -- "${launch[@]}")
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display found: running the host under a virtual X server (xvfb-run); stop it with Ctrl+C" >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" "${launch[@]}"
fi
exec "${launch[@]}"
