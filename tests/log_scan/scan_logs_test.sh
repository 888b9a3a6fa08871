#!/usr/bin/env bash
# The log scan finds a listed secret in each form a log may hold it, passes
# clean logs, refuses a list entry that no test uses, and says when there
# is nothing to scan.
#
#   scan_logs_test.sh <scan_logs.sh>
set -uo pipefail
scan=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sources/log_scan"
printf 'const char kToken[] = "tok-0000-secret";\n' >"$work/sources/a_test.cc"
printf 'tok-0000-secret\n! PRIVATE KEY-----\n' >"$work/list"
printf 'tok-0000-secret\nno-test-uses-this\n' >"$work/stale_list"
encoded=$(printf 'tok-0000-secret' | base64 -w0 | tr -d '=')

failures=0
# name | log text (empty: no log file at all) | list | expected status
check() {
  local name=$1 text=$2 list=$3 expected=$4
  rm -rf "$work/archive"
  mkdir -p "$work/archive/1-1/run"
  [[ -n $text ]] && printf '%s\n' "$text" >"$work/archive/1-1/run/browser.log"
  bash "$scan" "$work/archive" "$work/$list" "$work/sources" >"$work/out" 2>&1
  local status=$?
  if [[ $status != "$expected" ]]; then
    echo "FAIL $name: status $status, expected $expected"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}
check "a clean log passes" "[4][RunMain] token=to***(len=15)" list 0
check "the secret as written" "[4][LoadUrl] sid=tok-0000-secret" list 1
check "the secret in Base64" "[4][LoadUrl] ?token=${encoded}%3D%3D&x" list 1
check "key material" "-----BEGIN PRIVATE KEY-----" list 1
check "a stale list entry" "[4][RunMain] clean" stale_list 1
check "no logs at all" "" list 77
((failures == 0)) && echo "all cases passed"
exit $((failures > 0))
