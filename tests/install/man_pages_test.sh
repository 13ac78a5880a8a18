#!/usr/bin/env bash
# The manual pages: groff formats them without a warning and man shows them; termello(1) names
# every environment variable the programs read and every option of the launcher, and the pages
# that only point to another lead to one that exists.
# usage: man_pages_test.sh SOURCE_DIR   (exit code 77: skipped, groff is missing)
set -uo pipefail
source="$1"
pages="$source/packaging/man"
command -v groff >/dev/null || { echo "groff is missing"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for page in "$pages"/*.1; do
  name="${page##*/}"
  if target="$(sed -n 's/^\.so \(.*\)$/\1/p' "$page")" && [ -n "$target" ]; then
    [ -f "$pages/${target#man1/}" ] || fail "$name points to $target, which is not there"
    continue
  fi
  groff -man -Tutf8 -ww -z "$page" 2>"$work/warnings"
  [ ! -s "$work/warnings" ] || fail "$name: groff warns: $(cat "$work/warnings")"
  if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$page" >"$work/shown" 2>"$work/warnings"
    [ ! -s "$work/warnings" ] || fail "$name: man warns: $(cat "$work/warnings")"
    grep -q '^NAME' "$work/shown" || fail "$name: man shows no NAME section"
  fi
done

# What the page must name, drawn from the code: getenv("...") in the programs, --option in the
# launcher's help.
shown="$(groff -man -Tutf8 -P-cbou "$pages/termello.1" 2>/dev/null)"
mapfile -t variables < <(grep -rhoE 'getenv\("[A-Za-z_][A-Za-z0-9_]*"\)' "$source/src" | sed 's/getenv("\(.*\)")/\1/' | sort -u)
[ ${#variables[@]} -gt 0 ] || fail "no getenv call found in $source/src"
for v in "${variables[@]}"; do
  grep -qw -- "$v" <<<"$shown" || fail "termello.1 does not name the environment variable $v"
done
mapfile -t options < <(sed -n '/^usage()/,/^}/p' "$source/packaging/termello.in" | grep -oE -- '--[a-z]+' | sort -u)
[ ${#options[@]} -gt 0 ] || fail "no option found in the launcher's help"
for o in "${options[@]}"; do
  grep -q -- "$o" <<<"$shown" || fail "termello.1 does not describe the launcher's option $o"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: formatting, environment variables and launcher options checked"
