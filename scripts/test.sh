#!/usr/bin/env bash
# Builds everything, runs every test with CTest, then fuzzes the media
# inspection for a minute (fuzz/README.md).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install_deps.sh"
build="${SOLVENDA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
bash "$root/scripts/with_display.sh" ctest --output-on-failure --parallel "$(nproc)" --timeout 600
cd "$root"
fuzz_seconds=${SOLVENDA_FUZZ_SECONDS:-60}
if [[ "$fuzz_seconds" != 0 ]]; then
  SOLVENDA_FUZZ_BUILD_DIR="${SOLVENDA_FUZZ_BUILD_DIR:-$build-fuzz}" \
    bash "$root/fuzz/run.sh" "$fuzz_seconds"
fi
