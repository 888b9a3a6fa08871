#!/usr/bin/env bash
# Builds the media fuzzer with clang (AddressSanitizer, libFuzzer) in its own
# build folder, makes the seed corpus when there is none, and fuzzes for the
# given number of seconds (default 60). Crashing inputs are kept in the
# artifact folder; libFuzzer's summary (executions, coverage) and a line
# with the executions and the failing inputs kept end the output.
#
# Usage: fuzz/run.sh [seconds] [more libFuzzer options]
#   SOLVENDA_FUZZ_BUILD_DIR  the build folder (default <repo>/build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
build=${SOLVENDA_FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVENDA_FUZZ=ON >/dev/null
cmake --build "$build" --target media_fuzzer --parallel "$(nproc)"
corpus=$build/fuzz/corpus
seeds=$build/fuzz/seeds
artifacts=$build/fuzz/artifacts
if [[ ! -d "$seeds" ]]; then
  bash "$root/fuzz/make_corpus.sh" "$seeds.new"
  mv "$seeds.new" "$seeds"
fi
mkdir -p "$corpus" "$artifacts"
log=$build/fuzz/last-run.log
# libjxl, which FFmpeg tries on what looks like its format, writes its own
# debug lines for every damaged input; they would bury the summary.
status=0
"$build/fuzz/media_fuzzer" -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$corpus" "$seeds" 2>&1 |
  tee "$log" | { grep -v '^\./lib/jxl/' || true; } || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
failing=$(find "$artifacts" -type f | wc -l)
echo "media fuzzer: ${executions:-unknown} executions, exit status $status," \
  "$failing failing input(s) in $artifacts"
exit "$status"
