#!/usr/bin/env bash
# Builds the client and its tests with sanitizers in a build folder of their
# own and runs tests under them (README, optional section).
#
#   scripts/sanitize.sh address [ctest arguments]
#       AddressSanitizer with UndefinedBehaviorSanitizer; without arguments
#       the whole suite runs.
#   scripts/sanitize.sh thread [ctest arguments]
#       ThreadSanitizer; without arguments the units that run threads of
#       their own (task runners and threads, the logger, transfers, the
#       query router's replies from other threads).
#
#   SOLVENDA_SANITIZE_BUILD_DIR  the build folder (default <repo>/build-<kind>)
# Every report of a sanitizer fails its test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:?"address or thread"}
shift
case $kind in
  address | thread) ;;
  *) echo "usage: $0 address|thread [ctest arguments]" >&2; exit 2 ;;
esac
build=${SOLVENDA_SANITIZE_BUILD_DIR:-$root/build-$kind}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSOLVENDA_SANITIZE="$kind" >/dev/null

# The threaded units: their suites' executables, and the tests to run.
thread_targets=(platform_tests diagnostics_tests transfer_tests)
thread_tests='(^|/)(TaskOrderingTest|TaskLifetimeTest|ThreadTest|NamedThreadTest|ThreadIdentityTest|UiLoopTest|WaitableEventTest|WaitableEventResetTest|WeakPtrTest|MessageRouterTest|QueryCallbackTableTest|UrlRequestTest|FileLoggerTest|FileLoggerUploadTest|LogLineRingTest|TavriCurl[A-Za-z]*Test)\.'
if [[ $kind == thread ]]; then
  cmake --build "$build" --target "${thread_targets[@]}" --parallel "$(nproc)"
else
  cmake --build "$build" --parallel "$(nproc)"
fi

# Leaks of the system libraries (fontconfig, GTK, the engine) at exit are
# theirs to fix; ours are covered by the tests' own leak checks. A test that
# starts the client under faketime preloads that library first. Tests that
# crash a program on purpose expect it to die of SIGSEGV itself, so
# AddressSanitizer leaves that signal alone (a real crash fails its test
# all the same).
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:verify_asan_link_order=0:handle_segv=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cd "$build"
if (($# == 0)); then
  if [[ $kind == thread ]]; then
    set -- -R "$thread_tests"
  fi
fi
# Sanitized code runs two to three times slower: half as many tests at once
# keep the window tests' waits as long as in the ordinary run.
jobs=$((($(nproc) + 1) / 2))
bash "$root/scripts/with_display.sh" ctest --output-on-failure \
  --parallel "$jobs" --timeout 900 "$@"
