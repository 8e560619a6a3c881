#!/usr/bin/env bash
# Every program answers --help and --version, and refuses an unknown option
# by name, without a terminal and without touching a file.
#
#   options.sh PROGRAM...
set -uo pipefail

work=$(mktemp -d /tmp/tw-options-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

programs=()
for program in "$@"; do programs+=("$(realpath "$program")"); done
cd "$work" || exit 1
for program in "${programs[@]}"; do
  name=$(basename "$program")
  out=$("$program" --help </dev/null 2>&1) || fail "$name --help exited with $?"
  [ -n "$out" ] || fail "$name --help printed nothing"
  out=$("$program" --version </dev/null 2>&1) || fail "$name --version exited with $?"
  [ "$out" = "$name version 1.0" ] || fail "$name --version printed: $out"
  if err=$("$program" --frob </dev/null 2>&1 >/dev/null); then
    fail "$name --frob succeeded"
  fi
  case "$err" in
    *--frob*) ;;
    *) fail "$name --frob does not name the option: $err" ;;
  esac
  [ -z "$(ls -A)" ] || fail "$name left files: $(ls -A)"
done
[ "$status" = 0 ] && echo PASS
exit "$status"
