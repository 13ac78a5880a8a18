#!/usr/bin/env bash
# Reads what ctest printed and writes "PASSED FAILED SKIPPED" on one line; exit code 1 when the
# output has no summary (ctest did not get to the end).
# ctest counts a skipped test among the passed ones ("100% tests passed, 0 tests failed out of
# N") and names it afterwards under "The following tests did not run:" with "(Skipped)"; a
# disabled test is named there too, with "(Disabled)", but is not in N. A test whose program is
# missing ("Not Run") is among the failed ones.
# usage: ctest-counts.sh CTEST_OUTPUT_FILE
set -euo pipefail
awk '
  # Only what follows the last summary line counts: a test that printed such lines itself came
  # before it.
  /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
    failed = $4; total = $NF; skipped = 0; disabled = 0; summary = 1; list = 0; next
  }
  /^The following tests did not run:/ { list = summary; next }
  list && /^[ \t]+[0-9]+ - .* \(Skipped\)$/ { skipped++; next }
  list && /^[ \t]+[0-9]+ - .* \(Disabled\)$/ { disabled++; next }
  list && !/^[ \t]+[0-9]+ - / { list = 0 }
  END {
    if (!summary) exit 1
    print total - failed - skipped, failed, skipped + disabled
  }
' "$1"
