#!/usr/bin/env bash
# Makes the demo service's update offer from a build tree:
#   make_demo_update.sh <build folder> <offer folder>
# The offer is the built client as a later version (tests/solvenda_next_version
# in an installed tree's shape), packed as a zip, signed with the build's
# test key; the folder gets "version", the package and "update.xml", which
# solvenda_demo_service --update-folder=<offer folder> then offers.
set -euo pipefail
build=$(cd "$1" && pwd)
offer=$2
key="$build/update_test_key/private_key.pem"
next="$build/tests/solvenda_next_version"
signer="$build/bin/solvenda_update_signer"
for needed in "$key" "$next" "$next.version" "$signer"; do
  if [[ ! -e "$needed" ]]; then
    echo "make_demo_update.sh: $needed is missing (a test-key build of" \
      "solvenda_next_version and solvenda_update_signer is needed)" >&2
    exit 1
  fi
done
# The version the later client announces, written beside it by the build.
version=$(head -n1 "$next.version")

mkdir -p "$offer"
tree=$(mktemp -d "${TMPDIR:-/tmp}/solvenda-demo-update.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/bin"
cp "$next" "$tree/bin/solvenda"
cp -r "$build/Frameworks" "$build/Resources" "$tree/"
package="$offer/solvenda-$version.zip"
rm -f "$offer"/*.zip
python3 - "$tree" "$package" <<'PY'
import os, sys, zipfile
root, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
    for folder, folders, files in os.walk(root):
        folders.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            entry = zipfile.ZipInfo(os.path.relpath(path, root))
            entry.create_system = 3  # Unix: the mode travels along
            entry.external_attr = (os.stat(path).st_mode & 0xFFFF) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(entry, data.read())
PY
"$signer" --package="$package" --version="$version" --key-file="$key" --xml \
  >"$offer/update.xml"
printf '%s\n' "$version" >"$offer/version"
echo "Offer of $version in $offer"
