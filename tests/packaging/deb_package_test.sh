#!/usr/bin/env bash
# Builds the Debian package of a finished build with CPack and checks it
# with dpkg-deb: its control fields and dependencies, its file list (the
# tree under the package root, the launcher, the desktop entry and nothing
# else), the desktop entry's contents and that no maintainer script can
# touch the users' profiles on removal.
#
# Usage: deb_package_test.sh <cmake> <cpack> <build dir> <source dir> <version>
set -euo pipefail
cmake=$1
cpack=$2
build=$3
source_root=$4
version=$5
root=/opt/solvenda
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

# Ends a group of checks: "ok" only when none of them failed.
checked=0
section_done() {
  [[ $failures -eq $checked ]] && echo "ok   $1"
  checked=$failures
}

# Packages into the scratch folder, so that the build tree stays as it is.
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" \
  >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL cpack" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$scratch/out/solvenda_${version}_${arch}.deb
if [[ ! -f "$deb" ]]; then
  ls -l "$scratch/out" >&2
  echo "FAIL no $deb" >&2
  exit 1
fi
echo "ok   built $(basename "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == solvenda ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
recommends=$(field Recommends)
# What the package must pull in: the font it cannot show Chinese without
# (declared), and the libraries the binaries link (found by dpkg-shlibdeps).
for wanted in fonts-noto-cjk libwebkit2gtk-4.1-0 libjavascriptcoregtk-4.1-0 \
              libgtk-3-0 libsoup-3.0-0 libcurl4 libpulse0 libssl3 libc6; do
  [[ ", $depends," == *", $wanted"[\ ,]* ]] ||
    fail "Depends lacks $wanted: $depends"
done
for wanted in xdg-utils desktop-file-utils; do
  [[ ", $recommends," == *", $wanted,"* ]] ||
    fail "Recommends lacks $wanted: $recommends"
done
section_done "control fields"

# The file list: every path the package holds, against what it must hold.
dpkg-deb -c "$deb" >"$scratch/list"
paths=$(awk '{ print $6 }' "$scratch/list" | sed 's|^\./|/|; s|/$||')
has_path() { grep -qxF "$1" <<<"$paths"; }
wanted=("$root/bin/solvenda" "$root/Frameworks/platform/libsolvenda_web_extension.so"
        "$root/share/applications/solvenda.desktop" /usr/bin/solvenda
        /usr/share/applications/solvenda.desktop)
for file in "$source_root"/resources/*.html "$source_root"/resources/*.css \
            "$source_root"/resources/*.png; do
  wanted+=("$root/Resources/$(basename "$file")")
done
# And everything that "cmake --install" of the build lays out in a tree.
if ! "$cmake" --install "$build" --prefix "$scratch/plain" \
  >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  fail "cmake --install"
fi
while IFS= read -r file; do
  wanted+=("$root/$file")
done < <(cd "$scratch/plain" && find . \( -type f -o -type l \) | sed 's|^\./||')
for path in "${wanted[@]}"; do
  has_path "$path" || fail "the package lacks $path"
done
# Nothing outside the tree but the launcher, the entry and their folders.
while IFS= read -r path; do
  case $path in
    "" | / | /opt | /usr | /usr/bin | /usr/share | /usr/share/applications) ;;
    "$root" | "$root"/*) ;;
    /usr/bin/solvenda | /usr/share/applications/solvenda.desktop) ;;
    *) fail "the package holds $path outside its tree" ;;
  esac
done <<<"$paths"
# The launcher in PATH is a link to the tree's executable, which runs.
grep -qE "^l.* \./usr/bin/solvenda -> $root/bin/solvenda$" "$scratch/list" ||
  fail "/usr/bin/solvenda is no link to $root/bin/solvenda"
grep -qE "^-rwxr-xr-x .* \.$root/bin/solvenda$" "$scratch/list" ||
  fail "$root/bin/solvenda is not executable"
section_done "file list"

# The desktop entries, system and tree, name the packaged executable and
# icon and register the URL scheme.
dpkg-deb -x "$deb" "$scratch/tree"
for entry in /usr/share/applications/solvenda.desktop \
             "$root/share/applications/solvenda.desktop"; do
  if [[ ! -f "$scratch/tree$entry" ]]; then
    fail "no $entry"
    continue
  fi
  text=$'\n'$(cat "$scratch/tree$entry")$'\n'
  for line in "[Desktop Entry]" "Type=Application" "Name=Solvenda" \
              "Exec=$root/bin/solvenda %u" "Terminal=false" \
              "MimeType=x-scheme-handler/solvenda;" \
              "Icon=$root/Resources/window_app_icon.png"; do
    [[ $text == *$'\n'"$line"$'\n'* ]] || fail "$entry lacks \"$line\""
  done
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$scratch/tree$entry" || fail "$entry is not valid"
  fi
done
cmp -s "$scratch/tree$root/Resources/window_app_icon.png" \
  "$source_root/resources/window_app_icon.png" ||
  fail "the icon differs from resources/window_app_icon.png"
section_done "desktop entry"

# Profiles live in the users' homes; a package without maintainer scripts
# cannot remove them.
dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$scratch/control"
for script in preinst postinst prerm postrm; do
  grep -qE "(^|/)$script$" "$scratch/control" && fail "the package has a $script"
done
section_done "no maintainer scripts"

if [[ $failures -gt 0 ]]; then
  echo "$failures failed" >&2
  exit 1
fi
