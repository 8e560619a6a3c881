#!/usr/bin/env bash
# The floors check: the project's own tree passes it, and a tree whose low
# floor includes upward and whose folders include sideways fails it, each
# such include named.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check_floors"
"$check" "$root/src"
set +e
out=$("$check" "$root/tests/floors/back_up")
code=$?
set -e
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }
[ $code -eq 1 ] || fail "the tree that includes up passed (exit $code)"
grep -qx 'low/a.cpp includes high/b.h: high is not below low' <<<"$out" || fail "the include up is not named"
grep -qx 'side/c.h includes high/b.h: high is not below side' <<<"$out" || fail "the include sideways is not named"
[ "$(wc -l <<<"$out")" -eq 2 ] || fail "more than the two includes named"
echo "floors: ok"
