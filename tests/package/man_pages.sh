#!/usr/bin/env bash
# The manual pages as a Debian program's: every page has NAME, SYNOPSIS,
# DESCRIPTION, EXIT STATUS and SEE ALSO (not naming itself), the sections
# of what the program reads and heeds (FILES, ENVIRONMENT), a tag of its
# own for every setting and command, the changelog's date (so that every
# build makes the same pages), and no warning from groff. Tarnwick(1) tells
# the service, TW_CFG(1) the editing keys.
#
#   man_pages.sh BUILD_DIR
#
# Exit 0 passed, 1 failed, 77 skipped (help2man or groff missing).
set -uo pipefail
build=$(realpath "${1:?build folder}")
here=$(cd "$(dirname "$0")" && pwd)
for tool in help2man groff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
page() { zcat "$build/man/$1.1.gz"; }
sections() { page "$1" | sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' | tr '\n' ','; }
# The section's text, up to the next .SH.
section() { page "$1" | awk -v s="$2" '/^\.SH/ { on = ($0 == ".SH " s || $0 == ".SH \"" s "\"") ; next } on'; }
# tag PAGE SECTION TAG: a .TP of the section whose tag line starts with TAG.
tag() { section "$1" "$2" | awk -v t="$3" 'prev == ".TP" && index($0, t) == 1 { found = 1 } { prev = $0 } END { exit !found }'; }

programs=(Tarnwick TW_CFG Tarnsweep CRUMBLER keyscan brelmsim)
date=$(sed -n 's/^ -- .*>  //p' "$here/../../packaging/changelog" | head -1)
month=$(LC_ALL=C date -u -d "$date" '+%B %Y')
for p in "${programs[@]}"; do
  [ -s "$build/man/$p.1.gz" ] || { fail "no page $p(1)"; continue; }
  s=$(sections "$p")
  want="NAME,SYNOPSIS,DESCRIPTION,EXIT STATUS,"
  [[ $s == "$want"* ]] || fail "$p(1) does not begin with $want but $s"
  [[ $s == *"SEE ALSO," ]] || fail "$p(1) does not end with SEE ALSO: $s"
  case $p in
    keyscan) extra=(ENVIRONMENT) ;;
    brelmsim) extra=(FILES) ;;
    *) extra=(ENVIRONMENT FILES) ;;
  esac
  for x in "${extra[@]}"; do [[ $s == *",$x,"* ]] || fail "$p(1) has no $x section: $s"; done
  section "$p" "SEE ALSO" | grep -q "^\.BR $p (1)" && fail "$p(1)'s SEE ALSO names itself"
  for other in "${programs[@]}"; do
    [ "$other" = "$p" ] || section "$p" "SEE ALSO" | grep -q "^\.BR $other (1)" || fail "$p(1) does not name $other(1)"
  done
  for code in 0 64; do tag "$p" "EXIT STATUS" "$code" || fail "$p(1) does not tell exit code $code"; done
  page "$p" | grep -q "^\.TH [^ ]* \"1\" \"$month\"" || fail "$p(1) is not dated $month, the changelog's: $(page "$p" | grep '^\.TH')"
  warnings=$(page "$p" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $p(1): $warnings"
done
for v in TW_DRIVE_X COMSPEC TW_SOUND TW_HTTP TW_CODEPAGE; do
  tag Tarnwick ENVIRONMENT "$v" || fail "Tarnwick(1) has no entry of its own for $v"
done
for f in TW_CFG TW_LOG.TXT TW_LCK TW_STA TW_LAS TW_SAV TW_HTTP.KEY; do
  tag Tarnwick FILES ".B $f" || fail "Tarnwick(1) has no entry for $f"
done
for w in tarnwick@.service tarnwick\\\\-service "tmux \\\\-S /run/tarnwick/USER/console attach" journalctl; do
  section Tarnwick "THE SERVICE" | grep -q -- "$w" || fail "Tarnwick(1) does not tell the service's $w"
done
for k in Enter Ctrl\\\\-Y Ctrl\\\\-Left Backspace Ctrl\\\\-C; do
  section TW_CFG "EDITING KEYS" | grep -q -- "$k" || fail "TW_CFG(1) does not tell the key $k"
done
for c in init run login logout say log status chat scenario received; do
  tag brelmsim DESCRIPTION "brelmsim $c " || fail "brelmsim(1) has no entry of its own for $c"
done
[ $status = 0 ] && echo PASS
exit $status
