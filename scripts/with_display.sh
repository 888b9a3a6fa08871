#!/usr/bin/env bash
# Runs a command with a display, a window manager and a session bus,
# starting a virtual display (Xvfb + openbox) and a bus when none is present.
set -euo pipefail
if [[ -z "${DISPLAY:-}" ]]; then
  export SOLVENDA_OWN_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$0" "$@"
fi
if [[ "${SOLVENDA_OWN_DISPLAY:-}" == 1 && -z "${SOLVENDA_WM_PID:-}" ]] &&
   command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  export SOLVENDA_WM_PID=$!
  trap 'kill "$SOLVENDA_WM_PID" 2>/dev/null || true' EXIT
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]] && command -v dbus-run-session >/dev/null; then
  dbus-run-session --config-file="$here/dbus-session.conf" -- "$@"
else
  "$@"
fi
