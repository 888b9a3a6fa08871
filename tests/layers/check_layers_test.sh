#!/usr/bin/env bash
# Shows that the layer check refuses what breaks the layer order: an upward
# include planted in a copy of the real tree, and each rule on a small
# fixture tree.
#
# Usage: check_layers_test.sh <check_layers.sh> <source root>
set -euo pipefail
check=$1
source_root=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect <name> <tree> <exit code> [text the report must contain]
expect() {
  local name=$1 tree=$2 want=$3 text=${4:-}
  local out rc=0
  out=$(bash "$check" "$tree" 2>&1) || rc=$?
  if [[ $rc -ne $want ]]; then
    echo "FAIL $name: exit $rc, expected $want" >&2
    echo "$out" >&2
    failures=$((failures + 1))
    return
  fi
  if [[ -n "$text" && "$out" != *"$text"* ]]; then
    echo "FAIL $name: the report does not name \"$text\"" >&2
    echo "$out" >&2
    failures=$((failures + 1))
    return
  fi
  echo "ok   $name"
}

# The real tree passes; the same tree with one upward include fails and names
# the file and line.
copy=$scratch/copy
mkdir -p "$copy"
cp "$source_root/CMakeLists.txt" "$copy/"
for folder in platform util diagnostics transfer log_upload updater context \
              bridge handler windows app tests bench tools; do
  [[ -d "$source_root/$folder" ]] && cp -r "$source_root/$folder" "$copy/"
done
expect "the tree as it is" "$copy" 0
planted=$copy/util/tavri_util.cc
lines=$(wc -l <"$planted")
echo '#include "app/client_main.h"' >>"$planted"
expect "util/ including app/" "$copy" 1 "util/tavri_util.cc:$((lines + 1)):"

# One fixture per rule: layers a < b < c above the platform.
fixture() {
  local tree=$scratch/$1
  mkdir -p "$tree"
  printf 'set(SOLVENDA_LAYERS\n    a b\n    c)\n' >"$tree/CMakeLists.txt"
  echo "$tree"
}
# plant <tree> <file> <included header>
plant() {
  mkdir -p "$(dirname "$1/$2")"
  printf '#include "%s"\n' "$3" >>"$1/$2"
}

cases=(
  # name | file | include | exit code | report names
  "own layer and lower ones|b/x.cc|a/y.h|0|"
  "the layer's own headers|c/x.h|c/y.h|0|"
  "the platform's API|a/x.cc|include/cef_app.h|0|"
  "one layer up|a/x.cc|b/y.h|1|a/x.cc:1: a/ (layer 1) includes b/ (layer 2)"
  "from a header, two layers up|a/x.h|c/y.h|1|a/x.h:1:"
  "the platform including a layer|platform/src/x.cc|a/y.h|1|platform/src/x.cc:1:"
  "a configured header|a/config.h.in|c/y.h|1|a/config.h.in:1:"
  "tests above every layer|tests/a/x_test.cc|c/y.h|0|"
  "the platform's private src/|c/x.cc|src/glib/y.h|1|private to the platform"
  "the web extension's headers|tests/b/x_test.cc|web_extension/core/y.h|1|private to the platform"
  "the platform by its folder|c/x.cc|platform/src/y.h|1|private to the platform"
  "the platform's own suite|tests/platform/x_test.cc|src/glib/y.h|0|"
  "inside the platform|platform/src/x.cc|src/glib/y.h|0|"
)
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name file header want text <<<"$entry"
  n=$((n + 1))
  tree=$(fixture "case$n")
  plant "$tree" "$file" "$header"
  expect "$name" "$tree" "$want" "$text"
done

# Without a declared order the check cannot judge, and says so.
empty=$scratch/empty
mkdir -p "$empty/a"
echo 'project(x)' >"$empty/CMakeLists.txt"
expect "no declared layers" "$empty" 2 "declares no SOLVENDA_LAYERS"

if (( failures > 0 )); then
  echo "$failures case(s) failed" >&2
  exit 1
fi
