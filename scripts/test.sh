#!/usr/bin/env bash
# Builds and runs every test: unit and screen tests in the normal and in the ASan+UBSan build,
# with the end-to-end tests (the real program under tmux) and the multi-station tests, then the
# fuzz targets for a bounded time (TERMELLO_FUZZ_SECONDS per target, default 30). Ends with one
# summary line over both builds: "tests: N passed, M failed, K skipped".
# The tests of each build get a temporary folder of their own (TMPDIR, and TMUX_TMPDIR for tmux
# servers); whatever is left in it afterwards fails the run, since every test must remove what it
# made.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${TERMELLO_TEST_JOBS:-$(nproc)}"  # tests run at once (default: one per core)
"$root/scripts/install-deps.sh" test
# Without these the end-to-end tests only skip, and a run that installed them must have them.
for tool in tmux faketime clang++; do
  command -v "$tool" >/dev/null || { echo "test.sh: $tool is missing after the installation" >&2; exit 1; }
done
scratch="$(mktemp -d "${TMPDIR:-/tmp}/termello-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
status=0
passed=0
failed=0
skipped=0
for flavour in release asan; do
  dir="$root/build"; [ "$flavour" = asan ] && dir="$root/build-asan"
  echo "== build ($flavour)"
  "$root/scripts/build.sh" "$flavour"
  echo "== tests ($flavour)"
  tmp="$scratch/$flavour"
  mkdir -p "$tmp"
  log="$scratch/$flavour.log"
  ( cd "$dir" && TMPDIR="$tmp" TMUX_TMPDIR="$tmp" ctest --output-on-failure -j "$jobs" --timeout 600 ) 2>&1 |
    tee "$log" || status=1
  if counts="$("$root/scripts/ctest-counts.sh" "$log")"; then
    read -r p f k <<<"$counts"
    passed=$((passed + p)); failed=$((failed + f)); skipped=$((skipped + k))
  else
    echo "test.sh: ctest ($flavour) ended without its summary" >&2
    status=1
  fi
  left="$(cd "$tmp" && find . -mindepth 1 -maxdepth 2 | sort)"
  if [ -n "$left" ]; then
    echo "test.sh: the tests ($flavour) left these behind in their temporary folder:" >&2
    echo "$left" >&2
    status=1
  fi
done
# The code of src/ builds with clang as well, with shadowing and every other warning an error.
echo "== build (clang, warnings are errors)"
"$root/scripts/build.sh" clang || status=1
echo "== fuzzing (bounded)"
"$root/scripts/fuzz.sh" "${TERMELLO_FUZZ_SECONDS:-30}" || status=1
echo "tests: $passed passed, $failed failed, $skipped skipped"
exit $status
