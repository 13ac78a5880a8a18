#!/usr/bin/env bash
# Makes the Debian package termello_<version>_<arch>.deb: a release build of its own in
# build-package/ (the programs, the shipped files and the manual pages), then CPack. The package
# is left in dist/ or in the folder given, and its path is printed. The build's and CPack's output
# is shown only when they fail.
# usage: package.sh [--build-dir DIR] [OUT_DIR]
#   --build-dir DIR   package the build in DIR as it stands (configured and built) instead
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

usage() { echo "usage: package.sh [--build-dir DIR] [OUT_DIR]" >&2; exit 2; }

build=""
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) [ $# -ge 2 ] && [ -n "$2" ] || usage; build="$2"; shift 2 ;;
    --help | -h) echo "usage: package.sh [--build-dir DIR] [OUT_DIR]"; exit 0 ;;
    -*) usage ;;
    *) [ -z "$out" ] || usage; out="$1"; shift ;;
  esac
done
if [ -n "$build" ] && [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "package.sh: no configured build in $build" >&2
  exit 1
fi
out="${out:-$root/dist}"
mkdir -p -- "$out"
out="$(cd -- "$out" && pwd)"

stage="$(mktemp -d "${TMPDIR:-/tmp}/termello-package.XXXXXX")"
trap 'rm -rf -- "$stage"' EXIT
log="$stage/log"
# Runs a step with its output in the log; on failure shows the log and ends.
step() {
  if ! "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    echo "package.sh: failed: $*" >&2
    exit 1
  fi
}

if [ -z "$build" ]; then
  "$root/scripts/install-deps.sh" run
  build="$root/build-package"
  # Every option each time: a folder configured before keeps the values it has cached.
  step cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTERMELLO_TESTS=OFF \
    -DTERMELLO_BENCH=OFF -DTERMELLO_SANITIZE=OFF -DCMAKE_INSTALL_PREFIX=/usr
  # (CMAKE_BUILD_PARALLEL_LEVEL sets the number of jobs; the default is the build tool's own.)
  step cmake --build "$build"
fi

step cpack -G DEB --config "$build/CPackConfig.cmake" -B "$stage/cpack"
shopt -s nullglob
debs=("$stage"/cpack/termello_*.deb)
[ ${#debs[@]} -eq 1 ] || { cat "$log" >&2; echo "package.sh: CPack made ${#debs[@]} packages" >&2; exit 1; }
mv -f -- "${debs[0]}" "$out/"
echo "$out/${debs[0]##*/}"
