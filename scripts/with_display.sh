#!/usr/bin/env bash
# Runs a command with a display, a window manager and a session bus,
# starting a virtual display (Xvfb + openbox) and a bus when none is present.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/display.sh"
trap solvenda_display_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
solvenda_display_start
"$@"
