#!/usr/bin/env bash
# check-layers.sh over small source trees, one include each: includes down a layer, within a
# folder, of unknown headers and with "../" pass; includes up a layer, sideways between peers and
# from a folder that is no layer fail and name the file and line.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# including file | include line | expected output | expected exit code
cases=(
  "toolkit/window.cpp|#include \"platform/clock.hpp\"||0"
  "shell/main.cpp|#include \"analyses/plan.hpp\"||0"
  "analyses/plan.cpp|#include \"printing/channel.hpp\"||0"
  "isam/btree.cpp|#include \"btree.hpp\"||0"
  "isam/btree.cpp|#include <vector>||0"
  "isam/btree.cpp|#include \"zlib.h\"||0"
  "records/store.cpp|#include \"../isam/btree.hpp\"||0"
  "isam/btree.cpp|#include \"toolkit/window.hpp\"|isam/btree.cpp:2: isam includes toolkit/window.hpp|1"
  "toolkit/window.cpp|#include \"isam/btree.hpp\"|toolkit/window.cpp:2: toolkit includes isam/btree.hpp|1"
  "platform/clock.cpp|  #  include \"shell/main.hpp\"|platform/clock.cpp:2: platform includes shell/main.hpp|1"
  "printing/channel.cpp|#include \"analyses/plan.hpp\"|printing/channel.cpp:2: printing includes analyses/plan.hpp|1"
  "shell/main.cpp|#include \"titleviewer/picture.hpp\"|shell/main.cpp:2: shell includes titleviewer/picture.hpp|1"
  "records/store.cpp|#include \"../shell/main.hpp\"|records/store.cpp:2: records includes shell/main.hpp|1"
  "extra/tool.cpp|#include \"platform/clock.hpp\"|extra/tool.cpp: not in a known layer|1"
)
headers=(platform/clock.hpp toolkit/window.hpp isam/btree.hpp records/store.hpp printing/channel.hpp
         analyses/plan.hpp shell/main.hpp titleviewer/picture.hpp)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r file include want wantRc <<<"$c"
  n=$((n + 1))
  src="$work/$n/src"
  for h in "${headers[@]}"; do
    mkdir -p "$src/$(dirname "$h")"
    echo "#pragma once" >"$src/$h"
  done
  mkdir -p "$src/$(dirname "$file")"
  printf '// the file under test\n%s\n' "$include" >"$src/$file"
  got="$("$check" "$src")"
  rc=$?
  if [ "$got" != "$want" ] || [ "$rc" != "$wantRc" ]; then
    echo "FAIL: $file with '$include': got \"$got\" (exit $rc), expected \"$want\" (exit $wantRc)"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "check-layers: every tree judged right"
