#!/usr/bin/env bash
# start.sh around stand-ins for the installation and the build (so that no real build runs):
# a failing build's output (which the compiler writes to standard output) is shown with exit
# code 1; a good build says nothing; TERMELLO_START_NO_RUN=1 prepares run/ and starts nothing;
# otherwise the planner starts in run/ with /O and the further arguments. The copy lives in a
# folder with a blank in its name.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
scripts="$here/../../scripts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tree="$work/Schule und Freizeit"
mkdir -p "$tree/scripts" "$work/tmp"
cp "$scripts/start.sh" "$scripts/prepare-workdir.sh" "$tree/scripts/"
cat >"$tree/scripts/install-deps.sh" <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$(dirname "$0")/../install-deps.calls"
EOF
# The build stand-in writes as ninja does: everything on standard output.
cat >"$tree/scripts/build.sh" <<'EOF'
#!/usr/bin/env bash
echo "[1/2] Building CXX object tools/CMakeFiles/make_start_dat.dir/make_start_dat.cpp.o"
if [ "$STUB_BUILD" = fail ]; then
  echo "tools/make_start_dat.cpp:3:1: error: kaputt"
  echo "ninja: build stopped: subcommand failed."
  exit 1
fi
out="$(dirname "$0")/../build-run"
mkdir -p "$out/src/shell" "$out/data"
echo "help" >"$out/data/Termello.hlp"
printf '#!/bin/sh\necho "args: $*"\necho "cwd: $PWD"\n' >"$out/src/shell/TERMELLO"
chmod +x "$out/src/shell/TERMELLO"
EOF
chmod +x "$tree/scripts/"*.sh

# Runs start.sh with the build stand-in doing $1 and the further arguments; sets rc, out, err.
start() {
  local build="$1"
  shift
  rc=0
  STUB_BUILD="$build" TMPDIR="$work/tmp" "$tree/scripts/start.sh" "$@" >"$work/out" 2>"$work/err" || rc=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
}

start fail
[ "$rc" -eq 1 ] || fail "failed build: exit code $rc"
[[ "$err" == *"make_start_dat.cpp:3:1: error: kaputt"* ]] || fail "failed build: the error is not shown: $err"
[[ "$err" == *"ninja: build stopped"* ]] || fail "failed build: the build's end is not shown: $err"
[ -z "$out" ] || fail "failed build: standard output: $out"
[ ! -e "$tree/run" ] || fail "failed build: run/ was prepared"

TERMELLO_START_NO_RUN=1 start ok
[ "$rc" -eq 0 ] || fail "good build: exit code $rc: $err"
[ -z "$out$err" ] || fail "good build is not quiet: $out$err"
[ -f "$tree/run/Termello.hlp" ] || fail "good build: run/ not prepared"

start ok ReadOnly
[ "$rc" -eq 0 ] || fail "start: exit code $rc: $err"
[ "$out" = "args: /O ReadOnly"$'\n'"cwd: $tree/run" ] || fail "start: the planner saw: $out"

[ "$(sort -u "$tree/install-deps.calls")" = run ] || fail "install-deps.sh called with: $(cat "$tree/install-deps.calls")"
[ -z "$(ls -A "$work/tmp")" ] || fail "left in the temporary folder: $(ls -A "$work/tmp")"
[ "$failures" -eq 0 ] || exit 1
echo "start.sh: failing build, quiet build, no-run and start checked"
