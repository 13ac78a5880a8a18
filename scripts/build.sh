#!/usr/bin/env bash
# Configures and builds one flavour: "release" (build/) or "asan" (build-asan/, ASan + UBSan).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:-release}"
case "$flavour" in
  release) dir="$root/build"; extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERMELLO_BENCH=ON) ;;
  asan)    dir="$root/build-asan"; extra=(-DCMAKE_BUILD_TYPE=Debug -DTERMELLO_SANITIZE=ON) ;;
  *) echo "usage: build.sh [release|asan]" >&2; exit 2 ;;
esac
shift || true
cmake -S "$root" -B "$dir" -G Ninja "${extra[@]}" "$@" >/dev/null
cmake --build "$dir"
