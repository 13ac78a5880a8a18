#!/usr/bin/env bash
# Checks of the benchmark programs that CTest runs (they time nothing):
#   arguments BENCH=SIZE...  --help prints the usage with exit code 0; a negative number, a word,
#                            zero and an unknown option end with exit code 2, a message on
#                            standard error and nothing on standard output
#   scratch BENCH=SIZE...    a run at the given (smallest) size, started in a folder that holds
#                            a bench.DAT and a Bench.DAT of someone else's, ends with 0 and leaves
#                            that folder and the temporary folder as they were
set -uo pipefail
mode="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs "BENCH ARGS..." in $work/cwd with TMPDIR=$work/tmp; sets rc, out, err.
run() {
  rc=0
  (cd "$work/cwd" && TMPDIR="$work/tmp" "$@" >"$work/out" 2>"$work/err") || rc=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
}

# Names, sizes and contents of everything under a folder.
snapshot() { (cd "$1" && find . -mindepth 1 -printf '%p %s %m\n' | sort && find . -type f -exec md5sum {} + | sort); }

arguments() {
  local bench="$1" name
  name="$(basename "$bench")"
  run "$bench" --help
  [ "$rc" -eq 0 ] || fail "$name --help: exit code $rc"
  [[ "$out" == "usage: $name"* ]] || fail "$name --help: no usage on standard output: $out"
  # A table of refused command lines: each one alone.
  local refused=("-5" "zehn" "0" "--gibt-es-nicht" "12x" "99999999999")
  for arg in "${refused[@]}"; do
    run "$bench" "$arg"
    [ "$rc" -eq 2 ] || fail "$name $arg: exit code $rc, expected 2"
    [ -n "$err" ] || fail "$name $arg: no message on standard error"
    [ -z "$out" ] || fail "$name $arg: printed on standard output: $out"
  done
  local left
  left="$(ls -A "$work/cwd" "$work/tmp" | grep -v -e '^$' -e ':$')"
  [ -z "$left" ] || fail "$name: refused runs left files behind: $left"
}

scratch() {
  local bench="$1" size="$2" name before after
  name="$(basename "$bench")"
  printf 'not a benchmark file\n' >"$work/cwd/bench.DAT"
  printf 'nor this one\n' >"$work/cwd/Bench.DAT"
  before="$(snapshot "$work/cwd")"
  run "$bench" "$size"
  [ "$rc" -eq 0 ] || fail "$name $size: exit code $rc: $err"
  after="$(snapshot "$work/cwd")"
  [ "$before" = "$after" ] || fail "$name $size changed the folder it was started in:"$'\n'"$after"
  local left
  left="$(ls -A "$work/tmp")"
  [ -z "$left" ] || fail "$name $size left in the temporary folder: $left"
}

for pair in "$@"; do
  mkdir -p "$work/cwd" "$work/tmp"
  case "$mode" in
    arguments) arguments "${pair%=*}" ;;
    scratch) scratch "${pair%=*}" "${pair##*=}" ;;
    *) echo "usage: bench_test.sh arguments|scratch BENCH=SIZE..." >&2; exit 2 ;;
  esac
  rm -rf "$work/cwd" "$work/tmp"
done
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all benchmarks checked ($mode)"
