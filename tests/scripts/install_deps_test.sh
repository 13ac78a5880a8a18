#!/usr/bin/env bash
# install-deps.sh with stand-ins for dpkg-query, apt-get, id and sudo on PATH: which packages each
# set installs (the test set with faketime and tmux, the run set without the test libraries),
# apt-get update once before the installation, nothing at all when everything is there, sudo for
# a user that is not root (with the non-interactive front end still set), an unknown set refused.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
script="$here/../../scripts/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/bin"
# dpkg-query -W -f=... NAME: installed when NAME is in $STUB_INSTALLED ("all" for every one).
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
name="${!#}"
if [ "$STUB_INSTALLED" = all ] || [[ " $STUB_INSTALLED " == *" $name "* ]]; then
  printf 'install ok installed'
else
  exit 1
fi
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $* (frontend=${DEBIAN_FRONTEND:-})" >>"$STUB_LOG"
EOF
cat >"$work/bin/id" <<'EOF'
#!/usr/bin/env bash
echo "$STUB_UID"
EOF
# Like sudo, it drops the caller's environment.
cat >"$work/bin/sudo" <<'EOF'
#!/usr/bin/env bash
echo "sudo" >>"$STUB_LOG"
exec env -i PATH="$PATH" STUB_LOG="$STUB_LOG" "$@"
EOF
chmod +x "$work/bin/"*

# Runs install-deps.sh as user $1 with the packages $2 installed and the sets that follow; sets
# rc and log (the calls of sudo and apt-get, one a line).
run() {
  local uid="$1" installed="$2"
  shift 2
  : >"$work/log"
  rc=0
  env -u DEBIAN_FRONTEND PATH="$work/bin:$PATH" STUB_UID="$uid" STUB_INSTALLED="$installed" STUB_LOG="$work/log" \
    "$script" "$@" >/dev/null 2>&1 || rc=$?
  log="$(cat "$work/log")"
}
installs() { grep '^apt-get install' <<<"$log" | sed -e 's/^apt-get install -y -qq //' -e 's/ (frontend=.*//'; }
has() { [[ " $(installs) " == *" $1 "* ]]; }

run 0 "" test
[ "$rc" -eq 0 ] || fail "test set: exit code $rc"
[[ "$(head -n 1 <<<"$log")" == "apt-get update"* ]] || fail "test set: no update first: $log"
[ "$(grep -c '^apt-get' <<<"$log")" -eq 2 ] || fail "test set: not one update and one install: $log"
for p in cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev libsqlite3-dev tmux faketime \
         clang libclang-rt-dev libical-dev calcurse; do
  has "$p" || fail "test set: $p not installed: $(installs)"
done
[[ "$log" == *"(frontend=noninteractive)"* ]] || fail "test set: interactive installation: $log"

run 0 "" run
for p in cmake ninja-build g++ pkg-config libncurses-dev libical-dev; do has "$p" || fail "run set: $p missing: $(installs)"; done
for p in libgtest-dev libsqlite3-dev tmux faketime clang calcurse; do has "$p" && fail "run set installs $p"; done

run 0 "" run test
[ "$(installs | tr ' ' '\n' | sort | uniq -d)" = "" ] || fail "two sets: a package named twice: $(installs)"

run 0 "cmake tmux" test
has faketime || fail "partly installed: faketime not installed"
has tmux && fail "partly installed: tmux installed again"

run 0 all test
[ "$rc" -eq 0 ] && [ -z "$log" ] || fail "all installed: exit code $rc, calls: $log"

run 1000 "" run
[ "$(head -n 1 <<<"$log")" = sudo ] || fail "not root: no sudo: $log"
[[ "$log" == *"apt-get install"*"(frontend=noninteractive)"* ]] || fail "not root: the front end was lost: $log"

run 0 "" bogus
[ "$rc" -eq 2 ] && [ -z "$log" ] || fail "unknown set: exit code $rc, calls: $log"

[ "$failures" -eq 0 ] || exit 1
echo "install-deps.sh: sets, update, sudo and refusal checked"
