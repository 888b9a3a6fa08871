#!/usr/bin/env bash
# Runs engine tests as an ordinary user, for whom the web processes run in
# WebKit's sandbox: the page bridge must reach pages there too (the sandbox
# shows a web process only the folders it is given, the extension's among
# them). As root, the tests run as "nobody" from a copy of what they need
# (the test executable, the extension, the resource folder and the display
# scripts), since the build tree may not be readable by that user.
#
# Usage: ordinary_user_test.sh <browser_tests> <build dir> <source dir>
set -euo pipefail
tests=$1
build=$2
source_root=$3
# A page and a frame of another origin, each asking the browser side.
filter="QueryBridgeTest.QueriesOfBothFramesCarryTheirFrameAndGetReplies"
filter+=":QueryBridgeTest.BigRequestsAndRepliesTravelWhole"

# A display of its own: the caller's may not admit another user.
unset DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS
if [[ $(id -u) -ne 0 ]]; then
  exec bash "$source_root/scripts/with_display.sh" "$tests" --gtest_filter="$filter"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tests" "$scratch/scripts/lib" "$scratch/Frameworks"
cp "$tests" "$scratch/tests/"
cp -r "$build/Frameworks/." "$scratch/Frameworks/"
cp -r "$build/Resources" "$scratch/"
cp "$source_root/scripts/with_display.sh" "$source_root/scripts/dbus-session.conf" \
  "$scratch/scripts/"
cp "$source_root/scripts/lib/display.sh" "$scratch/scripts/lib/"
chmod -R a+rX "$scratch"
cd "$scratch"
runuser -u nobody -- env -u XDG_RUNTIME_DIR TMPDIR=/tmp \
  bash "$scratch/scripts/with_display.sh" "$scratch/tests/$(basename "$tests")" \
  --gtest_filter="$filter"
