#!/usr/bin/env bash
# Checks that every #include "..." under a source folder points down the layers (or stays in its
# own folder). Prints each include that goes up or sideways as "file:line: LAYER includes PATH"
# and exits 1 if there is one; exits 0 when all are clean.
# usage: check-layers.sh [SRC_DIR]   (default: the src folder beside this script's folder)
#
# The layers, each with the layers it may include. toolkit and isam sit side by side (the engine
# builds without the toolkit), so do shell and titleviewer (two programs). In the planner's
# middle row the order is records < printing < analyses: the analyses print through printing's
# channel and both read the records.
set -uo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
src="$(cd "$src" && pwd)" || { echo "check-layers.sh: no folder $1" >&2; exit 2; }

declare -A allowed=(
  [platform]=""
  [toolkit]="platform"
  [isam]="platform"
  [records]="platform toolkit isam"
  [printing]="platform toolkit isam records"
  [analyses]="platform toolkit isam records printing"
  [shell]="platform toolkit isam records printing analyses"
  [titleviewer]="platform toolkit isam records printing analyses"
)

# The layer of a path under $src, into $layer ("" when outside src or in no known layer).
layer_of() {
  layer=""
  local rel="${1#"$src"/}"
  [ "$rel" = "$1" ] && return
  local top="${rel%%/*}"
  [ -n "${allowed[$top]+set}" ] && [ "$top" != "$rel" ] && layer="$top"
}

# Drops "." and "x/.." from a path, into $normal.
normalise() {
  local part out=()
  local IFS=/
  for part in $1; do
    case "$part" in
      ''|.) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  normal="/${out[*]}"
}

# Where an include names, into $target: beside the including file first, then from the root of
# src (as the compiler's search path has it); "" for a name found in neither (a system or
# generated header).
resolve() {
  local path
  target=""
  for path in "$1/$2" "$src/$2"; do
    if [ -e "$path" ]; then
      normalise "$path"
      target="$normal"
      return
    fi
  done
}

bad=0
last_file=""
# One grep over the tree: "file:line:text" for every quoted include.
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  name="${rest#*\"}"
  name="${name%%\"*}"
  layer_of "$file"
  from="$layer"
  if [ -z "$from" ]; then
    if [ "$file" != "$last_file" ]; then
      echo "${file#"$src"/}: not in a known layer"
      bad=1
    fi
    last_file="$file"
    continue
  fi
  resolve "${file%/*}" "$name"
  [ -n "$target" ] || continue
  layer_of "$target"
  to="$layer"
  [ -n "$to" ] && [ "$to" != "$from" ] || continue
  case " ${allowed[$from]} " in
    *" $to "*) ;;
    *) echo "${file#"$src"/}:$line: $from includes ${target#"$src"/}"; bad=1 ;;
  esac
done < <(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src")
exit $bad
