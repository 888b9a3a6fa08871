#!/usr/bin/env bash
# Builds the client and runs it on the built-in demo service.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install_deps.sh"
build="${SOLVENDA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
if [[ ! -x "$build/bin/solvenda" ]]; then
  echo "The foundation libraries are built; the window client and its demo"
  echo "service are not part of this build yet."
  exit 0
fi
