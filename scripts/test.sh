#!/usr/bin/env bash
# Builds and runs every test: unit and screen tests in the normal and in the ASan+UBSan build,
# with the end-to-end tests (the real program under tmux) and the multi-station tests, then the
# fuzz targets for a bounded time. Ends with one summary line over both builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"
status=0
passed=0
failed=0
for flavour in release asan; do
  dir="$root/build"; [ "$flavour" = asan ] && dir="$root/build-asan"
  echo "== build ($flavour)"
  "$root/scripts/build.sh" "$flavour"
  echo "== tests ($flavour)"
  log="$(mktemp)"
  ( cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 ) 2>&1 | tee "$log" || status=1
  # "100% tests passed, 0 tests failed out of 905"
  summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)"
  rm -f "$log"
  if [ -n "$summary" ]; then
    f="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")"
    t="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$summary")"
    failed=$((failed + f))
    passed=$((passed + t - f))
  else
    status=1
  fi
done
echo "== fuzzing (bounded)"
"$root/scripts/fuzz.sh" "${TERMELLO_FUZZ_SECONDS:-60}" || status=1
echo "tests: $passed passed, $failed failed"
exit $status
