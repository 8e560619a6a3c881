#!/usr/bin/env bash
# The Debian package installed, upgraded and purged while its service runs,
# in a throwaway root: a mount namespace of its own in which the machine's
# /usr, /etc and /var lie under overlays (what dpkg and the test write goes
# to a scratch folder, never to the machine), with a fresh /run and /tmp.
# systemd does not run there; systemctl_standin.sh stands in for it and
# runs the unit's own lines (its user, environment, runtime folder, start
# and stop) as systemd would. dpkg runs the package's maintainer scripts
# as on a real system that runs systemd (/run/systemd/system is there).
#
# What it shows: dpkg's install, upgrade (to the same package relabelled
# 1.0+t1) and purge run the maintainer scripts, which reload the units,
# restart a running instance on the new programs and stop it in the
# monitor's orderly way before its files go, so nothing of it is left
# running; the example settings survive a path-exclude of /usr/share/doc;
# the console starts for a user whose tmux folder in /tmp another user
# made first. What it cannot show: real systemd's answers (its globbing of
# tarnwick@*, its cgroup kill of what a stop leaves, its StartLimit and
# Restart= decisions, the journal).
#
#   package_root.sh BUILD_DIR
#
# Exit 0 passed, 1 failed, 77 skipped (no root, no mount namespaces or
# overlays, or a tool missing).
set -uo pipefail

if [ "${1:-}" != --inside ]; then
  build=$(realpath "${1:?build folder}")
  for tool in cpack dpkg dpkg-deb unshare tmux setpriv useradd; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is not installed: skipped"
      exit 77
    fi
  done
  if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
    echo "a mount namespace (root with unshare -m) is not installed here: skipped"
    exit 77
  fi
  work=$(mktemp -d /tmp/tw-root-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { echo "FAIL: cpack failed: $(cat "$work/cpack.log")"; exit 1; }
  deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || { echo "FAIL: cpack made no .deb"; exit 1; }
  # The upgrade: the same package under a higher version.
  dpkg-deb -R "$deb" "$work/next" && sed -i 's/^Version: .*/&+t1/' "$work/next/DEBIAN/control" &&
    dpkg-deb -b "$work/next" "$work/next.deb" >/dev/null || { echo "FAIL: the upgrade package could not be made"; exit 1; }
  mkdir "$work/probe" "$work/probe-up" "$work/probe-wk"
  if ! unshare -m sh -c "mount -t overlay overlay -o lowerdir=/usr,upperdir=$work/probe-up,workdir=$work/probe-wk $work/probe" \
    2>/dev/null; then
    echo "overlay mounts are not installed here (kernel overlayfs): skipped"
    exit 77
  fi
  unshare -m --propagation private bash "$0" --inside "$deb" "$work/next.deb" "$work" "$(dirname "$(realpath "$0")")"
  exit $?
fi

deb=$2 next=$3 scratch=$4 here=$5
fail() {
  echo "FAIL: $*"
  exit 1
}
for d in usr etc var; do
  mkdir -p "$scratch/up/$d" "$scratch/wk/$d"
  mount -t overlay overlay -o "lowerdir=/$d,upperdir=$scratch/up/$d,workdir=$scratch/wk/$d" "/$d" ||
    fail "cannot lay an overlay over /$d"
done
mount -t tmpfs -o mode=0755 tmpfs /run || fail "cannot mount /run"
mkdir -p /run/systemd/system /run/work
mount --bind "$scratch" /run/work || fail "cannot bind the scratch folder"
work=/run/work
chmod 755 "$work" # the SysOp's home lies in it
deb=$work${deb#"$scratch"} next=$work${next#"$scratch"}
# Installed before the fresh /tmp hides a source tree that lies in /tmp.
install -m 755 "$here/systemctl_standin.sh" /usr/bin/systemctl
mount -t tmpfs -o mode=1777 tmpfs /tmp || fail "cannot mount /tmp"

export TW_STANDIN_STATE=/run/tw-standin
mkdir -p "$TW_STANDIN_STATE"
rm -f /usr/sbin/policy-rc.d # as on a real system: the scripts may act
calls() { cat "$TW_STANDIN_STATE/calls" 2>/dev/null; }
mark() { : >"$TW_STANDIN_STATE/calls"; }
# A minimal image's dpkg leaves the documentation out.
mkdir -p /etc/dpkg/dpkg.cfg.d
echo 'path-exclude=/usr/share/doc/*' >/etc/dpkg/dpkg.cfg.d/tw-excludes

# The SysOp's user, whose tmux folder in /tmp another user made first.
useradd -M -d "$work/home/sysop" -s /bin/sh sysop || fail "useradd failed"
mkdir -p "$work/home/sysop" && chown sysop: "$work/home/sysop"
uid=$(id -u sysop)
setpriv --reuid=nobody --regid=nogroup --clear-groups mkdir -m 0700 "/tmp/tmux-$uid" || fail "cannot make the other user's folder"
as_sysop() { setpriv --reuid=sysop --regid=sysop --init-groups env -i PATH="$PATH" HOME="$work/home/sysop" "$@"; }
console() { as_sysop tmux -S /run/tarnwick/sysop/console capture-pane -p -t tarnwick 2>/dev/null; }
pane_shows() { console | grep -qF -- "$1"; }
eventually() {
  local i
  for ((i = 0; i < 300; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
monitor_pid() { pgrep -u sysop -x Tarnwick; }
left_running() { pgrep -u sysop -a; }
tree=$work/home/sysop/tree
own_status() { od -An -tu1 -N1 -j 260 "$tree/drive_c/BBS/NODES.BRL" | tr -d ' '; }

# Install.
mark
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
calls | grep -qx -- "--system daemon-reload" || fail "the install did not reload the units: $(calls)"
[ -s /usr/share/tarnwick/tarnwick.env ] || fail "the example settings did not survive the path-exclude of /usr/share/doc"
[ ! -e /usr/share/doc/tarnwick/TARNWICK.DOC ] || fail "the path-exclude of /usr/share/doc was not in effect"

# The service, set up as the README says.
as_sysop brelmsim init "$tree" --nodes 4 --own 3 >/dev/null || fail "brelmsim init failed"
mkdir -p /etc/tarnwick
sed -e "s#^TW_FOLDER=.*#TW_FOLDER=$tree/monitor#" -e "s#^TW_DRIVE_C=.*#TW_DRIVE_C=$tree/drive_c#" \
  /usr/share/tarnwick/tarnwick.env >/etc/tarnwick/sysop.env && echo TW_SOUND=off >>/etc/tarnwick/sysop.env
systemctl enable --now tarnwick@sysop || fail "the service did not start"
eventually pane_shows "Hit F1 to see Main menu help" ||
  fail "the service's console did not come up: $(cat "$TW_STANDIN_STATE"/*.log)"
[ "$(stat -c '%U %a' /run/tarnwick/sysop)" = "sysop 700" ] ||
  fail "the socket's folder is $(stat -c '%U %a' /run/tarnwick/sysop), not sysop's own"
first=$(monitor_pid)
[ -n "$first" ] || fail "no monitor runs"

# Upgrade while it runs: it runs the new programs afterwards.
mark
dpkg -i "$next" >"$work/dpkg.log" 2>&1 || fail "the upgrade failed: $(cat "$work/dpkg.log")"
calls | grep -qx -- "--quiet --system restart tarnwick@sysop.service" ||
  fail "the upgrade did not restart the running instance: $(calls)"
eventually pane_shows "Hit F1 to see Main menu help" || fail "the console did not come back after the upgrade"
second=$(monitor_pid)
[ -n "$second" ] && [ "$second" != "$first" ] || fail "the monitor was not restarted by the upgrade"
exe=$(readlink "/proc/$second/exe")
[ "$exe" = /usr/bin/Tarnwick ] || fail "the monitor runs from $exe after the upgrade"
[ -s "$tree/monitor/TW_SAV" ] || fail "the restart's stop did not save the monitor's files"

# Purge while it runs (apt purge): stopped in order, nothing left running.
mark
dpkg -P tarnwick >"$work/dpkg.log" 2>&1 || fail "the purge failed: $(cat "$work/dpkg.log")"
calls | grep -qx -- "stop tarnwick@sysop.service" || fail "the removal did not stop the running instance: $(calls)"
calls | grep -qx -- "--system daemon-reload" || fail "the removal did not reload the units: $(calls)"
[ -z "$(left_running)" ] || fail "left running from deleted files: $(left_running)"
[ "$(own_status)" = 5 ] || fail "the monitor's stop was not its orderly one (own node status $(own_status))"
[ ! -e /usr/bin/Tarnwick ] || fail "the purge left /usr/bin/Tarnwick"
[ ! -e /etc/systemd/system/multi-user.target.wants/tarnwick@sysop.service ] ||
  fail "the purge left the enabled instance's link"
[ -s /etc/tarnwick/sysop.env ] || fail "the purge removed the SysOp's own settings"
! calls | grep -q UNSUPPORTED || fail "the scripts asked what the stand-in does not do: $(calls)"
echo PASS
