#!/usr/bin/env bash
# The long run of the crash sweeps (tests/isam/crash_sweep_test.cpp): builds the release flavour,
# then cuts off every write point of every change (add, delete, edit, rebuild, rebuild with the
# save file on another drive; SaveModus on and off; single station and /N; the station killed and
# the power cut, and the power cut with the unsynced writes landing at random in
# TERMELLO_CRASH_DRAWS draws per point, default 20; the rebuild also cut off before each of its
# commits and changes of names) for databases of each size given, kills
# stations beside working ones (crash_multi_station_test.cpp) in TERMELLO_STATION_ROUNDS rounds,
# default 30, and opens the damaged-file corpus (damage_corpus_test.cpp) with
# TERMELLO_CORPUS_COPIES random copies per kind of damage (default 50) in every mode. Prints every
# sweep's points and outcomes and, for a sweep with inconsistent points, the first of them; the
# corpus's counts per kind and outcome. Exit code 1 when any point or round was inconsistent or
# any copy opened broken without a warning.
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
export TERMELLO_CRASH_DRAWS="${TERMELLO_CRASH_DRAWS:-20}"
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
  TERMELLO_CRASH_RECORDS="$n" run_sharded "sweep-$n" '*/KillSweep.*:*/PowerCutSweep.*:*/RandomLandingSweep.*:*/CommitCutSweep.*:*/RebuildStepSweep.*' || status=1
  grep -hE '^\[crash sweep\]|^  (kill|power|cut|\.\.\.)' "$scratch"/sweep-"$n"-*.log || true
  echo "   ($((SECONDS - start)) s)"
done

# A race between stations shows in a few rounds of many.
rounds="${TERMELLO_STATION_ROUNDS:-30}"
echo "== stations killed beside working ones, $rounds rounds"
if ! TMPDIR="$scratch" "$bin" --gtest_filter='StationKilledTest.*' --gtest_repeat="$rounds" >"$scratch/stations.log" 2>&1; then
  status=1
fi
grep -E '^\[  (PASSED|FAILED) |Which is: "' "$scratch/stations.log" | sort | uniq -c || true

copies="${TERMELLO_CORPUS_COPIES:-50}"
echo "== damaged-file corpus, $copies copies per kind, every mode"
start=$SECONDS
if ! TMPDIR="$scratch" TERMELLO_CORPUS_COPIES="$copies" TERMELLO_CORPUS_MODES=all \
  "$bin" --gtest_filter='*DamageCorpusTest.*' >"$scratch/corpus.log" 2>&1; then
  status=1
fi
grep -E '^\[damage corpus\]|^  [a-z0-9]|^[0-9]+ copies:' "$scratch/corpus.log" || true
echo "   ($((SECONDS - start)) s)"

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
