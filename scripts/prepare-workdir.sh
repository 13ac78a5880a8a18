#!/usr/bin/env bash
# Makes a ready working directory: the shipped files (made CP437 by the build), the template
# Start.dat and the title viewer with its picture.
# usage: prepare-workdir.sh BUILD_DIR TARGET_DIR
set -euo pipefail
build="$1"
target="$2"
mkdir -p "$target"
if [ -d "$build/data" ]; then
  for f in "$build"/data/*; do
    [ -f "$f" ] && cp -f "$f" "$target/"
  done
fi
if [ -x "$build/src/titleviewer/TMLTitel" ]; then cp -f "$build/src/titleviewer/TMLTitel" "$target/"; fi
exit 0
