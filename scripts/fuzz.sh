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
cmake --build "$dir" -j "$(nproc)" --target isam-fuzz/all titleviewer-fuzz/all analyses-fuzz/all title_pcx
for target in "$dir"/isam-fuzz/*_fuzz "$dir"/titleviewer-fuzz/*_fuzz "$dir"/analyses-fuzz/*_fuzz; do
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
  # A school's calendar with a zone, a series with an exception and an alarm.
  if [ "$(basename "$target")" = ics_import_fuzz ]; then
    printf '%s\r\n' BEGIN:VCALENDAR VERSION:2.0 BEGIN:VTIMEZONE TZID:Ost BEGIN:STANDARD DTSTART:20071104T020000 \
      RRULE:FREQ=YEARLY\;BYMONTH=11\;BYDAY=1SU TZOFFSETFROM:-0400 TZOFFSETTO:-0500 END:STANDARD END:VTIMEZONE \
      BEGIN:VEVENT DTSTART\;TZID=Ost:20270304T183000 RRULE:FREQ=WEEKLY\;COUNT=5 EXDATE\;TZID=Ost:20270311T183000 \
      'SUMMARY:Ph Klausur Optik\, Linsen' CATEGORIES:Physik BEGIN:VALARM TRIGGER:-P2W END:VALARM END:VEVENT \
      END:VCALENDAR >"$corpus/school.ics"
  fi
  echo "== fuzz $(basename "$target") for ${seconds}s"
  # A crash's input goes beside the corpus, not into the folder the script was started in.
  mkdir -p "$dir/artifacts"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "$corpus" 2>&1 | tail -n 12
done
