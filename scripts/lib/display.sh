# Pieces of a display session for programs that need a screen, sourced by
# with_display.sh and run.sh: a virtual X display (Xvfb), a light window
# manager (openbox: maximise, full screen, move and activation requests need
# one) and a private session bus. solvenda_display_stop ends what was started
# here, and nothing else.

solvenda_display_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SOLVENDA_SCREEN="1600x1200x24"
solvenda_display_pids=()
solvenda_display_dir=""

# Polls until "$@" succeeds; false after about |tenths| tenths of a second.
solvenda_wait_until() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

solvenda_display_number_known() {
  grep -q '^[0-9][0-9]*$' "$solvenda_display_dir/display" 2>/dev/null
}

# Xvfb on a free display number that the server picks itself (so parallel
# starts cannot collide), with a private authorisation cookie. Exports
# DISPLAY and XAUTHORITY.
solvenda_display_start_xvfb() {
  local auth="$solvenda_display_dir/Xauthority" cookie pid
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server accepts any cookie in its file; clients look theirs up by
  # display number, which is added once the server has chosen it.
  : >"$auth"
  xauth -q -f "$auth" add :0 . "$cookie"
  Xvfb -displayfd 3 -screen 0 "$SOLVENDA_SCREEN" -nolisten tcp -auth "$auth" \
    3>"$solvenda_display_dir/display" >"$solvenda_display_dir/xvfb.log" 2>&1 &
  pid=$!
  solvenda_display_pids+=("$pid")
  if ! solvenda_wait_until 300 solvenda_display_number_known; then
    echo "Xvfb did not start:" >&2
    cat "$solvenda_display_dir/xvfb.log" >&2
    return 1
  fi
  DISPLAY=":$(<"$solvenda_display_dir/display")"
  export DISPLAY XAUTHORITY="$auth"
  # A virtual display has only Mesa's software GL, whose shader compiler
  # (LLVM) now and then aborts in web processes drawing under load. The
  # engine's own CPU drawing, without compositing, avoids it.
  export WEBKIT_SKIA_ENABLE_CPU_RENDERING=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
  xauth -q -f "$auth" add "$DISPLAY" . "$cookie"
}

# Whether |file| holds a whole line.
solvenda_display_line_in() {
  [[ -f "$1" && $(wc -l <"$1") -ge 1 ]]
}

solvenda_display_wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# openbox on $DISPLAY, waited for so that the first window is managed.
solvenda_display_start_window_manager() {
  command -v openbox >/dev/null || return 0
  openbox --sm-disable >/dev/null 2>&1 &
  solvenda_display_pids+=("$!")
  solvenda_wait_until 100 solvenda_display_wm_running || true
}

# A session bus without service activation, so that nothing (portals,
# accessibility) starts behind the programs' back. Exports
# DBUS_SESSION_BUS_ADDRESS.
solvenda_display_start_session_bus() {
  command -v dbus-daemon >/dev/null || return 0
  local address="$solvenda_display_dir/bus"
  dbus-daemon --config-file="$solvenda_display_scripts/dbus-session.conf" \
    --nofork --print-address=3 3>"$address" \
    >"$solvenda_display_dir/bus.log" 2>&1 &
  solvenda_display_pids+=("$!")
  if ! solvenda_wait_until 100 solvenda_display_line_in "$address"; then
    echo "no session bus:" >&2
    cat "$solvenda_display_dir/bus.log" >&2
    return 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address")
  export DBUS_SESSION_BUS_ADDRESS
}

# Starts what is missing: a virtual display with a window manager when there
# is no display, a bus when there is none.
solvenda_display_start() {
  solvenda_display_dir=$(mktemp -d "${TMPDIR:-/tmp}/solvenda-display.XXXXXX")
  if [[ -z "${DISPLAY:-}" ]]; then
    solvenda_display_start_xvfb || return 1
    solvenda_display_start_window_manager
  fi
  if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
    solvenda_display_start_session_bus || return 1
  fi
}

# Ends the bus, the window manager and the display, newest first.
solvenda_display_stop() {
  local i
  for ((i = ${#solvenda_display_pids[@]} - 1; i >= 0; i--)); do
    kill "${solvenda_display_pids[i]}" 2>/dev/null || true
    wait "${solvenda_display_pids[i]}" 2>/dev/null || true
  done
  solvenda_display_pids=()
  [[ -z "$solvenda_display_dir" ]] || rm -rf "$solvenda_display_dir"
  solvenda_display_dir=""
}
