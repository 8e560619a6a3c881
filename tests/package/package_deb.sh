#!/usr/bin/env bash
# The Debian package: cpack makes it from the build, lintian checks it by
# Debian's rules, dpkg-deb unpacks it into a scratch folder, and there the
# unpacked programs, manual pages, systemd unit and service work: the
# unit's start and stop lines are run by hand on a brelmsim tree and the
# monitor's pane is read back through tmux.
#
#   package_deb.sh BUILD_DIR
#
# Exit 0 passed, 1 failed, 77 skipped (cpack or dpkg-deb missing). Without
# lintian, systemd-analyze or tmux their checks are skipped with a notice.
set -uo pipefail
build=$(realpath "${1:?build folder}")
for tool in cpack dpkg-deb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
work=$(mktemp -d /tmp/tw-deb-XXXXXX)
socket=tw-deb-$$
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
notice() { echo "NOTICE: $*"; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb: $(cat "$work/cpack.log")"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb could not unpack $deb"
dpkg-deb -f "$deb" Package | grep -qx tarnwick || fail "the package is not called tarnwick"
version=$(dpkg-deb -f "$deb" Version)

# The control file: the section, and the dependencies computed from the
# binaries, with the service's tmux.
[ "$(dpkg-deb -f "$deb" Section)" = comm ] || fail "Section is $(dpkg-deb -f "$deb" Section), not comm"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *"libc6 (>="*) ;;
  *) fail "Depends was not computed from the binaries: $depends" ;;
esac
case "$depends" in
  *tmux*) ;;
  *) fail "Depends lacks the service's tmux: $depends" ;;
esac
dpkg-deb -f "$deb" Description | sed -n 2p | grep -q "Brelm bulletin board" ||
  fail "the description tells a SysOp nothing: $(dpkg-deb -f "$deb" Description)"

# Debian's rules, as lintian checks them: no error; the warnings are listed.
if command -v lintian >/dev/null 2>&1; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
  grep '^W: ' "$work/lintian.log" | sed 's/^/lintian warning: /'
  if grep -q '^E: ' "$work/lintian.log"; then
    fail "lintian found errors:
$(grep '^E: ' "$work/lintian.log")"
  fi
else
  notice "lintian is not installed: the package is not checked by Debian's rules"
fi

usr=$work/root/usr
doc=$usr/share/doc/tarnwick
head -1 "$doc/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in the machine-readable format"
zcat "$doc/changelog.gz" | head -1 | grep -q "^tarnwick ($version)" || fail "the changelog does not begin with $version"

# A manual page per installed program, section 1, telling the exit code of
# an unknown option.
for program in "$usr"/bin/*; do
  name=$(basename "$program")
  page=$usr/share/man/man1/$name.1.gz
  [ -s "$page" ] || fail "no manual page $name(1)"
  zcat "$page" | grep -q "^\\.SH NAME" || fail "$name(1) has no NAME section"
  zcat "$page" | grep -q "^$name \\\\- " || fail "$name(1) does not name $name"
  zcat "$page" | grep -q "64" || fail "$name(1) does not tell the exit code 64 of an unknown option"
done
if command -v man >/dev/null 2>&1; then
  MANPATH=$usr/share/man man -w "Tarnwick(1)" >/dev/null 2>&1 || fail "man does not find Tarnwick(1)"
fi

[ "$("$usr/bin/Tarnwick" --version)" = "Tarnwick version $version" ] ||
  fail "the unpacked Tarnwick --version does not say the package's version: $("$usr/bin/Tarnwick" --version)"
"$usr/bin/brelmsim" --help | grep -q "brelmsim init" || fail "the unpacked brelmsim --help tells no commands"
# Options are answered before anything else: no file, no terminal needed.
mkdir "$work/empty"
(cd "$work/empty" && "$usr/bin/Tarnwick" --help && "$usr/bin/brelmsim" --version) >/dev/null ||
  fail "--help or --version failed"
(cd "$work/empty" && "$usr/bin/Tarnwick" --frob 2>/dev/null)
[ $? = 64 ] || fail "an unknown option does not end with 64"
[ -z "$(ls -A "$work/empty")" ] || fail "the options left files behind: $(ls -A "$work/empty")"
for f in share/doc/tarnwick/TARNWICK.DOC share/doc/tarnwick/examples/sample.scr share/tarnwick/tarnwick.env; do
  [ -s "$usr/$f" ] || fail "$f is not in the package"
done
# The README's and the manual's step copies the example settings from where
# the package has them.
here=$(cd "$(dirname "$0")" && pwd)
for doc in README.md TARNWICK.DOC; do
  from=$(sed -n 's#^ *sudo cp \(/usr/[^ ]*\) /etc/tarnwick/sysop.env.*#\1#p' "$here/../../$doc")
  [ -n "$from" ] || fail "$doc has no step that copies the example settings"
  [ -s "$work/root$from" ] || fail "$doc copies $from, which the package does not have"
done
# The unpacked brelmsim finds the installed samples for the trees it builds.
"$usr/bin/brelmsim" init "$work/tree" --users 3 --messages 1 --files 2 >/dev/null || fail "brelmsim init failed"
[ -s "$work/tree/monitor/sample.scr" ] || fail "the unpacked brelmsim did not copy the installed sample script"

# The systemd unit, with its paths in the scratch folder.
unit=$work/root/lib/systemd/system/tarnwick@.service
[ -f "$unit" ] || unit=$usr/lib/systemd/system/tarnwick@.service
[ -f "$unit" ] || fail "the package has no systemd unit tarnwick@.service"
line() { sed -n "s/^$1=//p" "$unit" | sed "s#/usr/#$usr/#g"; }
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir "$work/unit"
  sed "s#/usr/libexec/#$usr/libexec/#g" "$unit" >"$work/unit/tarnwick@$(id -un).service"
  MANPATH=$usr/share/man systemd-analyze verify "$work/unit/tarnwick@$(id -un).service" >"$work/verify.log" 2>&1 ||
    fail "systemd-analyze verify: $(cat "$work/verify.log")"
else
  notice "systemd-analyze is not installed (package systemd): the unit is not verified"
fi
# What cannot mend itself is not retried; what may is, but not for ever.
grep -qx "RestartPreventExitStatus=1 4 12 13 15 64 98 99" "$unit" || fail "the unit may restart after an error that a new start repeats"
grep -qx "Restart=on-failure" "$unit" || fail "the unit does not restart on failure"
grep -qx "StartLimitBurst=5" "$unit" && grep -qx "StartLimitIntervalSec=10min" "$unit" ||
  fail "the unit never gives up a start that fails at once"
grep -qx "RuntimeDirectory=tarnwick/%i" "$unit" && grep -qx "Environment=TW_TMUX_SOCKET=%t/tarnwick/%i/console" "$unit" ||
  fail "the console's socket is not in a runtime folder of the service's own"

if ! command -v tmux >/dev/null 2>&1; then
  notice "tmux is not installed: the service's start and stop lines are not run"
  echo PASS
  exit 0
fi
# The unit's start and stop lines by hand, with the settings of an
# environment file, on the brelmsim tree.
start=$(line ExecStart)
stop=$(line ExecStop)
drive=$work/tree/drive_c
folder=$work/tree/monitor
cat >"$work/tarnwick.env" <<EOF
TW_FOLDER=$folder
TW_SCRIPT=sample.scr
TW_DRIVE_C=$drive
TW_SOUND=off
LANG=C.UTF-8
TW_TMUX_SOCKET=$socket
EOF
service() {
  # As systemd runs the lines: the environment file's settings only.
  env -i PATH="$PATH" HOME="$HOME" $(grep -v '^#' "$work/tarnwick.env") $1
}
status() { (cd "$folder" && TW_DRIVE_C=$drive "$usr/bin/Tarnwick" --status "$@"); }
pane() { tmux -L "$socket" capture-pane -p -t tarnwick 2>/dev/null; }

(service "$start" >"$work/start.log" 2>&1; echo $? >"$work/start.code") &
for _ in $(seq 1 600); do
  pane | grep -q "Hit F1 to see Main menu help" && break
  sleep 0.1
done
pane | grep -q "Hit F1 to see Main menu help" || fail "the service's pane shows no monitor: $(pane; cat "$work/start.log")"
pane | grep -q "LSC:LAC" || fail "the service's pane shows no node panel: $(pane)"
# From a shell, while the service runs.
status | grep -q "^#3  100    Tarnwick \[SysOp OUT\]        Waiting for node #3\.$" ||
  fail "Tarnwick --status does not show the running monitor's node: $(status)"
status --json | grep -q '"monitorRunning": true' || fail "Tarnwick --status --json misses the running monitor"
# Another start on the same socket would be a second monitor: 98, no restart.
service "$start" >/dev/null 2>&1
[ $? = 98 ] || fail "a second start did not end with 98"

service "$stop" || fail "the stop line failed"
for _ in $(seq 1 600); do
  [ -s "$work/start.code" ] && break
  sleep 0.1
done
[ "$(cat "$work/start.code" 2>/dev/null)" = 0 ] ||
  fail "the start line did not end with the monitor's 0: $(cat "$work/start.code" "$work/start.log" 2>/dev/null)"
tmux -L "$socket" has-session 2>/dev/null && fail "the stop left the tmux session"
status | grep -q "^#3  100    Tarnwick \[SysOp OUT\]        Unavailable$" ||
  fail "the stop was not the monitor's orderly one: $(status)"
for f in TW_STA TW_SAV TW_LAS; do [ -s "$folder/$f" ] || fail "the stop did not save $f"; done
status --json | grep -q '"monitorRunning": false' || fail "Tarnwick --status --json still sees a monitor"
# A folder without TW_CFG: 1, which the unit does not restart.
sed -i "s#^TW_FOLDER=.*#TW_FOLDER=$work/empty#" "$work/tarnwick.env"
service "$start" >/dev/null 2>&1
[ $? = 1 ] || fail "a start without TW_CFG did not end with 1"
echo PASS
