#!/usr/bin/env bash
# Looks for the test suite's secrets in every log file it kept
# (tests/support/log_archive): each secret of the list as written, in
# Base64 and in Base64 percent-encoded, the forms in which a launch link or
# a Basic credential carries it.
#
#   scan_logs.sh <log archive> <secrets list> <test sources>
#
# Exit status 0 when no secret is found, 1 naming each find (or a listed
# secret that the test sources no longer use), 77 when there were no logs.
set -euo pipefail
archive=$1
list=$2
sources=$3

patterns=$(mktemp)
trap 'rm -f "$patterns"' EXIT
status=0
count=0
while IFS= read -r line; do
  [[ -z $line || $line == \#* ]] && continue
  count=$((count + 1))
  if [[ $line == '! '* ]]; then
    printf '%s\n' "${line#! }" >>"$patterns"
    continue
  fi
  if ! grep -rqF --exclude-dir=log_scan -- "$line" "$sources"; then
    echo "listed secret no test uses any more: $line"
    status=1
  fi
  # Without its padding, the Base64 form is found whatever follows it.
  encoded=$(printf '%s' "$line" | base64 -w0 | tr -d '=')
  printf '%s\n%s\n%s\n' "$line" "$encoded" \
    "$(printf '%s' "$encoded" | sed -e 's/+/%2B/g' -e 's|/|%2F|g')" \
    >>"$patterns"
done <"$list"

# The archive exists only once a test has kept a log in it.
logs=0
if [[ -d $archive ]]; then
  logs=$(find "$archive" -type f -name '*.log' | wc -l)
fi
if ((logs == 0)); then
  echo "no log files in $archive: nothing to scan"
  exit 77
fi
if grep -rnoF --include='*.log' -f "$patterns" "$archive"; then
  echo "secrets in the test suite's logs (file:line:secret above)"
  exit 1
fi
echo "$logs log files scanned for $count secrets: none found"
exit "$status"
