#!/bin/bash
# A stand-in for systemctl in package_root.sh's throwaway root, where
# systemd does not run: it runs the units' own lines as systemd would, for
# what the package's maintainer scripts and the test ask of it. A service
# runs ExecStart as User= in the background, with Environment=, then the
# EnvironmentFile= lines, and its RuntimeDirectory= made for that user
# (mode RuntimeDirectoryMode=); a stop runs ExecStop, waits for the main
# process (SIGTERM to it after ExecStop, as KillMode=mixed does, SIGKILL
# after TimeoutStopSec=) and removes the runtime folder. Every call is
# logged to $TW_STANDIN_STATE/calls; one it does not stand in for is
# logged as UNSUPPORTED and fails.
#
# Stood in for: start, stop, restart, try-restart, is-active, is-enabled,
# enable [--now], list-units [PATTERN], daemon-reload, reset-failed.
set -u
state=${TW_STANDIN_STATE:-/run/tw-standin}
mkdir -p "$state"
echo "$*" >>"$state/calls"

quiet=0 now=0 only=
args=()
for a in "$@"; do
  case $a in
    --system | --no-block | --no-legend | --plain | --no-pager | --full | --) ;;
    --quiet | -q) quiet=1 ;;
    --now) now=1 ;;
    --state=*) only=${a#--state=} ;;
    --*)
      echo "UNSUPPORTED $*" >>"$state/calls"
      echo "systemctl stand-in: option $a is not stood in for" >&2
      exit 1
      ;;
    *) args+=("$a") ;;
  esac
done
set -- "${args[@]}"
verb=${1:-}
[ $# -gt 0 ] && shift
# Unit names as systemd takes them: tarnwick@sysop is tarnwick@sysop.service.
units=()
for u in "$@"; do
  case $u in *.service | *\** | *\?*) units+=("$u") ;; *) units+=("$u.service") ;; esac
done
set -- "${units[@]}"

# The unit file of an instance name (tarnwick@sysop.service), its instance.
unit_file() {
  local base=${1%%@*}
  for d in /etc/systemd/system /usr/lib/systemd/system /lib/systemd/system; do
    [ -f "$d/$base@.service" ] && { echo "$d/$base@.service"; return 0; }
  done
  return 1
}
instance() { local i=${1#*@}; echo "${i%.service}"; }
# key FILE KEY INSTANCE: the key's values, one a line, specifiers replaced.
key() { sed -n "s/^$2=//p" "$1" | sed "s/%i/$3/g; s#%t#/run#g"; }

alive() { [ -n "$1" ] && [ -d "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
main_pid() { cat "$state/$1.pid" 2>/dev/null; }
active() { alive "$(main_pid "$1")"; }

# run_as UNIT LINE: becomes the command line, run as the unit's user in its
# environment (so a caller runs it in a subshell).
run_as() {
  local unit=$1 line=$2 f inst user rt env=()
  f=$(unit_file "$unit") || return 5
  inst=$(instance "$unit")
  user=$(key "$f" User "$inst")
  home=$(getent passwd "$user" | cut -d: -f6)
  env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" USER="$user" LOGNAME="$user")
  rt=$(key "$f" RuntimeDirectory "$inst")
  [ -n "$rt" ] && env+=(RUNTIME_DIRECTORY="/run/$rt")
  while IFS= read -r e; do env+=("$e"); done < <(key "$f" Environment "$inst")
  local file
  file=$(key "$f" EnvironmentFile "$inst")
  [ -f "$file" ] && while IFS= read -r e; do
    case $e in '' | '#'*) ;; *) env+=("$e") ;; esac
  done <"$file"
  # shellcheck disable=SC2086
  exec env -i "${env[@]}" setpriv --reuid="$user" --regid="$user" --init-groups $line
}

start() {
  local unit=$1 f inst user rt mode
  f=$(unit_file "$unit") || { echo "Unit $unit not found." >&2; return 5; }
  active "$unit" && return 0
  inst=$(instance "$unit")
  user=$(key "$f" User "$inst")
  rt=$(key "$f" RuntimeDirectory "$inst")
  mode=$(key "$f" RuntimeDirectoryMode "$inst")
  if [ -n "$rt" ]; then
    mkdir -p "/run/$rt"
    chown "$user:" "/run/$rt"
    chmod "${mode:-0755}" "/run/$rt"
  fi
  run_as "$unit" "$(key "$f" ExecStart "$inst")" </dev/null >>"$state/$unit.log" 2>&1 &
  echo $! >"$state/$unit.pid"
}

stop() {
  local unit=$1 f inst pid rt i
  f=$(unit_file "$unit") || return 5
  inst=$(instance "$unit")
  pid=$(main_pid "$unit")
  if alive "$pid"; then
    local stopline
    stopline=$(key "$f" ExecStop "$inst")
    [ -n "$stopline" ] && (run_as "$unit" "$stopline" </dev/null >>"$state/$unit.log" 2>&1)
    alive "$pid" && kill -TERM "$pid" 2>/dev/null
    for ((i = 0; i < 1200 && $(alive "$pid" && echo 1 || echo 0); i++)); do sleep 0.1; done
    alive "$pid" && kill -KILL "$pid" 2>/dev/null
  fi
  rm -f "$state/$unit.pid"
  rt=$(key "$f" RuntimeDirectory "$inst")
  [ -n "$rt" ] && rm -rf "/run/$rt"
  return 0
}

wants() { echo "/etc/systemd/system/multi-user.target.wants/$1"; }

status=0
case $verb in
  daemon-reload | reset-failed) ;;
  start) for u in "$@"; do start "$u" || status=$?; done ;;
  stop) for u in "$@"; do stop "$u" || status=$?; done ;;
  restart) for u in "$@"; do stop "$u" && start "$u" || status=$?; done ;;
  try-restart) for u in "$@"; do if active "$u"; then stop "$u" && start "$u" || status=$?; fi; done ;;
  is-active)
    for u in "$@"; do
      if active "$u"; then [ $quiet = 1 ] || echo active; else [ $quiet = 1 ] || echo inactive; status=3; fi
    done
    ;;
  is-enabled)
    for u in "$@"; do
      if [ -L "$(wants "$u")" ]; then echo enabled; else echo disabled; status=1; fi
    done
    ;;
  enable)
    for u in "$@"; do
      f=$(unit_file "$u") || { status=5; continue; }
      mkdir -p "$(dirname "$(wants "$u")")"
      ln -sf "$f" "$(wants "$u")"
      [ $now = 1 ] && { start "$u" || status=$?; }
    done
    ;;
  list-units)
    for pidfile in "$state"/*.pid; do
      [ -e "$pidfile" ] || continue
      u=$(basename "$pidfile" .pid)
      active "$u" || continue
      [ -n "$only" ] && [[ ",$only," != *,active,* ]] && continue
      # shellcheck disable=SC2053
      [ $# -eq 0 ] || [[ $u == $1 ]] || continue
      echo "$u loaded active running"
    done
    ;;
  *)
    echo "UNSUPPORTED $verb $*" >>"$state/calls"
    echo "systemctl stand-in: $verb is not stood in for" >&2
    status=1
    ;;
esac
exit $status
