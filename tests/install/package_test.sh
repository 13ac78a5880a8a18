#!/usr/bin/env bash
# The Debian package of this build: scripts/package.sh makes termello_<version>_<arch>.deb in a
# scratch folder; its control data names the section, a German and an English description, and
# a dependency for every library the programs are linked with (found with dpkg -S); it holds the
# programs, the shipped files and the manual pages; unpacked with dpkg -x into a scratch root,
# its launcher started in tmux with a fresh HOME shows the title picture first when the package
# has the viewer, then the planner's main menu, which ENDE, Ja ends with exit code 0, leaving the
# working directory with the shipped files.
# usage: package_test.sh SOURCE_DIR BUILD_DIR PROGRAM...   (the programs the build installs)
#   (exit code 77: skipped, dpkg-deb, cpack, readelf or tmux is missing)
set -uo pipefail
source="$1"
build="$2"
shift 2
programs=("$@")
for tool in dpkg-deb dpkg cpack tmux readelf; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
work="$(mktemp -d)"
socket="$work/tmux"
# shellcheck source=../tmux_pane.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tmux_pane.sh"
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
stop() { echo "FAIL: $*"; exit 1; }

mkdir "$work/tmp"
deb="$(TMPDIR="$work/tmp" "$source/scripts/package.sh" --build-dir "$build" "$work/Pakete")" ||
  stop "package.sh failed"
[ -z "$(ls -A "$work/tmp")" ] || fail "package.sh left behind: $(ls -A "$work/tmp")"
[ "$(ls "$work/Pakete")" = "${deb##*/}" ] || fail "the folder holds more than the package: $(ls "$work/Pakete")"
arch="$(dpkg --print-architecture)"
[[ "${deb##*/}" =~ ^termello_[0-9][0-9.]*_${arch}\.deb$ ]] || fail "package name: ${deb##*/}"
version="$(dpkg-deb -f "$deb" Version)"
[ "${deb##*/}" = "termello_${version}_${arch}.deb" ] || fail "the name does not carry version $version"

# package.sh refuses what it cannot use: exit code 2 for a bad argument, 1 for a folder that is
# no configured build; the output folder is not even made.
mkdir -p "$work/leer"
for c in "2|--bogus" "2|--build-dir" "2|--build-dir|$build|zweiter" "1|--build-dir|$work/leer"; do
  IFS='|' read -r -a fields <<<"$c"
  rc=0
  TMPDIR="$work/tmp" "$source/scripts/package.sh" "$work/Fehler" "${fields[@]:1}" >/dev/null 2>&1 || rc=$?
  [ "$rc" -eq "${fields[0]}" ] || fail "package.sh ${fields[*]:1}: exit code $rc instead of ${fields[0]}"
  [ ! -e "$work/Fehler" ] || fail "package.sh ${fields[*]:1} made the output folder"
done
[ -z "$(ls -A "$work/tmp")" ] || fail "package.sh left behind after a refusal: $(ls -A "$work/tmp")"

# --- control data.
info="$(dpkg-deb -I "$deb")"
echo "$info"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "section: $(dpkg-deb -f "$deb" Section)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
description="$(dpkg-deb -f "$deb" Description)"
[[ "$description" == *"exams and appointments"* && "$description" == *"Terminplaner für Schüler"* ]] ||
  fail "description not in English and German: $description"
# The default printer command lp comes with cups-client.
[ "$(dpkg-deb -f "$deb" Recommends)" = cups-client ] || fail "Recommends is not cups-client: $(dpkg-deb -f "$deb" Recommends)"
depends="$(dpkg-deb -f "$deb" Depends)"
# True when Depends names the package $1 (with or without a version).
has_dependency() {
  local d
  local -a list
  IFS=',' read -r -a list <<<"$depends"
  for d in "${list[@]}"; do
    d="${d# }"
    [ "${d%% *}" = "$1" ] && return 0
  done
  return 1
}

# --- contents: the shipped files, each program with its manual page, and nothing in bin/ that
# the build does not install.
contents="$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')"
for f in /usr/share/termello/Termello.hlp /usr/share/termello/Start.dat /usr/share/termello/Termello.doc \
         /usr/share/termello/ReadMe.Txt /usr/share/termello/Termello.loc; do
  grep -qx -- "$f" <<<"$contents" || fail "not in the package: $f"
done
for program in "${programs[@]}"; do
  grep -qx -- "/usr/bin/$program" <<<"$contents" || fail "the built $program is not in the package"
  grep -qx -- "/usr/share/man/man1/$program.1.gz" <<<"$contents" || fail "no manual page of $program"
done
extra="$(grep '^/usr/bin/.' <<<"$contents" | sed 's|^/usr/bin/||' | grep -vxF -f <(printf '%s\n' "${programs[@]}"))"
[ -z "$extra" ] || fail "in bin/ but not built here: $extra"

root="$work/Wurzel mit Blank"
dpkg -x "$deb" "$root" || stop "dpkg -x failed"

# Every library a program is linked with (its NEEDED entries; what those need in turn is their
# packages' business) comes from a package the dependencies name.
for program in "$root"/usr/bin/*; do
  head -c 4 "$program" | grep -q $'\x7fELF' || continue
  resolved="$(ldd "$program")"
  for lib in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # A library as ldd resolves it ("lib => path"), or the program's interpreter, which ldd names
    # by its path alone.
    path="$(awk -v lib="$lib" '($1 == lib && $2 == "=>" && $3 ~ /^\//) {print $3}
                               ($1 ~ /^\// && substr($1, length($1) - length(lib)) == "/" lib) {print $1}' <<<"$resolved")"
    [ -n "$path" ] || { fail "${program##*/}: $lib is not found"; continue; }
    owner="$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null ||
             dpkg -S "/usr$path" 2>/dev/null)"
    owner="${owner%%:*}"
    [ -n "$owner" ] || { fail "${program##*/}: no package owns $path"; continue; }
    has_dependency "$owner" || fail "${program##*/} needs $lib from $owner, which Depends lacks: $depends"
  done
done
# The terminal library: shared, it is a dependency like every library above; the planner may
# carry it linked in instead (cmake/TermelloLeanLink.cmake) and then needs only the terminal
# descriptions of ncurses-base, which every system has.
if readelf -d "$root/usr/bin/TERMELLO" | grep -q 'NEEDED.*libncursesw'; then
  has_dependency libncursesw6 || fail "Depends lacks libncursesw6: $depends"
else
  strings -a "$root/usr/bin/TERMELLO" | grep -x 'NCURSES_NO_UTF8_ACS' >/dev/null ||
    fail "TERMELLO has no terminal library, neither shared nor linked in"
fi

# --- the unpacked launcher in a terminal: the title (when there is a viewer) and the menu.
home="$work/Haus von Anna"
mkdir -p "$home"
quoted_home="$(printf '%q' "$home")"
quoted_launcher="$(printf '%q' "$root/usr/bin/termello")"
pane_start "env -u XDG_DATA_HOME HOME=$quoted_home $quoted_launcher" || stop "tmux did not start"
menu=" >> Termello Version 1.4 P << "
if [ -x "$root/usr/bin/TMLTitel" ]; then
  # The title picture comes first (the viewer reached through its link in the working directory)
  # and waits for a key: no menu before one is pressed.
  if wait_for "$menu" 3 >/dev/null; then fail "no title picture: the menu came without a key"; fi
  tmux_ send-keys -t main Space
fi
wait_for "$menu" 30 || stop "no main menu from the unpacked package"
why="$(pane_end_from_menu)" || stop "$why"
own="$home/.local/share/termello"
for f in Termello.hlp Start.dat Termello.doc ReadMe.Txt Termello.loc; do
  [ -f "$own/$f" ] || fail "the working directory lacks $f: $(ls "$own")"
done

[ "$failures" -eq 0 ] || exit 1
echo "package ${deb##*/}: control data, dependencies, contents and start from the unpacked root checked"
