#!/usr/bin/env bash
# Checks a Debian package of the client on this machine as a user would use
# it: installs it with apt, opens a "solvenda://" link to the demo service
# with xdg-open and waits until the client shows the linked page, closes the
# client, removes the package and checks that the program is gone and the
# profile it made is still there. It changes the machine (apt install and
# remove, run as root or through sudo), so it is no part of the test
# command; run it by hand:
#
#   bash scripts/check_package_install.sh build/solvenda_<version>_amd64.deb
#
# The demo service comes from the build folder beside the package (or
# SOLVENDA_DEMO_SERVICE). The client runs with a home folder of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/lib/display.sh"
deb=$(realpath "${1:?usage: check_package_install.sh <package.deb>}")
demo_service=${SOLVENDA_DEMO_SERVICE:-$(dirname "$deb")/bin/solvenda_demo_service}
[[ -x "$demo_service" ]] || {
  echo "No demo service at $demo_service (set SOLVENDA_DEMO_SERVICE)." >&2
  exit 1
}
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
page_timeout_s=90

work=$(mktemp -d "${TMPDIR:-/tmp}/solvenda-package-check.XXXXXX")
demo_pid=""
client_pid=""
cleanup() {
  [[ -z "$client_pid" ]] || kill "$client_pid" 2>/dev/null || true
  [[ -z "$demo_pid" ]] || kill "$demo_pid" 2>/dev/null || true
  solvenda_display_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL $*" >&2
  exit 1
}
demo_port() { sed -n 's/^listening on \([0-9][0-9]*\)$/\1/p' "$work/demo.log"; }
demo_listening() { [[ -n "$(demo_port)" ]]; }
page_shown() { grep -qx "page loaded: bridge" "$work/demo.log"; }
# The installed client started by the desktop, with the link as argument.
linked_client() {
  local pid
  for pid in $(pgrep -f "^/opt/solvenda/bin/solvenda " || true); do
    if tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF "$link"; then
      client_pid=$pid
      return 0
    fi
  done
  return 1
}
client_ended() { ! kill -0 "$client_pid" 2>/dev/null; }

"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
echo "ok   installed $(basename "$deb")"
[[ $(command -v solvenda) == /usr/bin/solvenda ]] || fail "solvenda is not in PATH"
[[ $(xdg-mime query default x-scheme-handler/solvenda) == solvenda.desktop ]] ||
  fail "solvenda.desktop does not handle solvenda:// links"

"$demo_service" --port=0 >"$work/demo.log" 2>&1 &
demo_pid=$!
solvenda_wait_until 100 demo_listening || fail "the demo service did not start"
origin="http://127.0.0.1:$(demo_port)"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
profile="$XDG_DATA_HOME/solvenda/Profiles"
mkdir -p "$profile"
cat >"$profile/settings.json" <<JSON
{"classroomHost": "127.0.0.1:$(demo_port)", "testClassroomHost": "127.0.0.1:$(demo_port)",
 "probeHost": "127.0.0.1:$(demo_port)", "serviceOrigins": "$origin",
 "logUploadHost": "$origin"}
JSON
chmod 600 "$profile/settings.json"
target=$(printf '%s' "$origin/classroom/index.html" | sed 's|:|%3A|g; s|/|%2F|g')
link="solvenda://open?urlpath=$target"

unset DISPLAY
solvenda_display_start
# Without a desktop, xdg-open runs the handler itself and returns when it
# ends.
xdg-open "$link" >"$work/xdg-open.log" 2>&1 &
solvenda_wait_until $((page_timeout_s * 10)) linked_client ||
  fail "no client started with $link: $(cat "$work/xdg-open.log")"
echo "ok   xdg-open started the installed client with the link"
solvenda_wait_until $((page_timeout_s * 10)) page_shown ||
  fail "the client did not show the linked classroom page"
echo "ok   the client shows the linked page"
kill -TERM "$client_pid"
solvenda_wait_until 100 client_ended || fail "the client did not end on SIGTERM"
client_pid=""

"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq solvenda >/dev/null
[[ ! -e /opt/solvenda && ! -e /usr/bin/solvenda &&
   ! -e /usr/share/applications/solvenda.desktop ]] || fail "files left after removal"
[[ -f "$profile/settings.json" && -d "$profile/Cache2" ]] ||
  fail "the profile did not survive the removal"
echo "ok   removed; the profile stays"
