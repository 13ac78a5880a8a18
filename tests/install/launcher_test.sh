#!/usr/bin/env bash
# The launcher termello from an installation of this build (cmake --install into a scratch
# prefix with blanks), with a stand-in TERMELLO that records its working directory and its
# arguments, and a stand-in title viewer: the first run fills the working directory, later runs
# replace older shipped files but never the user's names file, recent list or databases (in any
# spelling of their names), the title viewer's link is kept up to date, --netz works in the shared
# directory, the arguments go through unchanged (blanks, wildcards, no evaluation), the programs
# are the installed ones whatever PATH holds, and the errors end with exit code 1.
# usage: launcher_test.sh BUILD_DIR
set -uo pipefail
build="$1"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$work/Programme von Termello/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
}
bin="$prefix/bin"
share="$prefix/share/termello"
launcher="$bin/termello"
[ -x "$launcher" ] || { echo "FAIL: no launcher in $bin: $(ls "$bin")"; exit 1; }
for f in Termello.hlp Start.dat Termello.doc ReadMe.Txt Termello.loc; do
  [ -f "$share/$f" ] || fail "not installed: share/termello/$f"
done

record="$work/record"
cat >"$bin/TERMELLO" <<'EOF'
#!/usr/bin/env bash
{ printf 'cwd=%s\n' "$PWD"; for a in "$@"; do printf 'arg=%s\n' "$a"; done; } >"$STUB_RECORD"
exit "${STUB_RC:-0}"
EOF
printf '#!/bin/sh\nexit 0\n' >"$bin/TMLTitel"
chmod +x "$bin/TERMELLO" "$bin/TMLTitel"

# Runs the launcher with HOME=$home and the arguments; XDG_DATA_HOME as $xdg ("-": unset).
# Sets rc, out, err and ran (the record of the stand-in, empty when it did not run).
home="$work/Haus von Anna"
xdg="-"
launch() {
  rm -f "$record"
  local -a env_=(env -u XDG_DATA_HOME HOME="$home" STUB_RECORD="$record" STUB_RC="${STUB_RC:-0}")
  [ "$xdg" = - ] || env_+=(XDG_DATA_HOME="$xdg")
  rc=0
  (cd "$work" && "${env_[@]}" "$launcher" "$@") >"$work/out" 2>"$work/err" || rc=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
  ran="$(cat "$record" 2>/dev/null)"
}
expect_run() {  # expect_run WHAT CWD ARG...: the stand-in ran in CWD with exactly these arguments
  local what="$1" cwd="$2" want a
  shift 2
  want="cwd=$cwd"
  for a in "$@"; do want+=$'\n'"arg=$a"; done
  [ "$rc" -eq 0 ] || fail "$what: exit code $rc: $err"
  [ "$ran" = "$want" ] || fail "$what: the planner got"$'\n'"$ran"$'\n'"instead of"$'\n'"$want"
}
same() { cmp -s "$1" "$2"; }

# --- first run: the working directory below ~/.local/share, filled with every shipped file.
own="$home/.local/share/termello"
mkdir -p "$home"
launch
expect_run "first run" "$own" /O
[ "$(stat -c %a "$own" 2>/dev/null)" = 700 ] || fail "first run: the working directory is not private"
for f in "$share"/*; do
  same "$f" "$own/${f##*/}" || fail "first run: ${f##*/} not copied"
done
[ "$(readlink "$own/TMLTitel")" = "$bin/TMLTitel" ] || fail "first run: TMLTitel is no link to the viewer"

# --- XDG_DATA_HOME: an absolute one holds the directory; a relative one counts as unset.
for case_ in "$work/Daten mit Blank|$work/Daten mit Blank/termello" "relativ|$own"; do
  xdg="${case_%%|*}"
  launch
  expect_run "XDG_DATA_HOME=$xdg" "${case_#*|}" /O
done
xdg="-"
[ ! -e "$work/relativ" ] || fail "a relative XDG_DATA_HOME was used"

# --- later runs: an older shipped file is replaced, the user's own files never.
printf 'meine Namen' >"$own/Termello.loc"
printf 'C:\\PLAN\\KLASSE.DAT\r\n' >"$own/LastDBs.Txt"
for f in Klasse.Dat Klasse.IX Klasse.DIA Klasse.opt; do printf 'Daten %s' "$f" >"$own/$f"; done
printf 'alte Hilfe' >"$own/Termello.hlp"
printf 'alte Vorlage' >"$own/Start.dat"
printf 'eigene Notiz' >"$own/ReadMe.Txt"
touch -d 2001-01-01 "$own"/*
touch -d '+1 day' "$own/ReadMe.Txt"   # newer than the shipped one: the user's edit stays
launch
expect_run "update" "$own" /O
same "$share/Termello.hlp" "$own/Termello.hlp" || fail "update: an older Termello.hlp stayed"
same "$share/Start.dat" "$own/Start.dat" || fail "update: an older Start.dat stayed"
[ "$(cat "$own/ReadMe.Txt")" = "eigene Notiz" ] || fail "update: a newer ReadMe.Txt was replaced"
[ "$(cat "$own/Termello.loc")" = "meine Namen" ] || fail "update: an older Termello.loc was overwritten"
[ "$(cat "$own/LastDBs.Txt")" = $'C:\\PLAN\\KLASSE.DAT\r' ] || fail "update: LastDBs.Txt changed"
for f in Klasse.Dat Klasse.IX Klasse.DIA Klasse.opt; do
  [ "$(cat "$own/$f")" = "Daten $f" ] || fail "update: the database file $f changed"
done
stamp="$(stat -c %Y "$own/Termello.hlp")"
launch
[ "$(stat -c %Y "$own/Termello.hlp")" = "$stamp" ] && same "$share/Termello.hlp" "$own/Termello.hlp" ||
  fail "a copy up to date was copied again"

# --- the planner matches names in any case: a file spelled otherwise is the same file, kept
# or replaced in place, never shadowed by a second spelling.
other="$work/Andere Schreibweise"
mkdir -p "$other/termello"
printf 'meine Namen' >"$other/termello/TERMELLO.LOC"
printf 'alte Hilfe' >"$other/termello/termello.hlp"
touch -d 2001-01-01 "$other/termello/"*
xdg="$other"
launch
expect_run "other spellings" "$other/termello" /O
[ "$(cat "$other/termello/TERMELLO.LOC")" = "meine Namen" ] || fail "spelling: TERMELLO.LOC overwritten"
same "$share/Termello.hlp" "$other/termello/termello.hlp" || fail "spelling: termello.hlp not replaced"
names="$(cd "$other/termello" && ls | tr '[:upper:]' '[:lower:]' | sort | uniq -d)"
[ -z "$names" ] || fail "spelling: two spellings of $names"
xdg="-"

# --- the title viewer: a link elsewhere or an old copy becomes the link to the installed one;
# without an installed viewer its dangling link goes.
for old in link copy; do
  rm -f "$own/TMLTitel"
  if [ "$old" = link ]; then ln -s /nirgendwo/TMLTitel "$own/TMLTitel"; else printf 'alt' >"$own/TMLTitel"; fi
  launch
  [ "$(readlink "$own/TMLTitel")" = "$bin/TMLTitel" ] || fail "viewer: the old $old was not renewed"
done
mv "$bin/TMLTitel" "$work/TMLTitel.weg"
launch
expect_run "no viewer" "$own" /O
[ ! -L "$own/TMLTitel" ] || fail "viewer: the dangling link stayed"
mv "$work/TMLTitel.weg" "$bin/TMLTitel"

# --- --netz: /N in the shared directory, which gets the shipped files the same way.
shared="$work/Netz Laufwerk/Klasse 10b"
mkdir -p "$shared"
printf 'Namen der Klasse' >"$shared/Termello.loc"
for form in split joined; do
  if [ "$form" = split ]; then launch --netz "$shared" ReadOnly; else launch "--netz=$shared" ReadOnly; fi
  expect_run "--netz ($form)" "$shared" /N ReadOnly
done
same "$share/Termello.hlp" "$shared/Termello.hlp" || fail "--netz: Termello.hlp not put there"
[ "$(cat "$shared/Termello.loc")" = "Namen der Klasse" ] || fail "--netz: the shared Termello.loc was overwritten"
[ "$(readlink "$shared/TMLTitel")" = "$bin/TMLTitel" ] || fail "--netz: no link to the viewer"
[ -z "$(cd "$shared" && ls -A | grep -v -x -e Termello.hlp -e Start.dat -e Termello.doc -e ReadMe.Txt \
  -e Termello.loc -e TMLTitel -e TMLTitel.PCX)" ] || fail "--netz: left behind: $(ls -A "$shared")"

# --- arguments: unchanged, one by one; a first network parameter replaces /O.
# Each case: the arguments, "=>", what the planner gets.
cases=(
  "Info:Mein Plan.dat|=>|/O|Info:Mein Plan.dat"
  "ReadOnly|a  b|*|\$(touch gemacht)|=>|/O|ReadOnly|a  b|*|\$(touch gemacht)"
  "/N|ReadOnly|=>|/N|ReadOnly"
  "/novell|=>|/novell"
  "/NOEMS|=>|/O|/NOEMS"
  "--|--netz|=>|/O|--netz"
)
for c in "${cases[@]}"; do
  IFS='|' read -r -a fields <<<"$c"
  for ((n = 0; n < ${#fields[@]}; n++)); do [ "${fields[n]}" = "=>" ] && break; done
  launch "${fields[@]:0:n}"
  expect_run "arguments ${fields[*]:0:n}" "$own" "${fields[@]:n+1}"
done
[ ! -e "$own/gemacht" ] && [ ! -e "$work/gemacht" ] || fail "an argument was evaluated"

# --- the exit code is the planner's.
STUB_RC=3 launch ReadOnly
[ "$rc" -eq 3 ] || fail "exit code: the planner's 3 came back as $rc"

# --- the installed programs, whatever PATH holds: the launcher found through a link on PATH,
# a decoy TERMELLO first on PATH.
mkdir -p "$work/pfad"
ln -s "$launcher" "$work/pfad/termello"
printf '#!/bin/sh\necho decoy >"$STUB_RECORD"\n' >"$work/pfad/TERMELLO"
chmod +x "$work/pfad/TERMELLO"
rm -f "$record"
(cd "$work" && PATH="$work/pfad:$PATH" HOME="$home" STUB_RECORD="$record" termello ReadOnly) >/dev/null 2>&1
[ "$(cat "$record" 2>/dev/null)" = "cwd=$own"$'\n'"arg=/O"$'\n'"arg=ReadOnly" ] ||
  fail "through PATH: the planner got: $(cat "$record" 2>/dev/null)"

# --- help and errors: German text, the planner never started.
launch --help
[ "$rc" -eq 0 ] && [[ "$out" == *"Aufruf: termello"*"--netz VERZEICHNIS"* ]] && [ -z "$ran" ] ||
  fail "--help: exit code $rc, planner: $ran, text: $out"
printf 'keine Mappe' >"$work/Datei"
errors=(
  "--netz|$work/fehlt|das Verzeichnis gibt es nicht"
  "--netz|braucht ein Verzeichnis"
  "--netz|$shared|/O|zusammen geht nicht"
  "--netz|$shared|--netz|$shared|doppelt"
  "--nezt|$shared|unbekannte Option --nezt"
)
for c in "${errors[@]}"; do
  IFS='|' read -r -a fields <<<"$c"
  launch "${fields[@]:0:${#fields[@]}-1}"
  [ "$rc" -eq 1 ] && [[ "$err" == *"${fields[-1]}"* ]] && [ -z "$ran" ] ||
    fail "error ${fields[*]}: exit code $rc, planner: $ran, message: $err"
done
home="$work/Datei"
launch
[ "$rc" -eq 1 ] && [[ "$err" == *"Arbeitsverzeichnis kann nicht angelegt werden"* ]] && [ -z "$ran" ] ||
  fail "HOME is a file: exit code $rc, planner: $ran, message: $err"

[ "$failures" -eq 0 ] || exit 1
echo "launcher: first run, updates, spellings, viewer link, --netz, arguments, PATH and errors checked"
