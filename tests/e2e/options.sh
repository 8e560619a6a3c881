#!/usr/bin/env bash
# Every program answers --help and --version, and refuses an unknown option
# by name with exit code 64 (told in its --help), without a terminal and
# without touching a file.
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
  case "$("$program" --help </dev/null 2>&1)" in
    *"64 an unknown option"* | *"64    an unknown option"*) ;;
    *) fail "$name --help does not tell the exit code of an unknown option" ;;
  esac
  err=$("$program" --frob </dev/null 2>&1 >/dev/null)
  code=$?
  [ "$code" = 64 ] || fail "$name --frob ended with $code, not 64"
  case "$err" in
    *--frob*) ;;
    *) fail "$name --frob does not name the option: $err" ;;
  esac
  [ -z "$(ls -A)" ] || fail "$name left files: $(ls -A)"
done
# Options in any order: the status in JSON either way round; --json alone
# is no status.
for program in "${programs[@]}"; do
  [ "$(basename "$program")" = Tarnwick ] || continue
  for order in "--status --json" "--json --status"; do
    # shellcheck disable=SC2086
    out=$("$program" $order 2>&1)
    code=$?
    # An empty folder: the status of no TW_CFG, not a refused option.
    [ "$code" = 1 ] || fail "Tarnwick $order ended with $code, not 1 (no TW_CFG): $out"
  done
  "$program" --json >/dev/null 2>&1
  code=$?
  [ "$code" = 64 ] || fail "Tarnwick --json without --status ended with $code, not 64"
done
# A command's own unknown option too: brelmsim's commands, and what
# Tarnwick --status takes after it.
for program in "${programs[@]}"; do
  case $(basename "$program") in
    brelmsim) bad=("init $work/tree --frob|--frob") ;;
    Tarnwick) bad=("--status foo|foo" "--status --json foo|foo" "--status --frob --json|--frob") ;;
    *) continue ;;
  esac
  for line in "${bad[@]}"; do
    IFS='|' read -r args named <<<"$line"
    # shellcheck disable=SC2086 # the words of the command line
    err=$("$program" $args </dev/null 2>&1 >/dev/null)
    code=$?
    [ "$code" = 64 ] || fail "$(basename "$program") $args ended with $code, not 64"
    [[ $err == *"unknown option $named"* ]] || fail "$(basename "$program") $args does not name $named: $err"
  done
done
[ "$status" = 0 ] && echo PASS
exit "$status"
