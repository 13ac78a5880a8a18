#!/usr/bin/env bash
# Makes a ready working directory: the shipped files (made CP437 by the build), the template
# Start.dat and the title viewer with its picture.
# usage: prepare-workdir.sh BUILD_DIR TARGET_DIR
set -euo pipefail
build="$1"
target="$2"
mkdir -p "$target"
# The texts and the template are brought up to date; Termello.loc holds the user's own names and
# settings once the planner has run, so it is only put there when missing.
if [ -d "$build/data" ]; then
  for f in "$build"/data/*; do
    [ -f "$f" ] || continue
    case "$(basename "$f")" in
      Termello.loc) [ -e "$target/Termello.loc" ] || cp "$f" "$target/" ;;
      *) cp -f "$f" "$target/" ;;
    esac
  done
fi
if [ -x "$build/src/titleviewer/TMLTitel" ]; then cp -f "$build/src/titleviewer/TMLTitel" "$target/"; fi
exit 0
