#!/usr/bin/env bash
# Installs the missing Debian packages of one or more sets (with sudo when not root):
#   run   building and running the planner (start.sh)
#   test  run, and the tests, the benchmarks and the fuzz targets (test.sh)
# usage: install-deps.sh [run|test]...   (default: run)
set -euo pipefail
# libical reads the calendars that termello-ics imports.
run=(cmake ninja-build g++ pkg-config libncurses-dev libchafa-dev libglib2.0-dev libical-dev)
# faketime fixes the date of the end-to-end tests and tmux is their terminal, strace kills the
# planner at its writes for the sweep over the shell's own files; the benchmarks
# compare with SQLite; the fuzz targets need clang with its libFuzzer runtime; the calendar
# export is checked by Python's icalendar, the import reads files that calcurse and Python's
# icalendar write, the manual pages by groff and man, the package's
# dependencies by dpkg-shlibdeps; locales gives localedef the sources of an 8-bit locale for the
# tests of the terminal's character set.
test=("${run[@]}" libgtest-dev libgmock-dev libsqlite3-dev tmux faketime strace clang libclang-rt-dev python3-icalendar calcurse
      groff-base man-db dpkg-dev locales)
packages=()
for set in "${@:-run}"; do
  case "$set" in
    run) packages+=("${run[@]}") ;;
    test) packages+=("${test[@]}") ;;
    *) echo "install-deps.sh: unknown set \"$set\" (run or test)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
# A package named twice (in two sets) is installed once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
# (sudo drops the environment: the variable goes through env.)
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
