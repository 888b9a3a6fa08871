#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer, or reaches
# into the platform's private parts from outside it.
#
# Usage: check_layers.sh [source root]   (default: the repository)
#
# The layers, lowest first, are the platform and then the SOLVENDA_LAYERS
# list of the root CMakeLists.txt, the order the libraries are linked in. A
# folder may include headers of its own layer and of the layers below it;
# tests, benchmarks and tools stand above every layer. Only the platform and
# its own suite (tests/platform) include its private "src/..." and
# "web_extension/..." headers.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

declared=$(sed -n '/^set(SOLVENDA_LAYERS/,/)/p' "$root/CMakeLists.txt" |
           tr '\n' ' ' | sed -E 's/.*set\(SOLVENDA_LAYERS([^)]*)\).*/\1/')
read -r -a declared_layers <<<"$declared"
if [[ ${#declared_layers[@]} -eq 0 ]]; then
  echo "$root/CMakeLists.txt declares no SOLVENDA_LAYERS" >&2
  exit 2
fi
layers=(platform "${declared_layers[@]}")

declare -A rank
for i in "${!layers[@]}"; do
  rank[${layers[$i]}]=$i
done

failures=0
report() {
  echo "$1" >&2
  failures=$((failures + 1))
}

# Every include line of the C and C++ sources (and configured headers) under
# the layer folders, the tests, benchmarks and tools, as "file:line:text".
scan_folders=("${layers[@]}" tests bench tools)
existing=()
for folder in "${scan_folders[@]}"; do
  [[ -d "$root/$folder" ]] && existing+=("$folder")
done
[[ ${#existing[@]} -gt 0 ]] || { echo "no source folders under $root" >&2; exit 2; }

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\"([^\"/]+)/ ]] || continue
  target=${BASH_REMATCH[1]}
  top=${file%%/*}
  # The platform's src/ and web extension are its own; only the layer and
  # its own suite (tests/platform) see them.
  if [[ "$target" == src || "$target" == web_extension || "$target" == platform ]]; then
    if [[ "$top" != platform && "$file" != tests/platform/* ]]; then
      report "$file:$line: \"$target/...\" is private to the platform; include \"include/...\" only"
    fi
    continue
  fi
  # Tests, benchmarks and tools stand above every layer.
  [[ -n "${rank[$top]+set}" ]] || continue
  [[ -n "${rank[$target]+set}" ]] || continue
  if (( rank[$target] > rank[$top] )); then
    report "$file:$line: $top/ (layer ${rank[$top]}) includes $target/ (layer ${rank[$target]}), a higher layer"
  fi
done < <(cd "$root" && grep -rnE --include='*.h' --include='*.cc' --include='*.in' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${existing[@]}")

if (( failures > 0 )); then
  echo "$failures include(s) break the layer order: ${layers[*]}" >&2
  exit 1
fi
echo "layer order kept: ${layers[*]}"
