#!/usr/bin/env bash
# ctest-counts.sh over saved ctest output: a run with every kind of outcome (passed, failed,
# timed out, program missing, skipped by return code and by GoogleTest's line, disabled, a test
# that prints a summary of its own, a passed test with "(Skipped)" in its name), a run where all
# passed but one skipped, and output cut off before the summary.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
counts="$here/../../scripts/ctest-counts.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

head -n 20 "$here/samples/ctest-mixed.txt" >"$work/cut-off.txt"
# sample | expected output | expected exit code
cases=(
  "$here/samples/ctest-mixed.txt|2 3 3|0"
  "$here/samples/ctest-all-passed.txt|926 0 1|0"
  "$work/cut-off.txt||1"
  "/dev/null||1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r sample want wantRc <<<"$c"
  got="$("$counts" "$sample")"
  rc=$?
  if [ "$got" != "$want" ] || [ "$rc" != "$wantRc" ]; then
    echo "FAIL: $(basename "$sample"): got \"$got\" (exit $rc), expected \"$want\" (exit $wantRc)"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "ctest-counts: ${#cases[@]} samples read right"
