#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time.
# usage: fuzz.sh [SECONDS per target, default 30]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
dir="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTERMELLO_SANITIZE=ON \
  -DTERMELLO_FUZZ=ON -DTERMELLO_TESTS=OFF >/dev/null
# Only the fuzz targets and what they link: the programs are built and tested elsewhere.
cmake --build "$dir" -j "$(nproc)" --target isam-fuzz/all titleviewer-fuzz/all title_pcx
for target in "$dir"/isam-fuzz/*_fuzz "$dir"/titleviewer-fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  corpus="$dir/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  # Valid files to start from: a target that can make its own seeds writes them into the corpus.
  if [ "$(basename "$target")" = isam_files_fuzz ] || [ "$(basename "$target")" = journal_fuzz ]; then
    ISAM_FUZZ_SEEDS="$corpus" "$target"
  fi
  # The title picture, behind the byte that chooses memory (0) or the swap file (1).
  if [ "$(basename "$target")" = pcx_picture_fuzz ] && [ -f "$dir/data/TMLTitel.PCX" ]; then
    for m in 0 1; do
      { printf "\\x0$m"; cat "$dir/data/TMLTitel.PCX"; } >"$corpus/title-$m"
    done
  fi
  echo "== fuzz $(basename "$target") for ${seconds}s"
  # A crash's input goes beside the corpus, not into the folder the script was started in.
  mkdir -p "$dir/artifacts"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$corpus" 2>&1 | tail -n 12
done
