#!/usr/bin/env bash
# Configures and builds one flavour:
#   run      build-run/: the programs and the shipped files only (what start.sh needs)
#   release  build/: the programs, the tests and the benchmarks
#   asan     build-asan/: the programs and the tests with ASan + UBSan
#   clang    build-clang/: the programs with clang, every warning of -Wall -Wextra -Wshadow an
#            error (no tests: what it checks is the code of src/)
# usage: build.sh [run|release|asan|clang] [CMAKE OPTIONS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:-release}"
# Every option is given each time: a folder configured before keeps the values it has cached.
case "$flavour" in
  run)     dir="$root/build-run"
           extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERMELLO_TESTS=OFF -DTERMELLO_BENCH=OFF) ;;
  release) dir="$root/build"
           extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERMELLO_TESTS=ON -DTERMELLO_BENCH=ON) ;;
  asan)    dir="$root/build-asan"
           extra=(-DCMAKE_BUILD_TYPE=Debug -DTERMELLO_SANITIZE=ON -DTERMELLO_TESTS=ON -DTERMELLO_BENCH=OFF) ;;
  clang)   dir="$root/build-clang"
           extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
                  "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wshadow -Werror"
                  -DTERMELLO_TESTS=OFF -DTERMELLO_BENCH=OFF) ;;
  *) echo "usage: build.sh [run|release|asan|clang] [CMAKE OPTIONS...]" >&2; exit 2 ;;
esac
shift || true
cmake -S "$root" -B "$dir" -G Ninja "${extra[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
