#!/usr/bin/env bash
# Builds the parser fuzzers with clang (AddressSanitizer, libFuzzer) in the
# fuzz build folder and fuzzes each for the given number of seconds
# (default 60), starting from its seed corpus (fuzz/seeds/<target>, inputs
# taken from the tests) and the inputs earlier runs found. Failing inputs
# are kept in the artifact folder. The last lines give each target's
# executions and failing inputs; the exit status is 1 when any failed.
#
# Usage: fuzz/run_parsers.sh [seconds] [target...]
#   SOLVENDA_FUZZ_BUILD_DIR  the build folder (default <repo>/build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(request_envelope_fuzzer launch_link_fuzzer json_fuzzer xml_fuzzer
           settings_fuzzer local_scheme_fuzzer update_config_fuzzer
           domain_conf_fuzzer update_description_fuzzer)
fi
build=${SOLVENDA_FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVENDA_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]}" --parallel "$(nproc)"

summary=()
status=0
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
for target in "${targets[@]}"; do
  # Apart from the media fuzzer's corpus, which takes in whole folders.
  corpus=$build/fuzz/parsers/$target/corpus
  artifacts=$build/fuzz/parsers/$target/artifacts
  log=$build/fuzz/parsers/$target/last-run.log
  mkdir -p "$corpus" "$artifacts"
  result=0
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$root/fuzz/seeds/$target" >"$log" 2>&1 || result=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  failing=$(find "$artifacts" -type f -newer "$stamp" | wc -l)
  summary+=("$target: ${executions:-?} executions, exit status $result, $failing new failing input(s) in $artifacts")
  if ((result != 0)); then
    status=1
    tail -40 "$log"
  fi
done
printf '%s\n' "${summary[@]}"
exit "$status"
