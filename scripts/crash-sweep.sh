#!/usr/bin/env bash
# The long run of the crash sweeps (tests/isam/crash_sweep_test.cpp): builds the release flavour,
# then cuts off every write point of every change (add, delete, edit, rebuild, rebuild with the
# save file on another drive; SaveModus on and off; single station and /N; the station killed and
# the power cut) for databases of each size given, and kills stations beside working ones a few
# rounds (crash_multi_station_test.cpp). Prints every sweep's points and outcomes and, for a
# sweep with inconsistent points, the first of them. Exit code 1 when any point was inconsistent.
# usage: crash-sweep.sh [RECORDS...]     default: 5 70 300 1000 (from 70 on, index pages split)
# The sweeps run in TERMELLO_TEST_JOBS processes at once (default: one per core, at most 8).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sizes=("$@")
[ "${#sizes[@]}" -eq 0 ] && sizes=(5 70 300 1000)
cores="$(nproc)"
jobs="${TERMELLO_TEST_JOBS:-$((cores < 8 ? cores : 8))}"
"$root/scripts/build.sh" release
bin="$root/build/tests/isam/test_isam"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/termello-crash.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TERMELLO_BINARY_DIR="$root/build"
status=0

# Runs the tests of a filter in $jobs shards at once; their output goes to $scratch/NAME-*.log.
run_sharded() {
  local name="$1" filter="$2" shard pids=() failed=0
  for ((shard = 0; shard < jobs; shard++)); do
    TMPDIR="$scratch" GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$shard" \
      "$bin" --gtest_filter="$filter" >"$scratch/$name-$shard.log" 2>&1 &
    pids+=("$!")
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  return "$failed"
}

for n in "${sizes[@]}"; do
  echo "== crash sweeps, $n records"
  start=$SECONDS
  TERMELLO_CRASH_RECORDS="$n" run_sharded "sweep-$n" '*/KillSweep.*:*/PowerCutSweep.*' || status=1
  grep -hE '^\[crash sweep\]|^  (kill|power|\.\.\.)' "$scratch"/sweep-"$n"-*.log || true
  echo "   ($((SECONDS - start)) s)"
done

echo "== stations killed beside working ones, 5 rounds"
if ! TMPDIR="$scratch" "$bin" --gtest_filter='StationKilledTest.*' --gtest_repeat=5 >"$scratch/stations.log" 2>&1; then
  status=1
fi
grep -E '^\[  (PASSED|FAILED) |Which is: "' "$scratch/stations.log" | sort | uniq -c || true

# The planner's own files: the real TERMELLO under strace, killed right before every change of
# one run (create two databases, open one, change the names, ENDE), the engine's writes included.
echo "== the planner killed at every change of its files and the engine's"
start=$SECONDS
if ! TMPDIR="$scratch" TERMELLO_SOURCE_DIR="$root" TERMELLO_SHELL_FILES_SWEEP=all \
    "$root/build/tests/e2e/test_e2e" --gtest_filter='ShellFilesKillTest.*' >"$scratch/shell-files.log" 2>&1; then
  status=1
  grep -E -A8 'Failure' "$scratch/shell-files.log" | head -60 || true
fi
grep -hE '^\[shell files kill sweep\]|^\[  (PASSED|FAILED|SKIPPED) ' "$scratch/shell-files.log" || true
echo "   ($((SECONDS - start)) s)"
exit "$status"
