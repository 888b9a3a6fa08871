#!/usr/bin/env bash
# Builds everything and runs every test with CTest; then the short runs of
# the optional parts (README): the media inspection fuzzed for a minute
# (SOLVENDA_FUZZ_SECONDS) and each parser for 20 s
# (SOLVENDA_PARSER_FUZZ_SECONDS), the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer and the threaded units under ThreadSanitizer
# (SOLVENDA_SANITIZED_TESTS=1). Each variable set to 0 skips its part.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install_deps.sh"
build="${SOLVENDA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
bash "$root/scripts/with_display.sh" ctest --output-on-failure --parallel "$(nproc)" --timeout 600
cd "$root"
export SOLVENDA_FUZZ_BUILD_DIR="${SOLVENDA_FUZZ_BUILD_DIR:-$build-fuzz}"
fuzz_seconds=${SOLVENDA_FUZZ_SECONDS:-60}
if [[ "$fuzz_seconds" != 0 ]]; then
  bash "$root/fuzz/run.sh" "$fuzz_seconds"
fi
parser_fuzz_seconds=${SOLVENDA_PARSER_FUZZ_SECONDS:-20}
if [[ "$parser_fuzz_seconds" != 0 ]]; then
  bash "$root/fuzz/run_parsers.sh" "$parser_fuzz_seconds"
fi
if [[ "${SOLVENDA_SANITIZED_TESTS:-1}" != 0 ]]; then
  for kind in address thread; do
    SOLVENDA_SANITIZE_BUILD_DIR="$build-$kind" \
      bash "$root/scripts/sanitize.sh" "$kind"
  done
fi
