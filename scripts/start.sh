#!/usr/bin/env bash
# Builds Termello and starts it with "/O" in the working directory run/ (made on first use).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release >/dev/null
"$root/scripts/prepare-workdir.sh" "$root/build" "$root/run"
cd "$root/run"
exec "$root/build/src/shell/TERMELLO" /O "$@"
