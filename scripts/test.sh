#!/usr/bin/env bash
# Builds and runs every test: unit and screen tests in the normal and in the ASan+UBSan build,
# with the end-to-end tests (the real program under tmux) and the multi-station tests, then the
# fuzz targets for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"
status=0
for flavour in release asan; do
  dir="$root/build"; [ "$flavour" = asan ] && dir="$root/build-asan"
  echo "== build ($flavour)"
  "$root/scripts/build.sh" "$flavour"
  echo "== tests ($flavour)"
  ( cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 ) || status=1
done
echo "== fuzzing (bounded)"
"$root/scripts/fuzz.sh" "${TERMELLO_FUZZ_SECONDS:-60}" || status=1
exit $status
