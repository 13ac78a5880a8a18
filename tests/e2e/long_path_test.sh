#!/usr/bin/env bash
# The README's start from a folder whose path is longer than 120 characters and holds blanks: a
# copy of the source tree there, scripts/start.sh builds it (the programs and the shipped files
# only) and prepares run/, then start.sh again under tmux starts the planner, whose title picture
# and then, after a key, main menu must appear and which ENDE, Ja ends with exit code 0. The copy goes at the end.
# usage: long_path_test.sh SOURCE_DIR [FOLDER]   (exit code 77: skipped, tmux is missing)
# FOLDER, relative, replaces the long folder: to check this script itself on a short path.
set -uo pipefail
source="$1"
folder="${2:-}"
command -v tmux >/dev/null || { echo "tmux is missing"; exit 77; }

base="$(mktemp -d)"
socket="$base/tmux"
# shellcheck source=../tmux_pane.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$base"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if [ -n "$folder" ]; then
  tree="$base/$folder"
else
  tree="$base/Schule und Freizeit/Klasse 10b im Schuljahr 2026-27/Terminplaner mit Klausuren und Tests"
  tree="$tree/Termello aus dem Quelltext gebaut"
  [ "${#tree}" -gt 120 ] || fail "the folder's path is only ${#tree} characters long"
fi
mkdir -p "$tree"
# The tracked files and the new ones not yet added, as they are now; no build and no run/.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$tree") ||
    fail "cannot copy the source tree"
else
  (cd "$source" && tar --exclude='./build*' --exclude=./run -cf - .) | (cd "$tree" && tar -xf -) ||
    fail "cannot copy the source tree"
fi
echo "copied to: $tree (${#tree} characters)"

if ! (cd "$tree" && TERMELLO_START_NO_RUN=1 ./scripts/start.sh) >"$base/start.log" 2>&1; then
  cat "$base/start.log"
  echo "== in short:"
  grep -E '^FAILED:|: error:|^make_start_dat:|^ninja: build stopped' "$base/start.log" | cut -c1-400
  fail "start.sh could not build and prepare run/"
fi
[ -f "$tree/run/Start.dat" ] || fail "run/ was prepared without Start.dat: $(ls "$tree/run")"
for f in TMLTitel TMLTitel.PCX; do
  [ -f "$tree/run/$f" ] || fail "run/ was prepared without $f: $(ls "$tree/run")"
done

quoted="$(printf '%q' "$tree")"
pane_start "cd $quoted && ./scripts/start.sh" || fail "tmux did not start"
# The title picture comes first (block mosaics, not the shades of the planner's desktop); a key
# goes on to the menu.
title=no
for ((i = 0; i < 600; i++)); do
  if tmux_ capture-pane -p -t main 2>/dev/null | LC_ALL=C grep -q $'\xe2\x96[\x80-\x90\x94-\x9f]'; then title=yes; break; fi
  sleep 0.1
done
[ "$title" = yes ] || fail "no title picture: $(tmux_ capture-pane -p -t main)"
tmux_ send-keys -t main x
wait_for " >> Termello Version 1.4 P << " 60 || fail "no main menu"
why="$(pane_end_from_menu)" || fail "$why"
echo "the planner started, showed its menu and ended from a folder of ${#tree} characters"
