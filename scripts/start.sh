#!/usr/bin/env bash
# Builds Termello (the programs and the shipped files only, in build-run/) and starts it with "/O"
# and the further arguments in the working directory run/ (made on first use). The build is quiet
# when it succeeds; when it fails its whole output is shown.
# TERMELLO_START_NO_RUN=1 stops before the start, with everything ready.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-run"
"$root/scripts/install-deps.sh" run
log="$(mktemp "${TMPDIR:-/tmp}/termello-start.XXXXXX")"
trap 'rm -f "$log"' EXIT
if ! "$root/scripts/build.sh" run >"$log" 2>&1; then
  cat "$log" >&2
  echo "start.sh: the build failed (its output is above)" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
"$root/scripts/prepare-workdir.sh" "$build" "$root/run"
[ "${TERMELLO_START_NO_RUN:-}" = 1 ] && exit 0
cd "$root/run"
exec "$build/src/shell/TERMELLO" /O "$@"
