#!/usr/bin/env bash
# Builds the client and runs it on the built-in demo service (127.0.0.1, a
# free port), with run-time settings of its own in a temporary file, so that
# the user's settings are left alone. With a display the client starts at
# the login page and runs until its window is closed; without one it runs on
# a virtual display, first at the login page until it is painted, then with
# the classroom page until the page shows the answers of the native bridge;
# a screenshot of each is saved, and the second run lasts a few seconds
# more.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/lib/display.sh"
bash "$root/scripts/install_deps.sh"
build="${SOLVENDA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the run needs; the test command builds the rest.
cmake --build "$build" --parallel "$(nproc)" --target solvenda \
  solvenda_demo_service solvenda_screenshot solvenda_next_version \
  solvenda_update_signer

client="$build/bin/solvenda"
demo_service="$build/bin/solvenda_demo_service"
screenshot_tool="$build/bin/solvenda_screenshot"
# Generous: a first start creates the profile and the engine's caches.
page_timeout_s=90
linger_s=5

work=$(mktemp -d "${TMPDIR:-/tmp}/solvenda-run.XXXXXX")
demo_pid=""
client_pid=""
cleanup() {
  [[ -z "$client_pid" ]] || kill "$client_pid" 2>/dev/null || true
  [[ -z "$demo_pid" ]] || kill "$demo_pid" 2>/dev/null || true
  solvenda_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

alive() {
  kill -0 "$1" 2>/dev/null
}

demo_port() {
  sed -n 's/^listening on \([0-9][0-9]*\)$/\1/p' "$work/demo.log"
}

demo_listening() {
  [[ -n "$(demo_port)" ]]
}

client_ended() {
  ! alive "$client_pid"
}

# Whether the demo service heard that the page's view |1| was painted.
page_shown() {
  grep -qx "page loaded: $1" "$work/demo.log"
}

# Tells why the client did not get as far as expected.
client_failed() {
  echo "$1" >&2
  echo "Last lines of the client's output:" >&2
  tail -n 30 "$work/client.log" >&2 || true
  exit 1
}

# The demo service offers the client as a later version, signed with the
# build's test key (a build with the publisher's key has none: no offer).
update_args=()
if bash "$root/tools/demo_service/make_demo_update.sh" "$build" \
  "$work/update" >/dev/null; then
  update_args=("--update-folder=$work/update")
fi
"$demo_service" --port=0 "${update_args[@]}" >"$work/demo.log" 2>&1 &
demo_pid=$!
if ! solvenda_wait_until 100 demo_listening; then
  echo "The demo service did not start:" >&2
  cat "$work/demo.log" >&2
  exit 1
fi
port=$(demo_port)
origin="http://127.0.0.1:$port"
settings="$work/settings.json"
cat >"$settings" <<JSON
{"classroomHost": "127.0.0.1:$port", "testClassroomHost": "127.0.0.1:$port",
 "probeHost": "127.0.0.1:$port", "serviceOrigins": "$origin",
 "logUploadHost": "$origin", "statisticsHost": "$origin",
 "uploadApiHost": "$origin", "uploadApiTestHost": "$origin",
 "updateHost": "$origin", "updateReportHost": "$origin",
 "domainConfAddresses": ""}
JSON
echo "Demo service on $origin (launch link demo: $origin/launch.html)"
# The demo's update offer is downloaded into the profile: the client keeps
# its data in the run's folder, so that the user's own profile is offered
# nothing.
export XDG_DATA_HOME="$work/data"

if [[ -n "${DISPLAY:-}" ]]; then
  echo "Starting the client; close its window to end."
  status=0
  "$client" "--url=$origin/course/index.html#/studentLogin" \
    "--settings-file=$settings" || status=$?
  exit "$status"
fi

solvenda_display_start
echo "No display: running the client on a virtual display ($DISPLAY)."

# Starts the client at |1| and waits until its page's view |2| is painted.
start_client() {
  "$client" "--url=$1" "--settings-file=$settings" >>"$work/client.log" 2>&1 &
  client_pid=$!
  for ((waited = 0; waited < page_timeout_s * 10; waited++)); do
    page_shown "$2" && break
    alive "$client_pid" || client_failed "The client ended before its page loaded."
    sleep 0.1
  done
  page_shown "$2" ||
    client_failed "The page $1 was not shown within ${page_timeout_s} s."
  # The page reports its painted view; give the window a moment to settle.
  sleep 1
}

# Saves the screen as |1| in the current folder.
save_screenshot() {
  "$screenshot_tool" "$PWD/$1"
  echo "Screenshot of the client's window: $PWD/$1"
}

stop_client() {
  alive "$client_pid" || client_failed "The client ended on its own."
  kill -TERM "$client_pid"
  if ! solvenda_wait_until 100 client_ended; then
    echo "The client did not end within 10 s of SIGTERM; killing it." >&2
    kill -KILL "$client_pid" 2>/dev/null || true
  fi
  wait "$client_pid" 2>/dev/null || true
  client_pid=""
  echo "Closed the client (SIGTERM)."
}

start_client "$origin/course/index.html#/studentLogin" studentLogin
save_screenshot solvenda-login.png
stop_client
start_client "$origin/classroom/index.html" bridge
save_screenshot solvenda-classroom.png
echo "The client keeps running for ${linger_s} s, then it is closed with SIGTERM."
sleep "$linger_s"
stop_client
