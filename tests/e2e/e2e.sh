#!/usr/bin/env bash
# End-to-end scenarios: the real Tarnwick and brelmsim binaries, the monitor
# in a tmux pane (80x25 unless a scenario says otherwise) on a private
# socket, the host played by brelmsim.
#
#   e2e.sh SCENARIO TARNWICK BRELMSIM [TW_CFG [KEYSCAN]]
#
# Scenarios: startup, session, living, script, greeting, broken_script, menus, remote, chat,
# chat_drop, reader, config (needs TW_CFG), stop_in_script, second_monitor, wrong_drive, web, live,
# sizes, codepage, codepage_437, codepage_bad, fatal_unlocks, full_disk, signals, service,
# service_error (the service's start script),
# signals_tools (needs TW_CFG and KEYSCAN), child_programs, trim_cut, queue_held, dir_fsync, clock_steps (needs
# libfaketime, Debian package faketime), and dos_append, dos_read, dos_hold: a DOS program
# in DOSBox-X beside the monitor (need nasm and DOSBox-X: ../shared/tools/dosbox-x/run
# beside the project, or TW_DOSBOX_X). Exit 0 passed, 1 failed, 77 skipped (tmux missing,
# or what the scenario needs: it says what). Every expectation polls the screen for up to
# 20 seconds.
set -uo pipefail

scenario=${1:?scenario}
tarnwick=$(realpath "${2:?Tarnwick binary}")
brelmsim=$(realpath "${3:?brelmsim binary}")
twcfg=${4:+$(realpath "$4")}
keyscan=${5:+$(realpath "$5")}

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit 77
fi

# skip_without COMMAND: the scenario needs the command.
skip_without() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "$1 is not installed: $scenario skipped"
  exit 77
}

# The full disk is a small tmpfs, mounted in a mount namespace of our own
# (unshare -rm, as root or where the kernel lets users have one); where
# that is refused, a file size limit stands in for it.
disk=limit
if [ "$scenario" = full_disk ] && [ -z "${TW_E2E_NAMESPACE:-}" ]; then
  if unshare -rm true 2>/dev/null; then
    TW_E2E_NAMESPACE=1 exec unshare -rm bash "$0" "$@"
  fi
  echo "unshare -rm is refused here (no user or mount namespaces): full_disk uses a file size limit instead"
fi

work=$(mktemp -d /tmp/tw-e2e-XXXXXX)
tree=$work/tree
sock=tw-e2e-$$
# A tmux server of the scenario's own, in its own folder: no socket of an
# earlier run or of a parallel suite is ever met, and the folder goes with
# the cleanup whatever happens.
export TMUX_TMPDIR=$work
tmx=(tmux -L "$sock" -f /dev/null)
sim=

cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null
  "${tmx[@]}" kill-server 2>/dev/null
  mountpoint -q "$tree" 2>/dev/null && umount "$tree"
  rm -rf "$work"
}
trap cleanup EXIT

# A session of its own holds the server up for the whole scenario. A server
# whose last session ends exits, and a client that comes in meanwhile (the
# start right after a kill-session) meets it halfway gone: "server exited
# unexpectedly", the more often the busier the machine. Once this script is
# gone, however it ended (a time-out kills it outright), the keeper ends the
# server with whatever still runs in it and removes the folder.
"${tmx[@]}" new-session -d -s keep "trap '' HUP; tail --pid=$$ -f /dev/null; tmux kill-server; rm -rf '$work'" \; \
  set-option -g escape-time 10 >/dev/null || { echo "FAIL ($scenario): tmux could not start"; exit 1; }

screen() { "${tmx[@]}" capture-pane -p -t tw 2>/dev/null; }

fail() {
  echo "FAIL ($scenario): $*"
  echo "--- screen ---"
  screen
  echo "--------------"
  exit 1
}

# eventually SECONDS COMMAND...: the command succeeds within the time.
eventually() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 10; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

on_screen() { screen | grep -q "$@"; }

# expect TEXT [SECONDS]: a fixed text appears on the screen.
expect() {
  eventually "${2:-20}" on_screen -F -- "$1" || fail "not on the screen within ${2:-20}s: $1"
}

# expect_re REGEX [SECONDS]: a line of the screen matches the extended regex.
expect_re() {
  eventually "${2:-20}" on_screen -E -- "$1" || fail "no screen line matches within ${2:-20}s: $1"
}

# start_monitor [SCRIPT [FIRST]]: starts the monitor in the pane, with the
# script file (a name in the tree's monitor folder) as its argument when
# given and not empty, and waits for the text FIRST (the first checkpoint line unless
# told); its exit code goes to $work/rc.
monitor_env=()  # more -e NAME=VALUE for the monitor
pane_cols=80 pane_rows=25
monitor_before=  # shell commands run in the pane before the monitor
monitor_via=     # a command that runs the monitor (strace ...)
monitor_after=   # shell commands run in the pane after it ended
start_monitor() {
  local args=
  [ -n "${1:-}" ] && args=" '$1'"
  "${tmx[@]}" new-session -d -s tw -x "$pane_cols" -y "$pane_rows" \
    -e "TW_DRIVE_C=$tree/drive_c" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 "${monitor_env[@]}" -c "$tree/monitor" \
    "$monitor_before$monitor_via'$tarnwick'$args; echo \$? > '$work/rc'; ${monitor_after}sleep 600" >/dev/null ||
    fail "tmux could not start"
  expect "${2:-Brelm config file OK.}"
}

# terminal_given_back WHAT: after WHAT, the pane's terminal modes are
# those from before the start, the alternate screen is left and the cursor
# shown.
terminal_given_back() {
  diff "$work/stty.before" "$work/stty.after" >/dev/null ||
    fail "$1 changed the terminal modes: $(diff "$work/stty.before" "$work/stty.after")"
  [ "$("${tmx[@]}" display-message -p -t tw '#{alternate_on}')" = 0 ] || fail "$1 left the alternate screen on"
  [ "$("${tmx[@]}" display-message -p -t tw '#{cursor_flag}')" = 1 ] || fail "$1 left the cursor hidden"
}

# pane_pid NAME: the process NAME that the pane runs (below its shell and
# any command that runs it), empty when there is none.
pane_pid() {
  local todo next p
  todo=$("${tmx[@]}" display-message -p -t tw '#{pane_pid}' 2>/dev/null)
  while [ -n "$todo" ]; do
    next=
    for p in $todo; do
      [ "$(cat "/proc/$p/comm" 2>/dev/null)" = "$1" ] && { echo "$p"; return; }
      next="$next $(cat /proc/$p/task/*/children 2>/dev/null)"
    done
    todo=$next
  done
}

# The rows of the screen joined, so a line longer than a row reads whole
# (blanks are left out of both: a row's last blank is not captured).
joined_has() { screen | tr -d '\n ' | grep -qF -- "$(tr -d ' ' <<<"$1")"; }

# set_trim_now MAX_LINES: TW_CFG trims the logs to MAX_LINES lines at the
# current minute, so the first minute check of a monitor started now cuts
# them; it waits for a minute with time enough left in it.
set_trim_now() {
  while [ "$(date +%-S)" -gt 45 ]; do sleep 1; done
  printf '%s' "$(date +%H:%M)" | dd of="$tree/monitor/TW_CFG" bs=1 seek=3104 conv=notrunc status=none
  set_log_lines "$1"
}

# set_log_lines MAX_LINES: TW_CFG's LogMaxLines.
set_log_lines() {
  printf "$(printf '\\%03o' $(($1 & 255)) $(($1 >> 8 & 255)) 0 0)" |
    dd of="$tree/monitor/TW_CFG" bs=1 seek=3113 conv=notrunc status=none
}

# own_status: the status byte of the monitor's own node record.
own_status() { od -An -tu1 -N1 -j $(((own - 1) * 130)) "$tree/drive_c/BBS/NODES.BRL" | tr -d ' '; }

# Alt-X ends the monitor with exit code 0; its own node then reads status 5.
quit_monitor() {
  "${tmx[@]}" send-keys -t tw M-x
  eventually 20 test -s "$work/rc" || fail "the monitor did not end after Alt-X"
  [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc") after Alt-X"
  local status
  status=$(own_status)
  [ "$status" = 5 ] || fail "own node record has status $status after the stop, not 5"
}

# enter_until TEXT: takes the default of every question (Enter) until TEXT
# is on the screen; each Enter waits for the screen to change first, so no
# key reaches a later question than meant.
changed_from() { [ "$(screen)" != "$1" ]; }
enter_until() {
  local i before
  for ((i = 0; i < 200; i++)); do
    on_screen -F -- "$1" && return 0
    before=$(screen)
    "${tmx[@]}" send-keys -t tw Enter
    eventually 10 changed_from "$before" || fail "the screen did not change after Enter"
  done
  fail "not reached with Enter: $1"
}

# row N: line N of the pane.
row() { screen | sed -n "${1}p"; }
# cols N FROM COUNT: COUNT characters of line N from column FROM.
cols() { row "$1" | LC_ALL=C.UTF-8 sed -E "s/^.{$(($2 - 1))}(.{0,$3}).*/\1/;t;s/.*//"; }
# row_is N TEXT: line N of the pane, trailing blanks cut, is TEXT.
row_is() { [ "$(row "$1" | sed 's/ *$//')" = "$2" ]; }
# row_has N TEXT: line N of the pane holds TEXT.
row_has() { row "$1" | grep -qF -- "$2"; }

# http PATH [HEADER...]: one request to the web mirror on $port over bash's
# own TCP, its whole reply.
http() {
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf '%s\r\n' "GET $1 HTTP/1.0" "Host: 127.0.0.1:$port" "${@:2}" "" >&3
  timeout 5 cat <&3
  exec 3<&-
}

# dos_program NAME ARGS: assembles tests/dos/NAME.asm into a .COM in the
# tree's drive C: and runs it in DOSBox-X there, headless, with DOS share
# modes kept as host locks (share=true, or $dos_share); returns when the
# program has ended.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dos_program() {
  local name=$1 com
  com=$(tr a-z A-Z <<<"$1").COM
  nasm -f bin -w-all -i "$here/../dos/" -o "$tree/drive_c/$com" "$here/../dos/$name.asm" || fail "nasm: $name.asm"
  printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[dos]\nshare=%s\n' \
    "${dos_share:-true}" >"$work/dosbox.conf"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$dosbox" -silent -nogui -nomenu -conf "$work/dosbox.conf" \
    -c "mount c \"$tree/drive_c\"" -c 'c:' -c "$com ${*:2}" -c exit >"$work/dosbox.log" 2>&1 ||
    fail "DOSBox-X did not end well: $(tail -5 "$work/dosbox.log")"
}
if [[ $scenario == dos_* ]]; then
  dosbox=${TW_DOSBOX_X:-$here/../../../shared/tools/dosbox-x/run}
  if ! command -v nasm >/dev/null 2>&1; then
    echo "nasm is not installed (Debian nasm, scripts/setup): $scenario skipped"
    exit 77
  fi
  if [ ! -x "$dosbox" ]; then
    echo "DOSBox-X is not installed (looked for $dosbox; set TW_DOSBOX_X): $scenario skipped"
    exit 77
  fi
  # The first run unpacks the emulator and installs its libraries: one
  # scenario at a time, or the parallel ones meet each other's half-done work.
  lock=${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick-tools.lock
  mkdir -p "$(dirname "$lock")"
  probe=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy flock "$lock" timeout 300 "$dosbox" -version 2>&1)
  if ! grep -q "DOSBox-X" <<<"$probe"; then
    echo "DOSBox-X is not installed in a form that runs here ($(tail -n1 <<<"$probe")): $scenario skipped"
    exit 77
  fi
fi

own=3
# Four nodes and at most 50 files keep every checkpoint line on the screen
# once the start-up is over (the heading above them scrolls away).
init_args=()
case $scenario in
  full_disk)
    mkdir "$tree"
    if [ -n "${TW_E2E_NAMESPACE:-}" ] && mount -t tmpfs -o size=2m tmpfs "$tree" 2>/dev/null; then
      disk=tmpfs
    else
      echo "a tmpfs cannot be mounted here: full_disk uses a file size limit instead"
    fi
    ;;
  trim_cut | shared_links) init_args=(--log-lines 1300) ;;
esac
"$brelmsim" init "$tree" --nodes 4 --own "$own" --files 40 --seed 5 "${init_args[@]}" >/dev/null ||
  fail "brelmsim init failed"

case $scenario in
  startup)
    start_monitor
    expect "User index file OK."
    expect "User file OK, 50 users are registered."
    expect "File list OK, 40 files are registered."
    expect "ToSysOp file OK, 3 message(s) waiting."
    expect "Nodes file OK."
    expect "System SysOp is"
    expect "Tarnwick v1.0"
    expect "Hit F1 to see Main menu help"
    expect "At  #  Speed  Name"
    expect_re "#1  Local  -  +Logged out"
    quit_monitor
    ;;

  session)
    start_monitor
    expect "Hit F1 to see Main menu help"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    expect "    [On: "
    expect_re "#2  14400M Kari Holm +[A-Z ] Active"
    eventually 20 sh -c "'$brelmsim' received '$tree' 2 | grep -q 'kind 1 from $own: .*Tarnwick is on node #$own'" ||
      fail "the login announcement is not in node 2's transcript: $("$brelmsim" received "$tree" 2)"
    "$brelmsim" log "$tree" 2 "DownLoad Z: PKZ204.ZIP (123456 bytes)" || fail "brelmsim log failed"
    expect_re "#2  Kari Holm +- DL File: PKZ204.ZIP \(123456 bytes\)"
    "$brelmsim" logout "$tree" 2 || fail "brelmsim logout failed"
    expect "Kari Holm left the system at"
    expect_re "Time used: [0-9]+:[0-9][0-9]"
    # A name the host has never seen is registered at its login; the
    # monitor finds the record added after its start, times on 0.
    "$brelmsim" login "$tree" 4 Ny Bruker --speed 9600 || fail "brelmsim login of a new name failed"
    expect "Ny Bruker entered the system at"
    expect "    [On: 0 | U: 0 | D: 0 | W: 0 | R: 0+0 | A: RW]"
    quit_monitor
    ;;

  living)
    start_monitor
    expect "Hit F1 to see Main menu help"
    "$brelmsim" run "$tree" --seed 3 --speed 3 --for 60 --quiet >"$work/sim.log" 2>&1 &
    sim=$!
    expect "entered the system at" 20
    # A classified log line of a caller: node, name padded to 25, " - ".
    expect_re "^#[0-9]  .{25} - [A-Z]" 60
    expect "left the system at" 60
    kill "$sim" 2>/dev/null
    wait "$sim"
    rc=$?
    sim=
    [ "$rc" = 0 ] || fail "brelmsim run ended with $rc"
    quit_monitor
    ;;

  script)
    # The sample script: its start-up line, a greeting by name through the
    # caller's queue, and the logout in its own log file.
    start_monitor sample.scr
    expect "Sample script loaded, start words:"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    eventually 20 sh -c "'$brelmsim' received '$tree' 2 | grep -qF 'Welcome Kari Holm, you are caller 1 today!'" ||
      fail "the sample's greeting is not in node 2's transcript: $("$brelmsim" received "$tree" 2)"
    "$brelmsim" logout "$tree" 2 || fail "brelmsim logout failed"
    expect "Kari Holm left the system at"
    eventually 20 grep -qF "Logout: Kari Holm from node 2" "$tree/monitor/TW_SCR.LOG" ||
      fail "the sample's log file has no logout line"
    quit_monitor
    ;;

  greeting)
    # A script greets every caller through his queue at login.
    printf '%s\n' '; greets every caller' 1 1 TW_MSG '#LOGIN' \
      '%O"&SENDMSG %B04 Welcome to the show, %B03!"11%Q' >"$tree/monitor/GREET.TWS"
    start_monitor GREET.TWS
    expect "Hit F1 to see Main menu help"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    eventually 20 sh -c "'$brelmsim' received '$tree' 2 | grep -qF 'kind 255 from $own: Welcome to the show, Kari Holm!'" ||
      fail "the greeting is not in node 2's transcript: $("$brelmsim" received "$tree" 2)"
    quit_monitor
    ;;

  broken_script)
    # A quoting error at #STARTUP is reported with its line; the monitor
    # goes on without the script.
    printf '%s\n' '; an unmatched quote' 0 1 '#STARTUP' '%C"Never shown%Q' >"$tree/monitor/BROKEN.TWS"
    # The two error lines push the first checkpoint line off the screen.
    start_monitor BROKEN.TWS 'Script error: Quoting error ("), probably in this line:'
    expect '%C"Never shown%Q'
    expect "Hit F1 to see Main menu help"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    quit_monitor
    ;;

  menus)
    # Every menu by its function key, and its help screen by the same key
    # again; the menu's letters stand in the right-hand column.
    start_monitor sample.scr
    expect "Hit F1 to see Main menu help"
    row1_is() { [ "$(screen | sed -n 1p | cut -c78-80)" = "$1" ]; }
    "${tmx[@]}" send-keys -t tw F1
    expect "Tarnwick global function keys:"
    expect "[TAB] Cycle node      [INS] Node message         [HOME] SysOp IN/OUT"
    expect "Tarnwick Main menu overview:"
    expect "F4 : Message menu     [C] Send chat request      [I] Info on current user"
    for step in "F2|Stats Menu (F2 = Help)|[D]|Tarnwick Statistics menu overview:|F1 : Main menu        [D] Show daily stats       [B] View Statistics box" \
                "F3|User Menu (F3 = Help)|[I]|Tarnwick User menu overview:|F2 : Statistics menu  [C] Users conference list  [A] Change user access" \
                "F4|Msg Menu (F4 = Help)|[-]|Tarnwick Message menu overview:|F3 : User menu        [.] Read msg again         [O] One line messages" \
                "F5|Other Menu (F5 = Help)|[F]|Tarnwick Other menu overview:|F4 : Message menu     [T] Send text file to node" \
                "F1|Main Menu (F1 = Help)|[U]|Tarnwick global function keys:|[DEL] Sound ON/OFF    [ALT-X] Quit"; do
      IFS='|' read -r key title letter heading line <<<"$step"
      "${tmx[@]}" send-keys -t tw "$key"
      expect "$title"
      eventually 20 row1_is "$letter" || fail "menu $title: row 1 ends in '$(screen | sed -n 1p | cut -c78-80)', not $letter"
      "${tmx[@]}" send-keys -t tw "$key"
      expect "$heading"
      expect "$line"
      [ "$key" = F2 ] && expect "Statistics were last reset"
    done
    # A line for the script, which the sample answers, and a node chosen
    # with Alt-S.
    "${tmx[@]}" send-keys -t tw F5 s
    expect "Script:"
    "${tmx[@]}" send-keys -t tw info Enter
    expect "Scr: INFO"
    expect "Nobody is on node 1"
    "${tmx[@]}" send-keys -t tw M-s
    expect "Set new current node number (1-4):"
    "${tmx[@]}" send-keys -t tw 4 Enter
    expect_re "^.> #4 "
    quit_monitor
    ;;

  remote)
    # Two callers try every remote function at the same time; both searches
    # run side by side and leave SEEK.OUT in their HOLD folders.
    start_monitor
    expect "Hit F1 to see Main menu help"
    "$brelmsim" scenario "$tree" remote 2 --name "Rita Remote" --for 30 >"$work/r2.log" 2>&1 &
    r2=$!
    "$brelmsim" scenario "$tree" remote 4 --name "Ola Remote" --for 30 >"$work/r4.log" 2>&1 &
    r4=$!
    wait "$r2" || fail "the caller on node 2 was not answered: $(cat "$work/r2.log")"
    wait "$r4" || fail "the caller on node 4 was not answered: $(cat "$work/r4.log")"
    expect "#2  Requesting help file"
    expect "#4  Requesting SEEK for CHESS"
    expect "[ REMOTE CALL PASSWORD ENTERED ]"
    grep -qF 'Todays statistics since 00:00' "$work/r2.log" || fail "no STAT T answer: $(cat "$work/r2.log")"
    grep -qF 'Visitors the last 24 hours' "$work/r4.log" || fail "no STAT D V answer: $(cat "$work/r4.log")"
    grep -qF 'Calling for SysOp... please hold.' "$work/r4.log" || fail "no CALL answer: $(cat "$work/r4.log")"
    for n in 2 4; do
      head -1 "$tree/drive_c/BBS/HOLD$n/SEEK.OUT" | grep -qF 'Result after global scan for "CHESS" on Brelm Harbour.' ||
        fail "SEEK.OUT of node $n lacks its heading"
      tail -1 "$tree/drive_c/BBS/HOLD$n/SEEK.OUT" | grep -qE '^-{78}.?$' || fail "the search of node $n did not end"
    done
    quit_monitor
    ;;

  chat | chat_drop)
    # The SysOp invites the caller on the current node (C, then Y at the
    # prompt); the caller enters the chat and types; the SysOp answers and
    # ends it with ESC, or the caller drops out of it.
    # The caller who drops out is met on an 80x24 terminal.
    drop=
    [ "$scenario" = chat_drop ] && drop=--drop pane_rows=24
    start_monitor
    expect "Hit F1 to see Main menu help"
    "$brelmsim" scenario "$tree" chat 2 --name "Rita Remote" --for 20 $drop >"$work/chat.log" 2>&1 &
    sim=$!
    expect "Rita Remote entered the system at"
    "${tmx[@]}" send-keys -t tw c
    expect "Send chat request to current node? [Y/N]:"
    "${tmx[@]}" send-keys -t tw y
    eventually 20 grep -qF "invited" "$work/chat.log" ||
      fail "the invitation did not reach the caller: $(cat "$work/chat.log")"
    expect "Chat session with Rita Remote"
    eventually 20 row_has 1 "Chat session with Rita Remote" || fail "the chat window has no title on row 1"
    # Three nodes in the panel: the window reaches down to row 13.
    eventually 20 row_has 13 "╚════" || fail "the chat window has no bottom on row 13: $(row 13)"
    expect "Hello SysOp, thanks for the invitation!"
    if [ -z "$drop" ]; then
      "${tmx[@]}" send-keys -t tw -l "Hi Rita, welcome to the chat"
      "${tmx[@]}" send-keys -t tw Enter
      expect "Hi Rita, welcome to the chat"
      eventually 20 sh -c "'$brelmsim' received '$tree' 2 | grep -qF 'Hi Rita'" ||
        fail "the SysOp's text did not reach the caller: $("$brelmsim" received "$tree" 2)"
      "${tmx[@]}" send-keys -t tw Escape
    fi
    expect "Ok, chat session is now successfully ended" 40
    [ -n "$drop" ] && expect "Rita Remote left the system at"
    wait "$sim" || fail "the chat scenario failed: $(cat "$work/chat.log")"
    sim=
    quit_monitor
    ;;

  reader)
    # The SysOp reads the host's files: ToSysOp, a node's log, a message a
    # caller has just written, a user's uploads and resume.
    start_monitor
    expect "Hit F1 to see Main menu help"
    "${tmx[@]}" send-keys -t tw t
    expect "Brelm to SysOp messages:"
    expect_re "^From .+: "
    # The user log: back to the newest login, so the heading stays in view.
    "${tmx[@]}" send-keys -t tw u
    expect "User log for node 1:"
    expect_re "^[0-9]{2}:[0-9]{2} Login: "
    "${tmx[@]}" send-keys -t tw F4 +
    expect "Error : No more messages saved"
    "$brelmsim" log "$tree" 1 "Main Board message 3 left" >/dev/null || fail "brelmsim log failed"
    # The log is read every few seconds; until then the ring is empty.
    shown_msg3() { "${tmx[@]}" send-keys -t tw -; sleep 1; on_screen -F -- "Msg #3 "; }
    eventually 30 shown_msg3 || fail "the written message was not shown with -"
    expect "Conf   : Main Board"
    "${tmx[@]}" send-keys -t tw r
    expect "Status : Pointer set to last message written on the system"
    "${tmx[@]}" send-keys -t tw F3 u
    expect "Show uploaded files for which user:"
    "${tmx[@]}" send-keys -t tw C-y sysop Enter
    expect "Actual stats for SYSOP read from FILDIR:"
    expect "Killed files from this user :"
    "${tmx[@]}" send-keys -t tw r
    expect "for which user:"
    "${tmx[@]}" send-keys -t tw C-y sysop Enter
    expect_re "Conf   : Resumes|SYSOP has not left a resum"
    quit_monitor
    ;;

  config)
    # A SysOp's first set-up: no TW_CFG yet, the dialogue answered from the
    # start to S, then the monitor starting on the file it wrote.
    [ -n "$twcfg" ] || fail "the config scenario needs the TW_CFG binary"
    # On a Norwegian board (865), in an 80x24 terminal.
    rm -f "$tree/monitor/TW_CFG"
    "${tmx[@]}" new-session -d -s tw -x 80 -y 24 \
      -e "TW_DRIVE_C=$tree/drive_c" -e TW_CODEPAGE=865 -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -c "$tree/monitor" \
      "'$twcfg' 'C:\BBS\BRELM.CFG'; echo \$? > '$work/rc'; sleep 600" ||
      fail "tmux could not start"
    expect "Do you want to read this information now (Y/N): Y"
    "${tmx[@]}" send-keys -t tw n Enter
    expect "Are you running Tarnwick under DesqView (Y/N): Y"
    "${tmx[@]}" send-keys -t tw n Enter
    expect "Are you running Tarnwick under Windows (Y/N): N"
    "${tmx[@]}" send-keys -t tw Enter
    expect "Are you running Tarnwick on a color monitor (Y/N): Y"
    "${tmx[@]}" send-keys -t tw Enter
    # The node count shown is the default: the brelmsim tree has 4 nodes,
    # Tarnwick on node 3, so the defaults fit it.
    expect "Enter the total number of nodes in your system (incl Tarnwick): 4"
    "${tmx[@]}" send-keys -t tw Enter
    expect "Enter the Tarnwick node number in your system (1-4): 3"
    enter_until "Enter the name of your BBS:"
    expect "Enter the name of your BBS: Brelm Harbour"
    "${tmx[@]}" send-keys -t tw "Tarn Bjørn" Enter
    enter_until "[R]econfigure [Q]uit [S]ave (R/Q/S):"
    expect "[R]econfigure [Q]uit [S]ave (R/Q/S):"
    "${tmx[@]}" send-keys -t tw S
    eventually 20 test -s "$work/rc" || fail "TW_CFG did not end after S"
    [ "$(cat "$work/rc")" = 0 ] || fail "TW_CFG ended with $(cat "$work/rc")"
    expect "Saving configuration now!"
    [ "$(stat -c %s "$tree/monitor/TW_CFG")" = 3834 ] || fail "TW_CFG is not one 3834-byte record"
    name=$(dd if="$tree/monitor/TW_CFG" bs=1 skip=2974 count=11 2>/dev/null | od -An -tx1 | tr -d ' \n')
    # The length 10 and "Tarn Bj", o-slash as the byte 155, "rn".
    [ "$name" = 0a5461726e20426a9b726e ] || fail "the BBS name in TW_CFG is $name"
    "${tmx[@]}" kill-session -t tw
    rm -f "$work/rc"
    start_monitor
    expect "All log files OK."
    expect "Hit F1 to see Main menu help"
    expect_re "#1  Local  -  +Logged out"
    expect_re "#2  Local  -  +Logged out"
    expect_re "#4  Local  -  +Logged out"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    quit_monitor
    ;;

  config_checks)
    # A TW_CFG that shows no node in the panel stops the monitor with error
    # 4 and the line that says why; TW_CFG itself asks the panel questions
    # again when they are all answered N, and then saves what the monitor
    # takes.
    [ -n "$twcfg" ] || fail "the config_checks scenario needs the TW_CFG binary"
    printf '0000' | dd of="$tree/monitor/TW_CFG" bs=1 seek=2946 conv=notrunc 2>/dev/null
    start_monitor "" "Error #4!  Configuration error"
    expect "ConstantView = 0000: no node has a line in the node panel once Tarnwick's own"
    eventually 20 test -s "$work/rc" || fail "the monitor did not stop"
    [ "$(cat "$work/rc")" = 4 ] || fail "the monitor ended with $(cat "$work/rc"), not 4"
    grep -q "TW_CFG: \"Do you wish a constant view of node #n in Tarnwick (Y/N):\")" "$tree/monitor/TW_LOG.TXT" ||
      fail "TW_LOG.TXT lacks the whole detail line: $(cat "$tree/monitor/TW_LOG.TXT")"
    "${tmx[@]}" kill-session -t tw
    rm -f "$work/rc"
    "${tmx[@]}" new-session -d -s tw -x 80 -y 25 \
      -e "TW_DRIVE_C=$tree/drive_c" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -c "$tree/monitor" \
      "'$twcfg' 'C:\BBS\BRELM.CFG'; echo \$? > '$work/rc'; sleep 600" ||
      fail "tmux could not start"
    expect "Do you want to read this information now (Y/N): Y"
    "${tmx[@]}" send-keys -t tw n Enter
    enter_until "Do you wish a constant view of node #4 in Tarnwick (Y/N): N"
    "${tmx[@]}" send-keys -t tw Enter
    expect "ConstantView = 0000: no node has a line in the node panel once Tarnwick's own"
    expect "Do you wish a constant view of node #1 in Tarnwick (Y/N): N"
    "${tmx[@]}" send-keys -t tw y Enter
    enter_until "[R]econfigure [Q]uit [S]ave (R/Q/S):"
    "${tmx[@]}" send-keys -t tw S
    eventually 20 test -s "$work/rc" || fail "TW_CFG did not end after S"
    [ "$(cat "$work/rc")" = 0 ] || fail "TW_CFG ended with $(cat "$work/rc")"
    view=$(dd if="$tree/monitor/TW_CFG" bs=1 skip=2946 count=4 2>/dev/null)
    [ "$view" = 1000 ] || fail "the panel answers saved are $view, not 1000"
    "${tmx[@]}" kill-session -t tw
    rm -f "$work/rc"
    start_monitor
    expect "Hit F1 to see Main menu help"
    expect_re "#1  Local  -  +Logged out"
    quit_monitor
    ;;

  second_monitor)
    # A second monitor started in the same folder names the first one's
    # process and stops with 98, also once TW_LCK was removed (the first
    # takes it again); the first one goes on with its queue.
    start_monitor
    expect "Hit F1 to see Main menu help"
    first_pid=$(tr -dc 0-9 <"$tree/monitor/TW_LCK")
    [ -n "$first_pid" ] || fail "the running monitor left no process number in TW_LCK"
    for round in kept removed; do
      if [ "$round" = removed ]; then
        rm "$tree/monitor/TW_LCK"
        eventually 5 test -s "$tree/monitor/TW_LCK" || fail "the running monitor did not take TW_LCK again"
      fi
      rm -f "$work/rc2"
      "${tmx[@]}" new-session -d -s tw2 -x 80 -y 25 \
        -e "TW_DRIVE_C=$tree/drive_c" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -c "$tree/monitor" \
        "'$tarnwick'; echo \$? > '$work/rc2'; sleep 600" || fail "tmux could not start the second monitor"
      eventually 20 test -s "$work/rc2" || fail "the second monitor did not stop ($round)"
      [ "$(cat "$work/rc2")" = 98 ] || fail "the second monitor ended with $(cat "$work/rc2"), not 98 ($round)"
      second=$("${tmx[@]}" capture-pane -p -t tw2)
      grep -qF "Tarnwick is already running in this folder (process $first_pid):" <<<"$second" ||
        fail "the second monitor does not name the first ($round): $second"
      grep -qF "$tree/monitor" <<<"$second" || fail "the second monitor does not name the folder: $second"
      [ "$(tr -dc 0-9 <"$tree/monitor/TW_LCK")" = "$first_pid" ] || fail "the second monitor changed TW_LCK"
      "${tmx[@]}" kill-session -t tw2
    done
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    quit_monitor
    ;;

  stop_in_script)
    # Each of 240 entries caught by #STARTUP counts to 9000 (minutes of
    # work in all) and first adds a line to BUSY.RUN, the sign that the
    # script runs. A SIGTERM ends it all the same, within a second or two,
    # with the orderly stop, long before the last entry.
    {
      printf '%s\n' 2 241 0 BUSY.RUN
      for _ in $(seq 240); do printf '%s\n' '#STARTUP' '%S"0"11%O"running"12%J"!L"'; done
      printf '%s\n' '!L' '%U"%B11"+"1"11%G"%B11"<"9000""!L"%Q'
    } >"$tree/monitor/BUSY.TWS"
    start_monitor BUSY.TWS
    eventually 20 test -s "$tree/monitor/BUSY.RUN" || fail "the script gave no sign of running at #STARTUP"
    pane=$("${tmx[@]}" display-message -p -t tw '#{pane_pid}')
    pid=$(cut -d' ' -f1 "/proc/$pane/task/$pane/children" 2>/dev/null)
    [ -n "$pid" ] || fail "the monitor is not running"
    kill -TERM "$pid"
    eventually 3 test -s "$work/rc" || fail "the monitor did not end within 3 s of SIGTERM"
    [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc") after SIGTERM"
    runs=$(wc -l <"$tree/monitor/BUSY.RUN")
    [ "$runs" -lt 240 ] || fail "the script had run to its end before the SIGTERM"
    ;;

  web)
    # The web mirror of the real terminal: its address among the start-up
    # lines, a login seen through /status, nothing without the token.
    monitor_env=(-e TW_HTTP=127.0.0.1:0)
    start_monitor
    expect_re "Web mirror (on http://127.0.0.1:|not started)"
    if on_screen -F "built without libmicrohttpd"; then
      echo "libmicrohttpd is not installed (Debian libmicrohttpd-dev): the web mirror was not built: skipped"
      quit_monitor
      exit 77
    fi
    expect "Web mirror on http://127.0.0.1:"
    port=$(screen | sed -n 's|.*Web mirror on http://127.0.0.1:\([0-9]*\)/.*|\1|p' | head -n1)
    [ -n "$port" ] || fail "no port in the mirror's start-up line"
    key=$tree/monitor/TW_HTTP.KEY
    [ "$(stat -c %a "$key")" = 600 ] || fail "TW_HTTP.KEY has mode $(stat -c %a "$key"), not 600"
    token=$(head -n1 "$key")
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    reply=$(http /status "Authorization: Bearer $token")
    grep -q '^HTTP/1.[01] 200' <<<"$reply" || fail "no 200 for /status: $reply"
    grep -q '"user": "Kari Holm"' <<<"$reply" || fail "Kari Holm is not in /status: $reply"
    grep -q '"sysop": "OUT"' <<<"$reply" || fail "no SysOp mark in /status: $reply"
    reply=$(http /status)
    grep -q '^HTTP/1.[01] 401' <<<"$reply" || fail "no 401 without the token: $reply"
    grep -q 'Kari' <<<"$reply" && fail "a reply without the token names a user"
    reply=$(http "/?token=$token")
    grep -q 'new EventSource' <<<"$reply" || fail "no page for the token in the address"
    quit_monitor
    ;;

  live)
    # What the running monitor knows, live: --status asks it through its
    # socket a second after a login, --events (started before the monitor,
    # so it hears the start too) gets each event as one JSON line, and the
    # stop ends the feed and removes the socket.
    cd "$tree/monitor" || fail "no monitor folder"
    export TW_DRIVE_C=$tree/drive_c LANG=C.UTF-8 LC_ALL=C.UTF-8
    "$tarnwick" --events >"$work/events" 2>"$work/events.err" &
    sim=$!
    eventually 10 grep -q "waiting for one" "$work/events.err" || fail "--events does not wait: $(cat "$work/events.err")"
    monitor_env=(-e TW_CODEPAGE=865)
    start_monitor
    expect "Hit F1 to see Main menu help"
    [ "$(stat -c %a TW_LIVE.SOCK)" = 600 ] || fail "TW_LIVE.SOCK has mode $(stat -c %a TW_LIVE.SOCK), not 600"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    sleep 1
    status=$("$tarnwick" --status --json 2>"$work/status.err") || fail "--status --json failed: $(cat "$work/status.err")"
    [ -s "$work/status.err" ] && fail "--status said: $(cat "$work/status.err")"
    grep -q '"monitorRunning": true' <<<"$status" || fail "not the running monitor's status: $status"
    grep -qE '"uptime": [0-9]+' <<<"$status" || fail "no uptime from the running monitor: $status"
    grep -A5 '"online": true' <<<"$status" | grep -q '"user": "Kari Holm"' || fail "Kari Holm is not online in: $status"
    grep -q '"user": "Kari Holm"' <<<"$status" || fail "Kari Holm is not in: $status"
    "$tarnwick" --status | grep -q '^#2  14400M Kari Holm' || fail "--status: $("$tarnwick" --status)"
    "$brelmsim" say "$tree" 2 'Hi\x07there\x1b[2J\x9b' || fail "brelmsim say failed"
    expect "Hi there"
    "$brelmsim" logout "$tree" 2 || fail "brelmsim logout failed"
    expect "Kari Holm left the system at"
    eventually 5 grep -q '"kind":"logout"' "$work/events" || fail "no logout in the feed: $(cat "$work/events")"
    kinds=$(grep -oE '"kind":"(login|nodemsg|logout)"' "$work/events" | cut -d'"' -f4 | tr '\n' ' ')
    [ "$kinds" = "login nodemsg logout " ] || fail "the feed's login, message and logout: $kinds in $(cat "$work/events")"
    grep -q '"kind":"nodemsg","node":2,"user":"Kari Holm","text":"Hi there \[2Jø"' "$work/events" ||
      fail "the node message in the feed: $(grep nodemsg "$work/events")"
    LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$work/events" && fail "a control byte in the feed"
    head -n1 "$work/events" | grep -q '"kind":"start"' || fail "the feed does not begin with the start: $(head -n1 "$work/events")"
    quit_monitor
    eventually 5 sh -c "tail -n1 '$work/events' | grep -q '\"kind\":\"stop\"'" || fail "no stop at the feed's end"
    [ -e TW_LIVE.SOCK ] && fail "TW_LIVE.SOCK is left after the stop"
    "$tarnwick" --status --json | grep -q '"uptime": null' || fail "the files' view after the stop"
    ;;

  sizes)
    # 80x24, the size of a new xterm, ssh session or tmux window: the event
    # window's empty bottom row (19 here, with three nodes in the panel) is
    # left out, everything else keeps its place, one row higher below it.
    pane_cols=80 pane_rows=24
    monitor_env=(-e TW_SOUND=off)
    start_monitor sample.scr
    expect "Hit F1 to see Main menu help"
    letters_are() {
      local i=1 l
      for l in "$@"; do
        [ "$(cols $i 78 3)" = "$l" ] || return 1
        i=$((i + 1))
      done
    }
    eventually 20 letters_are "[U]" "[L]" "[D]" "[C]" "[T]" "[R]" "[N]" "[I]" || fail "the main menu's letters are not whole"
    eventually 20 row_has 19 "At  #  Speed  Name" || fail "the panel header is not on row 19"
    row_has 20 "#1  Local" && row_has 21 "#2  Local" && row_has 22 "#4  Local" || fail "the node lines are not on rows 20 to 22"
    eventually 20 row_has 23 "Main Menu (F1 = Help)" || fail "the clock line is not on row 23"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    eventually 20 row_has 21 "14400M Kari Holm" || fail "node 2's line does not show the caller"
    eventually 20 row_has 23 "Kari Holm entered the system" || fail "the ticker is not on the clock line"
    # The prompt line is the last row; a menu's help screen is whole.
    "${tmx[@]}" send-keys -t tw F3 i
    eventually 20 row_is 24 "Show info for which user: KARI HOLM" || fail "the prompt is not on row 24: $(row 24)"
    "${tmx[@]}" send-keys -t tw C-y Enter
    eventually 20 row_is 24 "" || fail "the prompt did not close"
    "${tmx[@]}" send-keys -t tw F3
    expect "Tarnwick User menu overview:"
    expect "F5 : Other menu       [R] Read user resum"
    eventually 20 letters_are "[I]" "[C]" "[U]" "[W]" "[R]" "[F]" "[A]" || fail "the user menu's letters are not whole"
    # The statistics box over the event window, rows 1 to 8.
    "${tmx[@]}" send-keys -t tw F2 b
    eventually 20 row_has 1 "Since 00:00, ESC=exit" || fail "the statistics box has no title on row 1"
    eventually 20 row_has 8 "╚════" || fail "the statistics box has no bottom on row 8: $(row 8)"
    row 2 | grep -qE "Visitors +: 1" || fail "the box does not count the visitor: $(row 2)"
    "${tmx[@]}" send-keys -t tw Escape F1

    # Resized while callers come and go: every size is drawn at once, and
    # the monitor goes on answering the caller on node 4 all the time.
    "$brelmsim" scenario "$tree" remote 4 --name "Ola Remote" --for 60 >"$work/r4.log" 2>&1 &
    sim=$!
    resize() { "${tmx[@]}" resize-window -t tw -x "$1" -y "$2" || fail "tmux cannot resize to $1x$2"; }
    resize 80 25
    eventually 20 row_has 20 "At  #  Speed  Name" || fail "80x25: the panel header is not on row 20"
    eventually 20 row_has 24 "Main Menu (F1 = Help)" || fail "80x25: the clock line is not on row 24"
    resize 80 24
    eventually 20 row_has 19 "At  #  Speed  Name" || fail "80x24 again: the panel header is not on row 19"
    resize 60 20
    expect "The window is 60x20."
    expect "Tarnwick needs at least 80x24:"
    "$brelmsim" logout "$tree" 2 || fail "brelmsim logout failed"
    "$brelmsim" login "$tree" 1 Ingrid Berg --speed 9600 || fail "brelmsim login failed"
    resize 100 30
    expect "Ingrid Berg entered the system at"
    eventually 20 row_has 20 "At  #  Speed  Name" || fail "100x30: the panel header is not on row 20"
    eventually 20 row_has 21 "9600 M Ingrid Berg" || fail "100x30: node 1's line does not show the caller"
    for r in $(seq 1 30); do
      [ -z "$(cols "$r" 81 20 | tr -d ' ')" ] || fail "100x30: text right of the picture on row $r: $(row "$r")"
    done
    for r in $(seq 26 30); do row_is "$r" "" || fail "100x30: text below the picture on row $r: $(row "$r")"; done
    resize 132 43
    eventually 20 row_has 24 "Main Menu (F1 = Help)" || fail "132x43: the clock line is not on row 24"
    for r in $(seq 26 43); do row_is "$r" "" || fail "132x43: text below the picture on row $r"; done
    resize 80 24
    eventually 20 row_has 19 "At  #  Speed  Name" || fail "80x24 at last: the panel header is not on row 19"
    eventually 20 row_has 23 "Main Menu (F1 = Help)" || fail "80x24 at last: the clock line is not on row 23"
    wait "$sim" || fail "the caller on node 4 was not answered through the resizes: $(cat "$work/r4.log")"
    sim=
    grep -qF 'Todays statistics since 00:00' "$work/r4.log" || fail "no STAT T answer: $(cat "$work/r4.log")"
    "${tmx[@]}" send-keys -t tw F2 b
    eventually 20 row_has 2 "Visitors" || fail "the statistics box did not open"
    row 2 | grep -qE "Visitors +: 3" || fail "the logins during the resizes are not counted: $(row 2)"
    "${tmx[@]}" send-keys -t tw Escape
    quit_monitor
    ;;

  codepage | codepage_437)
    # A Norwegian board: Bjørn Dahl is stored with the byte 155, which is
    # o-slash in code page 865 and a cent sign in 437.
    if [ "$scenario" = codepage ]; then
      page=865 name="Bjørn Dahl"
    else
      page=437 name="Bj¢rn Dahl"
    fi
    pane_cols=80 pane_rows=24
    monitor_env=(-e "TW_CODEPAGE=$page" -e TW_SOUND=off -e TW_HTTP=127.0.0.1:0)
    start_monitor
    expect "Hit F1 to see Main menu help"
    "$brelmsim" login "$tree" 2 "Bjørn" Dahl --speed 14400 || fail "brelmsim login failed"
    expect "$name entered the system at"
    eventually 20 row_has 21 "14400M $name" || fail "node 2's line does not show $name: $(row 21)"
    if ! on_screen -F "built without libmicrohttpd"; then
      port=$(screen | sed -n 's|.*Web mirror on http://127.0.0.1:\([0-9]*\)/.*|\1|p' | head -n1)
      [ -n "$port" ] || fail "no port in the mirror's start-up line"
      token=$(head -n1 "$tree/monitor/TW_HTTP.KEY")
      reply=$(http /status "Authorization: Bearer $token")
      grep -qF "\"user\": \"$name\"" <<<"$reply" || fail "$name is not in /status: $reply"
    fi
    if [ "$scenario" = codepage ]; then
      # Typed at User I, "bjørn dahl" finds the record; a letter the code
      # page lacks is refused with the bell and never reaches the prompt.
      "${tmx[@]}" set-option -g monitor-bell on \; set-option -g bell-action any >/dev/null
      "${tmx[@]}" new-window -d -t tw:1 'sleep 600'
      "${tmx[@]}" send-keys -t tw:0 F3 i
      eventually 20 row_has 24 "Show info for which user:" || fail "no User I prompt"
      "${tmx[@]}" send-keys -t tw:0 C-y
      "${tmx[@]}" send-keys -t tw:0 -l "bj€rn"
      eventually 20 row_is 24 "Show info for which user: BJRN" || fail "the euro sign reached the prompt: $(row 24)"
      bell=$("${tmx[@]}" display-message -p -t tw:0 '#{window_bell_flag}')
      [ "$bell" = 1 ] || fail "the refused letter rang no bell"
      "${tmx[@]}" send-keys -t tw:0 C-y
      "${tmx[@]}" send-keys -t tw:0 -l "bjørn dahl"
      eventually 20 row_is 24 "Show info for which user: BJØRN DAHL" || fail "the typed name is not on the prompt: $(row 24)"
      "${tmx[@]}" send-keys -t tw:0 Enter
      expect "Member of       :"
      on_screen -F "Invalid user name" && fail "bjørn dahl was not found"
      "${tmx[@]}" send-keys -t tw:0 PageUp
      expect_re "User name +:.+Bjørn Dahl"
      "${tmx[@]}" send-keys -t tw:0 End
      # CRUMBLER makes the board's bytes of a UTF-8 cookie text: 865, 866.
      printf 'Bj\303\270rn og \303\205se\n\320\237\321\200\320\270\320\262\320\265\321\202\n' >"$work/cookies.txt"
      (cd "$work" && TW_CODEPAGE=865 "$(dirname "$tarnwick")/CRUMBLER" cookies.txt >/dev/null) || fail "CRUMBLER failed"
      [ "$(dd if="$work/TW_COO" bs=1 skip=1 count=10 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 426a9b726e206f67208f ] ||
        fail "CRUMBLER under 865 wrote $(od -An -tx1 "$work/TW_COO" | head -2)"
      (cd "$work" && TW_CODEPAGE=866 "$(dirname "$tarnwick")/CRUMBLER" cookies.txt >/dev/null) || fail "CRUMBLER failed"
      [ "$(dd if="$work/TW_COO" bs=1 skip=74 count=6 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 8fe0a8a2a5e2 ] ||
        fail "CRUMBLER under 866 wrote $(od -An -tx1 "$work/TW_COO" | head -12)"
    fi
    quit_monitor
    ;;

  codepage_bad)
    # A value that is no code page is named with the accepted ones, by the
    # monitor and by CRUMBLER; both go on with 437.
    monitor_env=(-e TW_CODEPAGE=865x)
    start_monitor "" "TW_CODEPAGE=865x is no code page Tarnwick knows; it takes 437,"
    expect "Going on with 437."
    expect "Hit F1 to see Main menu help"
    "$brelmsim" login "$tree" 2 "Bjørn" Dahl --speed 14400 || fail "brelmsim login failed"
    expect "Bj¢rn Dahl entered the system at"
    printf 'Bj\303\270rn\n' >"$work/cookies.txt"
    err=$(cd "$work" && TW_CODEPAGE=865x "$(dirname "$tarnwick")/CRUMBLER" cookies.txt 2>&1 >/dev/null) || fail "CRUMBLER failed"
    grep -qF "CRUMBLER: TW_CODEPAGE=865x is no code page Tarnwick knows; it takes 437," <<<"$err" ||
      fail "CRUMBLER does not name the setting: $err"
    [ "$(dd if="$work/TW_COO" bs=1 skip=1 count=5 2>/dev/null)" = "Bj?rn" ] || fail "CRUMBLER did not go on with 437"
    quit_monitor
    ;;

  wrong_drive)
    # TW_DRIVE_C names a folder that does not exist: the file error is
    # followed by the file, the path it mapped to, the reason and the setting.
    missing=$work/no-such-drive
    "${tmx[@]}" new-session -d -s tw -x 80 -y 25 \
      -e "TW_DRIVE_C=$missing" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -c "$tree/monitor" \
      "'$tarnwick'; echo \$? > '$work/rc'; sleep 600" ||
      fail "tmux could not start"
    eventually 20 test -s "$work/rc" || fail "the monitor did not stop"
    [ "$(cat "$work/rc")" = 2 ] || fail "exit code $(cat "$work/rc"), not 2"
    expect "Error #2!  Error in file #18"
    # The line is longer than a row; the rows are read joined.
    eventually 20 joined_has "C:\\BBS\\BRELM.CFG, mapped to $missing/BBS/BRELM.CFG: No such file or directory" ||
      fail "the line below the error does not name the path and the reason"
    joined_has "check TW_DRIVE_C ($missing is not a folder)" || fail "the line below the error does not name TW_DRIVE_C"
    detail="C:\\BBS\\BRELM.CFG, mapped to $missing/BBS/BRELM.CFG: No such file or directory; check TW_DRIVE_C ($missing is not a folder)"
    grep -qF "  $detail" "$tree/monitor/TW_LOG.TXT" ||
      fail "TW_LOG.TXT lacks the line: $detail; it holds: $(cat "$tree/monitor/TW_LOG.TXT")"
    ;;

  clock_steps)
    # The October change under libfaketime (the time of day faked, the
    # monotonic clocks left alone, as a daylight-saving change or an NTP
    # step leaves them): a caller at 38400 bps logs in at 02:59 CEST, the
    # clock goes back to 02:00 CET during the call, then the system clock
    # itself (UTC) is set back two hours, and his timers, the hang warning
    # and the time used go on by real time.
    faketime_lib=
    for f in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 \
             /usr/local/lib/faketime/libfaketime.so.1; do
      [ -e "$f" ] && faketime_lib=$f && break
    done
    if [ -z "$faketime_lib" ] || [ ! -e /usr/share/zoneinfo/Europe/Oslo ]; then
      echo "libfaketime (Debian package faketime) or the zone Europe/Oslo is not installed: skipped"
      exit 77
    fi
    # 00:59:35 UTC is 02:59:35 CEST; 25 seconds later it is 02:00 CET.
    # The offset is read from a file at every look, so it can be stepped.
    offset=$(($(date -u -d '2026-10-25 00:59:35' +%s) - $(date +%s)))
    printf '%+d\n' "$offset" >"$work/faketime"
    monitor_env=(-e TZ=Europe/Oslo -e "LD_PRELOAD=$faketime_lib" -e "FAKETIME_TIMESTAMP_FILE=$work/faketime"
                 -e FAKETIME_DONT_FAKE_MONOTONIC=1 -e FAKETIME_NO_CACHE=1
                 -e "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
    # Every #SECS goes into a file: three of them come in each cycle of the
    # thirteen passes, so six after the step show that the hang check and
    # the panel's timer columns have run since.
    printf '%s\n' 1 1 SECS.TXT '#SECS' '%O"%B02"11%Q' >"$tree/monitor/SECS.TWS"
    start_monitor SECS.TWS
    expect "Hit F1 to see Main menu help"
    expect " 02:59 "
    login_at=$(date +%s)
    "$brelmsim" login "$tree" 2 Kari Holm --speed 38400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at 02:59, 38400M"
    expect_re "#2  38400M Kari Holm"
    two_cycles() { [ "$(wc -l <"$tree/monitor/SECS.TXT")" -ge $((secs + 6)) ]; }
    for step in "02:00|the daylight-saving change" "01:0|the system clock set back two hours"; do
      IFS='|' read -r shown what <<<"$step"
      [ "$shown" = 01:0 ] && printf '%+d\n' $((offset - 7200)) >"$work/faketime"
      expect " $shown" 40
      secs=$(wc -l <"$tree/monitor/SECS.TXT")
      eventually 60 two_cycles || fail "no two cycles of passes after $what"
      # LSC and LAC in minutes: the call is one or two minutes old by now.
      expect_re "38400M Kari Holm .* [0-2]     [0-2] *$"
      on_screen -F "[HANG WARNING]" && fail "a hang warning after $what"
    done
    "$brelmsim" logout "$tree" 2 || fail "brelmsim logout failed"
    call=$(($(date +%s) - login_at))
    expect "Kari Holm left the system at 01:0"
    used=$(screen | sed -nE 's/.*Time used: ([0-9]+):([0-9][0-9]).*/\1 \2/p' | tail -n 1)
    read -r mm ss <<<"$used"
    [ -n "$used" ] && ((10#$mm * 60 + 10#$ss <= call + 2 && 10#$mm * 60 + 10#$ss >= call - 15)) ||
      fail "time used ${mm:-?}:${ss:-?} for a call of ${call}s by real time"
    quit_monitor
    ;;

  fatal_unlocks)
    # A text for node 1 that its queue cannot take (the file size limit
    # ends the write part-way; the shell ignores SIGXFSZ as well): the
    # fatal error lets go of the queue before its stop runs, the stop's
    # own text for node 1 fails at once, and no torn record stays behind.
    q=$tree/drive_c/BBS/MSGQ/MSGQ1
    # ulimit -f counts KiB: 977 KiB hold 12992 records and 64 bytes more.
    head -c $((12992 * 77)) /dev/zero >"$q"
    printf '%s\n' 2 1 TW_MSG '' '#TERMINATE' '%O"&SENDMSG 1 Bye for now"11%Q' >"$tree/monitor/BYE.TWS"
    monitor_before="trap '' XFSZ; ulimit -f 977; "
    start_monitor BYE.TWS
    expect "Hit F1 to see Main menu help"
    inode=$(stat -c %i "$q")
    "$brelmsim" login "$tree" 1 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Error #2!  Error in file #3"
    began=$SECONDS
    # Nothing holds node 1's queue all through the stop: its 2 s pause,
    # #TERMINATE, the state files.
    while [ ! -s "$work/rc" ] && [ $((SECONDS - began)) -lt 30 ]; do
      if grep -q ":$inode " /proc/locks; then fail "node 1's queue is locked during the stop: $(grep ":$inode " /proc/locks)"; fi
      sleep 0.05
    done
    [ -s "$work/rc" ] || fail "the stop did not end within 30 s"
    [ $((SECONDS - began)) -le 10 ] || fail "the stop took $((SECONDS - began)) s"
    [ "$(cat "$work/rc")" = 2 ] || fail "exit code $(cat "$work/rc"), not 2"
    [ "$(stat -c %s "$q")" = $((12992 * 77)) ] || fail "MSGQ1 holds $(stat -c %s "$q") bytes, not whole records"
    joined_has "MSGQ1: File too large" || fail "the reason of the failed write is not shown"
    ;;

  full_disk)
    # The BBS and the monitor folder on a 2 MiB file system (or, where none
    # can be mounted, under a file size limit of 300 bytes). Full before
    # the first start: the start names the file it could not write and
    # why, and why TW_LOG.TXT could not take the lines. Full before Alt-X:
    # the stop names TW_LAS, TW_STA and TW_SAV, each with its reason, keeps
    # their old versions whole and ends with the error.
    if [ "$disk" = tmpfs ]; then
      reason="No space left on device"
      fill() { dd if=/dev/zero of="$tree/fill$1" bs=4k status=none 2>/dev/null || true; }
    else
      reason="File too large"
      prlimit --version >/dev/null 2>&1 || skip_without prlimit
    fi
    # The log up to the end of its page, so that a line more needs a new one.
    head -c 4096 /dev/zero | tr '\0' x >"$tree/monitor/TW_LOG.TXT"
    if [ "$disk" = tmpfs ]; then fill 1; else monitor_via="prlimit --fsize=300 "; fi
    start_monitor
    eventually 20 test -s "$work/rc" || fail "the monitor did not stop on the full disk"
    [ "$(cat "$work/rc")" = 2 ] || fail "exit code $(cat "$work/rc") at a start on a full disk, not 2"
    expect_re "Error #2!  Error in file #[0-9]+"
    joined_has "$tree/monitor/TW_" || fail "the own file that failed is not named"
    [ "$(screen | tr -d '\n ' | grep -o "${reason// /}" | wc -l)" -ge 2 ] || fail "the reasons are not: $reason"
    joined_has "TW_LOG.TXT, mapped to $tree/monitor/TW_LOG.TXT: $reason" || fail "the log's reason is not $reason"
    "${tmx[@]}" kill-session -t tw
    rm -f "$work/rc" "$tree/fill1"
    monitor_via=

    start_monitor
    expect "Hit F1 to see Main menu help"
    for f in TW_LAS TW_STA TW_SAV; do cp "$tree/monitor/$f" "$work/$f.old"; done
    if [ "$disk" = tmpfs ]; then fill 2; else prlimit --pid "$(pane_pid Tarnwick)" --fsize=300; fi
    "${tmx[@]}" send-keys -t tw M-x
    eventually 30 test -s "$work/rc" || fail "the monitor did not end after Alt-X"
    [ "$(cat "$work/rc")" = 2 ] || fail "exit code $(cat "$work/rc") after Alt-X on a full disk, not 2"
    for n in 10 8 19; do expect "Error #2!  Error in file #$n"; done
    for f in TW_LAS TW_STA TW_SAV; do
      joined_has "$f, mapped to $tree/monitor/$f: $reason" || fail "$f is not named with the reason $reason"
      cmp -s "$tree/monitor/$f" "$work/$f.old" || fail "$f is not its old version"
    done
    joined_has "TW_LOG.TXT, mapped to $tree/monitor/TW_LOG.TXT: $reason" || fail "the log's reason is not $reason"
    [ "$(stat -c %s "$tree/monitor/TW_LOG.TXT")" = 4096 ] || fail "TW_LOG.TXT holds a torn line"
    ;;

  signals)
    # Signals from outside, each to a monitor of its own. SIGINT and
    # SIGQUIT stop it in order (exit 0, the state files written, its node
    # record at status 5); SIGPIPE and SIGXFSZ are ignored; SIGUSR1,
    # SIGUSR2, SIGALRM and the last real-time signal end it, giving the
    # terminal back first. After each, the pane's terminal modes are those
    # from before the start, the alternate screen is left and the cursor
    # shown.
    monitor_before="stty -a >'$work/stty.before'; "
    monitor_after="stty -a >'$work/stty.after'; "
    for sig in INT QUIT USR1 USR2 ALRM RTMAX PIPE XFSZ; do
      rm -f "$work/rc" "$work/stty.after"
      start_monitor
      expect "Hit F1 to see Main menu help"
      touch -d @0 "$tree/monitor/TW_LAS" "$tree/monitor/TW_STA" "$tree/monitor/TW_SAV"
      pid=$(pane_pid Tarnwick)
      [ -n "$pid" ] || fail "the monitor is not running"
      kill -s "$sig" "$pid"
      case $sig in
        PIPE | XFSZ)
          # A signal is acted on before the program reads on, so Alt-X
          # reaches a monitor that lived through it, or finds it ended by
          # the signal (exit code 128+n).
          quit_monitor
          ;;
        INT | QUIT)
          eventually 20 test -s "$work/rc" || fail "the monitor did not end after SIG$sig"
          [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc") after SIG$sig, not 0"
          [ "$(own_status)" = 5 ] || fail "own node record has status $(own_status) after SIG$sig, not 5"
          for f in TW_LAS TW_STA TW_SAV; do
            [ "$(stat -c %Y "$tree/monitor/$f")" != 0 ] || fail "$f was not written after SIG$sig"
          done
          ;;
        *)
          eventually 20 test -s "$work/rc" || fail "the monitor did not end after SIG$sig"
          want=$((128 + $(kill -l "$sig")))
          [ "$(cat "$work/rc")" = "$want" ] || fail "exit code $(cat "$work/rc") after SIG$sig, not $want"
          ;;
      esac
      eventually 5 test -s "$work/stty.after" || fail "no terminal modes after SIG$sig"
      terminal_given_back "SIG$sig to Tarnwick"
      "${tmx[@]}" kill-session -t tw
    done

    # Stopped and continued under a job-control shell, which puts its own
    # modes back on the terminal meanwhile: the monitor takes raw mode again
    # at once, so Alt-X, which the line discipline would hold until Enter,
    # ends it.
    "${tmx[@]}" new-session -d -s tw -x 80 -y 25 -e "TW_DRIVE_C=$tree/drive_c" -e LANG=C.UTF-8 \
      -e LC_ALL=C.UTF-8 -e PS1='$ ' -c "$tree/monitor" "bash --norc --noprofile -i" || fail "tmux could not start bash"
    "${tmx[@]}" send-keys -t tw "'$tarnwick'" Enter
    expect "Hit F1 to see Main menu help"
    kill -TSTP "$(pane_pid Tarnwick)"
    expect "Stopped"
    "${tmx[@]}" send-keys -t tw fg Enter
    eventually 20 sh -c "! '${tmx[0]}' -L '$sock' capture-pane -p -t tw | grep -q Stopped" ||
      fail "the monitor did not draw its screen again after fg"
    "${tmx[@]}" send-keys -t tw M-x
    gone() { [ -z "$(pane_pid Tarnwick)" ]; }
    eventually 20 gone || fail "Alt-X did not reach the monitor after it was continued"
    [ "$(own_status)" = 5 ] || fail "own node record has status $(own_status) after Alt-X, not 5"
    ;;

  child_programs)
    # The script runs a pipeline at the start: its writer ends quietly when
    # the reader is done, and the monitor's keys act again at once after it.
    # F10 runs a program whose own child tidies up on SIGTERM; a SIGTERM to
    # the monitor meanwhile gives it its SIGTERM, kills what ignores it, and
    # the monitor stops in order, the terminal as it was.
    printf '%s\n' 0 2 '#STARTUP' '%D"COMSPEC""/C yes 2>YES.ERR | head -n 3 >PIPE.OUT"9%Q' \
      '#FKEY D' '%D"COMSPEC""/C sh TIDY.SH | cat"9%Q' >"$tree/monitor/CHILD.TWS"
    printf '%s\n' "trap 'echo TERM >GOT.TERM; exit 0' TERM" "(trap '' TERM; exec sleep 60) &" \
      'echo $! >SLEEPER' wait >"$tree/monitor/TIDY.SH"
    monitor_before="stty -a >'$work/stty.before'; "
    monitor_after="stty -a >'$work/stty.after'; "
    start_monitor CHILD.TWS
    expect "Hit F1 to see Main menu help"
    [ "$(cat "$tree/monitor/PIPE.OUT")" = "$(printf 'y\ny\ny')" ] || fail "the pipeline wrote: $(cat "$tree/monitor/PIPE.OUT")"
    [ -s "$tree/monitor/YES.ERR" ] && fail "the pipeline's writer was told of the closed pipe: $(cat "$tree/monitor/YES.ERR")"
    "${tmx[@]}" send-keys -t tw F2
    expect "Stats Menu (F2 = Help)"
    "${tmx[@]}" send-keys -t tw F10
    eventually 20 test -s "$tree/monitor/SLEEPER" || fail "F10 did not run the program"
    kill -TERM "$(pane_pid Tarnwick)"
    eventually 10 test -s "$work/rc" || fail "the monitor did not end after SIGTERM"
    [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc") after SIGTERM, not 0"
    [ -e "$tree/monitor/GOT.TERM" ] || fail "the program's child had no SIGTERM to tidy up on"
    # (Killed, it may stay a zombie a moment until its new parent reaps it.)
    ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
    eventually 5 ended "$(cat "$tree/monitor/SLEEPER")" || fail "the child that ignores SIGTERM outlived the stop"
    eventually 5 test -s "$work/stty.after" || fail "no terminal modes after the stop"
    terminal_given_back "the stop during a program"
    ;;

  signals_tools)
    # The same for the other programs in raw mode: TW_CFG and keyscan end
    # on SIGINT, SIGQUIT and SIGUSR1 and go on after SIGPIPE, and the
    # terminal is as it was before each start.
    [ -n "$twcfg" ] && [ -n "$keyscan" ] || fail "signals_tools needs the TW_CFG and keyscan binaries"
    for prog in TW_CFG keyscan; do
      for sig in INT QUIT USR1 PIPE; do
        rm -f "$work/rc" "$work/stty.before" "$work/stty.after"
        if [ "$prog" = TW_CFG ]; then
          cmd="'$twcfg' 'C:\\BBS\\BRELM.CFG'" first="Do you want to read this information now" last=C-c
        else
          cmd="'$keyscan'" first="Press any key to see the scan-code" last=Enter
        fi
        "${tmx[@]}" new-session -d -s tw -x 80 -y 25 \
          -e "TW_DRIVE_C=$tree/drive_c" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -c "$tree/monitor" \
          "stty -a >'$work/stty.before'; $cmd; echo \$? >'$work/rc'; stty -a >'$work/stty.after'; sleep 600" ||
          fail "tmux could not start $prog"
        expect "$first"
        pid=$(pane_pid "$prog")
        [ -n "$pid" ] || fail "$prog is not running"
        kill -s "$sig" "$pid"
        # The key that ends the program reaches it only if it lived through
        # the signal, which is acted on before it reads on.
        [ "$sig" = PIPE ] && "${tmx[@]}" send-keys -t tw "$last"
        eventually 20 test -s "$work/stty.after" || fail "$prog did not end after SIG$sig"
        if [ "$sig" = PIPE ]; then
          want=0
          [ "$prog" = TW_CFG ] && want=1  # Ctrl-C, as its --help says
          [ "$(cat "$work/rc")" = "$want" ] || fail "SIGPIPE ended $prog with $(cat "$work/rc"), not its own $want"
        fi
        terminal_given_back "SIG$sig to $prog"
        "${tmx[@]}" kill-session -t tw
      done
    done
    ;;

  trim_cut)
    # The daily cut of node 1's log (1300 lines, all read at the last stop,
    # 1000 kept), killed through strace (a SIGKILL) at each of its steps:
    # TW_$$$ renamed into place, the first block copied over the log's
    # start, the flush before the truncation, the truncation, the flush
    # after it, TW_SAV renamed into place with the log's place moved,
    # TW_$$$ removed, and once the cut is done (at the next log's removal).
    # Then a caller logs in and out on node 1 while the monitor is away,
    # and the next start finishes the cut, naming the log, and catches him
    # up: no log is "truncated", the log holds each kept line and his lines
    # once, his login is in the bulletin once and he is among the last
    # callers once.
    skip_without strace
    skip_without python3
    # (A path filter and injection work only without --seccomp-bpf. The
    # sanitizers' leak check does not run under ptrace.)
    monitor_env=(-e ASAN_OPTIONS=detect_leaks=0)
    log=$tree/drive_c/BBS/LOGS/callers1
    journal=$tree/monitor/TW_\$\$\$
    bulletin=$tree/drive_c/BBS/BULL/BULL10
    # TW_SAV, TW_LAS and the logs as a stop leaves them, for every round.
    start_monitor
    expect "Hit F1 to see Main menu help"
    quit_monitor
    "${tmx[@]}" kill-session -t tw
    mkdir "$work/orig"
    cp "$tree/monitor/TW_SAV" "$tree/monitor/TW_LAS" "$tree/drive_c/BBS/LOGS/"callers[124] "$work/orig/"
    tail -c $((1000 * 72)) "$work/orig/callers1" >"$work/log.kept"
    # Each step: the file, the call killed, which one of them, and whether
    # the next start finishes node 1's cut (once it is done nothing is
    # left). strace matches only the first path of a rename, so a file
    # renamed into place is caught at the flush of its folder that follows.
    # The monitor names TW_$$$ relative to its folder, and so must strace.
    folder=$tree/monitor
    for kill_at in "$folder fsync 1 yes" "$log pwrite64 1 yes" "$log fsync 1 yes" "$log ftruncate 1 yes" \
      "$log fsync 2 yes" "$folder fsync 2 yes" "TW_\$\$\$ unlink,unlinkat 1 yes" "TW_\$\$\$ unlink,unlinkat 2 no"; do
      read -r path call when finished <<<"$kill_at"
      step="$call $when of $(basename "$path")"
      cp "$work/orig/TW_SAV" "$work/orig/TW_LAS" "$tree/monitor/"
      cp "$work/orig/"callers[124] "$tree/drive_c/BBS/LOGS/"
      rm -f "$journal" "$bulletin" "$bulletin.GR" "$work/rc"
      set_trim_now 1000
      monitor_via="strace -f -o /dev/null -P '$path' -e trace=$call -e inject=$call:signal=SIGKILL:when=$when "
      start_monitor
      eventually 30 test -s "$work/rc" || fail "the cut was not killed at $step"
      [ "$(cat "$work/rc")" = 137 ] || fail "the monitor ended with $(cat "$work/rc"), not killed at $step"
      "${tmx[@]}" kill-session -t tw
      monitor_via=
      cp "$work/log.kept" "$work/log.want"
      away=$(stat -c %s "$log")
      "$brelmsim" login "$tree" 1 Kari Holm --speed 14400 >/dev/null || fail "brelmsim login failed"
      "$brelmsim" logout "$tree" 1 >/dev/null || fail "brelmsim logout failed"
      tail -c +$((away + 1)) "$log" >>"$work/log.want"
      set_log_lines 40000  # this start cuts nothing
      rm -f "$work/rc"
      # Its first lines may scroll away before they are looked for.
      start_monitor "" "Hit F1 to see Main menu help"
      [ "$finished" = yes ] && expect "Finished the interrupted trim of C:\\BBS\\LOGS\\callers1."
      on_screen -F "truncated" && fail "killed at $step, the start says a log was truncated"
      quit_monitor
      "${tmx[@]}" kill-session -t tw
      cmp -s "$log" "$work/log.want" ||
        fail "killed at $step, node 1's log holds $(($(stat -c %s "$log") / 72)) lines, not the newest 1000 and the caller's once"
      [ -e "$journal" ] && fail "killed at $step, TW_\$\$\$ is left"
      [ "$(grep -c "Kari Holm" "$bulletin" 2>/dev/null)" = 1 ] ||
        fail "killed at $step, the bulletin has the caller $(grep -c "Kari Holm" "$bulletin" 2>/dev/null) times, not once"
      [ "$(grep -a -o "Kari Holm" "$tree/monitor/TW_LAS" | wc -l)" = 1 ] ||
        fail "killed at $step, the last callers have the caller $(grep -a -o "Kari Holm" "$tree/monitor/TW_LAS" | wc -l) times, not once"
    done

    # The cut pauses 3 s at its truncation; meanwhile a host program asks
    # for the log read/write deny-write and appends a line. The log's
    # writes, flushes and truncation are traced: the kept part is flushed
    # before the truncation, which is flushed in turn.
    cp "$work/orig/TW_SAV" "$tree/monitor/"
    cp "$work/orig/"callers[124] "$tree/drive_c/BBS/LOGS/"
    rm -f "$journal" "$work/rc"
    set_trim_now 1000
    monitor_via="strace -f -o '$work/cut.trace' -P '$log' -e trace=pwrite64,fsync,ftruncate -e inject=ftruncate:delay_enter=3000000 "
    start_monitor
    eventually 30 test -e "$journal" || fail "the cut did not begin"
    python3 - "$log" <<'PY' || fail "the appender could not append"
import fcntl, os, struct, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
lock = struct.pack("hhqqi4x", fcntl.F_RDLCK, os.SEEK_SET, 0x100000000, 1, 0)
for _ in range(400):
    try:
        fcntl.fcntl(fd, 37, lock)  # F_OFD_SETLK: the share mode deny-write
        break
    except OSError:
        time.sleep(0.05)
else:
    sys.exit(1)
os.lseek(fd, 0, os.SEEK_END)
os.write(fd, b"12:00 appended while the log was cut".ljust(70) + b"\r\n")
PY
    quit_monitor
    { cat "$work/log.kept"; printf '%-70s\r\n' "12:00 appended while the log was cut"; } >"$work/log.want"
    cmp -s "$log" "$work/log.want" || fail "the line appended during the cut is lost or misplaced ($(($(stat -c %s "$log") / 72)) lines)"
    calls=$(grep -oE '(pwrite64|fsync|ftruncate)\(' "$work/cut.trace" | tr -d '(' | uniq | tr '\n' ' ')
    [ "$calls" = "pwrite64 fsync ftruncate fsync " ] ||
      fail "the cut's calls on the log are $calls, not the copy, a flush, the truncation and a flush"
    ;;

  dir_fsync)
    # Every file replaced whole (TW_LAS, TW_STA, TW_SAV, ...) is renamed
    # into place and then its folder is flushed, so that a power cut
    # brings back neither the old file nor none.
    skip_without strace
    skip_without python3
    monitor_env=(-e ASAN_OPTIONS=detect_leaks=0)
    monitor_via="strace -f --seccomp-bpf -y -o '$work/trace' -e trace=rename,renameat,renameat2,fsync "
    start_monitor
    expect "Hit F1 to see Main menu help"
    quit_monitor
    python3 - "$work/trace" "$tree/monitor" <<'PY' || fail "a rename is not followed by a flush of its folder"
import os, re, sys
renamed, waiting, missing = 0, None, []
for line in open(sys.argv[1]):
    m = re.search(r'rename(?:at2?)?\(.*"([^"]*)"(?:, \w+)?\) = 0', line)
    if m:
        if waiting: missing.append(waiting)
        renamed += 1
        waiting = os.path.realpath(os.path.join(sys.argv[2], os.path.dirname(m.group(1)) or "."))
        continue
    m = re.search(r'fsync\(\d+<([^>]*)>\) = 0', line)
    if m and waiting and m.group(1) == waiting:
        waiting = None
if waiting: missing.append(waiting)
print(f"{renamed} renames, {len(missing)} without a flush of their folder: {missing}")
sys.exit(0 if renamed >= 3 and not missing else 1)
PY
    ;;

  queue_held)
    # A node holds the monitor's queue while the monitor's pass waits for
    # it, marks node 2 online and writes the login notice under that hold:
    # the notice is judged by the status read once the queue is taken, so
    # the login is neither dropped nor taken for a plain connect.
    skip_without python3
    start_monitor
    expect "Hit F1 to see Main menu help"
    rm -f "$work/held" "$work/go"
    python3 - "$tree/drive_c/BBS/MSGQ/MSGQ$own" "$tree/drive_c/BBS/NODES.BRL" "$work" <<'PY' &
import fcntl, os, struct, sys, time
queue, nodes, work = sys.argv[1:4]
def take(fd):
    lock = struct.pack("hhqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0x100000000, 1, 0)
    for _ in range(2000):
        try:
            fcntl.fcntl(fd, 37, lock)  # F_OFD_SETLK: the share mode deny-all
            return
        except OSError:
            time.sleep(0.005)
    sys.exit(1)
q = os.open(queue, os.O_RDWR)
take(q)
open(os.path.join(work, "held"), "w").close()
while not os.path.exists(os.path.join(work, "go")):
    time.sleep(0.05)
# Node 2's record: online (1), the user's name, 14400 baud by modem.
n = os.open(nodes, os.O_RDWR)
take(n)
rec = bytearray(os.pread(n, 130, 130))
name = b"Kari Holm"
rec[0] = 1
rec[1:32] = bytes([len(name)]) + name.ljust(30, b"\0")
rec[63:65] = struct.pack("<H", 14400)
rec[68] = 1
os.pwrite(n, bytes(rec), 130)
os.close(n)
text = b"617\x03" + name
os.pwrite(q, struct.pack("<HBH", 2, 0, len(text)) + text.ljust(72, b"\0"), os.fstat(q).st_size)
os.close(q)
PY
    holder=$!
    eventually 20 test -e "$work/held" || fail "the holder did not take the queue"
    expect "MSGQ$own, another program holds it..."
    touch "$work/go"
    wait "$holder" || fail "the holder failed"
    expect "Kari Holm entered the system at"
    expect_re "#2  14400M Kari Holm +[A-Z ] Active"
    eventually 20 sh -c "'$brelmsim' received '$tree' 2 | grep -q 'kind 1 from $own: .*Tarnwick is on node #$own'" ||
      fail "no greeting in node 2's transcript: $("$brelmsim" received "$tree" 2)"
    quit_monitor
    ;;

  dos_append)
    # Node 1's user sends 500 node messages, one deny-all open of the
    # monitor's queue per record, while the monitor empties it: each is
    # handled once, in order (the script keeps every one it is given).
    printf '%s\n' '; every node message, in a file' 1 1 HANDLED.TXT '#NODEMSG' '%O"%B02"11%Q' >"$tree/monitor/KEEP.TWS"
    start_monitor KEEP.TWS
    expect "Hit F1 to see Main menu help"
    # Sounds off (Del): the tunes of 500 node messages would take a minute.
    "${tmx[@]}" send-keys -t tw DC
    "$brelmsim" login "$tree" 1 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    dos_program append 'BBS\MSGQ\MSGQ3'
    for ((i = 1; i <= 500; i++)); do printf 'DOS MSG %03d\r\n' "$i"; done >"$work/sent"
    handled() { [ "$(wc -l <"$tree/monitor/HANDLED.TXT")" -ge 500 ]; }
    eventually 60 handled || true
    cmp -s "$work/sent" "$tree/monitor/HANDLED.TXT" ||
      fail "the monitor handled $(wc -l <"$tree/monitor/HANDLED.TXT") messages, not the 500 sent, once each in order: $(diff "$work/sent" "$tree/monitor/HANDLED.TXT" | head -5)"
    quit_monitor
    ;;

  dos_read)
    # Node 2 reads and empties its own queue (one deny-all open per look)
    # while the monitor writes 200 texts to it: each arrives once, in order.
    printf '%s\n' '; 200 texts to a caller, then LAST' 2 3 TW_MSG 0 '#LOGIN' '%S"0"12%J"!SEND"' \
      '!SEND' '%U"%B12"+"1"12%O"&SENDMSG 2 Text %B12"11%G"%B12"<"200""!SEND"%J"!END"' \
      '!END' '%O"&SENDMSG 2 LAST"11%Q' >"$tree/monitor/SEND.TWS"
    start_monitor SEND.TWS
    expect "Hit F1 to see Main menu help"
    rm -f "$tree/drive_c/RECV.DAT"
    dos_program readq 'BBS\MSGQ\MSGQ2' &
    reader=$!
    eventually 60 test -e "$tree/drive_c/RECV.DAT" || fail "the DOS reader did not start"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    wait "$reader" || fail "the DOS reader failed"
    # The texts of the records taken (77 bytes: node, kind, length, 72 text).
    python3 - "$tree/drive_c/RECV.DAT" >"$work/got" <<'PY' || fail "RECV.DAT cannot be read"
import sys
b = open(sys.argv[1], "rb").read()
for at in range(0, len(b) - len(b) % 77, 77):
    n = b[at + 3] | b[at + 4] << 8
    print(b[at + 5:at + 5 + min(n, 72)].decode("cp437"))
PY
    for ((i = 1; i <= 200; i++)); do echo "Text $i"; done >"$work/want"
    grep '^Text ' "$work/got" | cmp -s - "$work/want" ||
      fail "node 2 took $(grep -c '^Text ' "$work/got") of the 200 texts, not each once in order: $(grep '^Text ' "$work/got" | diff - "$work/want" | head -5)"
    quit_monitor
    ;;

  dos_hold)
    # A node holds the node-status file deny-all for about four seconds: the
    # monitor shows its waiting line and goes on once the file is free.
    start_monitor
    expect "Hit F1 to see Main menu help"
    dos_program hold 'BBS\NODES.BRL' &
    holder=$!
    expect "Waiting for " 30
    expect "NODES.BRL, another program holds it..."
    wait "$holder" || fail "the DOS holder failed"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    quit_monitor
    ;;

  caller_patterns)
    # A caller's message that names other entries' events fires none of
    # them: not the sample's noon backup, not its SysOp-only INFO, not its
    # F10 key; its own PING entry still answers.
    start_monitor sample.scr
    expect "Sample script loaded, start words:"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    "$brelmsim" say "$tree" 2 "hi #TIME 12:00 #LOCAL INFO #FKEY D" || fail "brelmsim say failed"
    expect "hi #TIME 12:00 #LOCAL INFO #FKEY D"
    "$brelmsim" say "$tree" 2 "ping" || fail "brelmsim say failed"
    eventually 20 sh -c "'$brelmsim' received '$tree' 2 | grep -qF 'Pong! I am alive.'" ||
      fail "the sample's PING entry did not answer: $("$brelmsim" received "$tree" 2)"
    for text in "Noon: starting the backup" "Backup d" "Nobody is on node" "Node 3:" "Stats Menu" "F10 ignored"; do
      on_screen -F -- "$text" && fail "a caller's message ran another event's entry: $text"
    done
    quit_monitor
    ;;

  caller_arguments)
    # A caller's text stays inside the one argument where the script puts
    # it, for a program started directly; where bash would evaluate it as
    # arithmetic it must be a plain number, or the command is not run.
    monitor_env=(-e COMSPEC=/bin/bash)
    skip_without bash
    printf '%s\n' '; a program started directly, and bash arithmetic' 1 2 0 '#NODEMSG DIR' \
      "%D\"$(command -v touch)\"\"dir_%B02\"11%Q" '#NODEMSG SUM' \
      '%D"COMSPEC""/C echo $(( %N02 + 1 )) > sum.txt"11%C"sum rc %B11"%Q' >"$tree/monitor/ARGS.TWS"
    start_monitor ARGS.TWS
    expect "Hit F1 to see Main menu help"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    "$brelmsim" say "$tree" 2 "DIR y x.txt -f" || fail "brelmsim say failed"
    eventually 20 test -e "$tree/monitor/dir_DIR y x.txt -f" ||
      fail "no file dir_DIR y x.txt -f: $(ls "$tree/monitor")"
    for f in x.txt y -f dir_DIR; do [ -e "$tree/monitor/$f" ] && fail "the caller's text made a file $f of its own"; done
    "$brelmsim" say "$tree" 2 'SUM a[$(touch pwned)]' || fail "brelmsim say failed"
    expect "sum rc 13"
    [ -e "$tree/monitor/pwned" ] && fail "bash ran a caller's command in its arithmetic"
    [ -e "$tree/monitor/sum.txt" ] && fail "the refused command ran"
    "$brelmsim" say "$tree" 2 "SUM 41" || fail "brelmsim say failed"
    expect "sum rc 0"
    [ "$(cat "$tree/monitor/sum.txt")" = 42 ] || fail "sum.txt holds $(cat "$tree/monitor/sum.txt"), not 42"
    quit_monitor
    ;;

  shared_links)
    # Another local user who may write the BBS's folders puts links of
    # theirs to files of the SysOp's where the bulletin, a caller's
    # SEEK.OUT and node 1's log (which the trim cuts) belong: nothing is
    # written through them, a line names each with why, and the monitor
    # goes on. Only root can give a link to another user; elsewhere FIFOs
    # stand in for them (refused as no regular files).
    bbs=$tree/drive_c/BBS
    cp "$bbs/LOGS/callers1" "$work/victim.log"
    printf 'alias ls=ls\n' >"$work/victim.rc"
    printf 'ssh-ed25519 AAAA sysop\n' >"$work/victim.keys"
    cp "$work/victim.log" "$work/victim.log.orig"
    plant() {  # plant PATH VICTIM
      rm -f "$1"
      if [ "$(id -u)" = 0 ]; then
        ln -s "$2" "$1" && chown -h 65534:65534 "$1" || fail "cannot plant a link at $1"
      else
        mkfifo "$1" || fail "cannot make a FIFO at $1"
      fi
    }
    why="a link that another user owns, which the monitor does not follow"
    [ "$(id -u)" = 0 ] || why="Not a regular file"
    plant "$bbs/LOGS/callers1" "$work/victim.log"
    plant "$bbs/BULL/BULL10.GR" "$work/victim.rc"
    plant "$bbs/HOLD2/SEEK.OUT" "$work/victim.keys"
    refused() { grep -qF -- "$1 is not written: $why" "$tree/monitor/TW_LOG.TXT" 2>/dev/null; }
    set_trim_now 1000
    start_monitor
    expect "Hit F1 to see Main menu help"
    eventually 90 refused "$bbs/LOGS/callers1" || fail "no line names the log link"
    "$brelmsim" login "$tree" 2 Kari Holm --speed 14400 || fail "brelmsim login failed"
    expect "Kari Holm entered the system at"
    eventually 20 refused "$bbs/BULL/BULL10.GR" || fail "no line names the bulletin link"
    "$brelmsim" say "$tree" 2 "seek modem" || fail "brelmsim say failed"
    eventually 20 refused "$bbs/HOLD2/SEEK.OUT" || fail "no line names the SEEK.OUT link"
    eventually 20 sh -c "'$brelmsim' received '$tree' 2 | grep -qF 'the message search is not available now'" ||
      fail "the caller was not told: $("$brelmsim" received "$tree" 2)"
    joined_has "$bbs/HOLD2/SEEK.OUT is not written: $why" || fail "the screen does not name the SEEK.OUT link"
    "$brelmsim" login "$tree" 4 Ola Nordmann --speed 2400 || fail "brelmsim login failed"
    expect "Ola Nordmann entered the system at"
    cmp -s "$work/victim.log" "$work/victim.log.orig" || fail "the trim cut the file behind the log link"
    [ "$(cat "$work/victim.rc")" = "alias ls=ls" ] || fail "the bulletin went into the file behind its link"
    [ "$(cat "$work/victim.keys")" = "ssh-ed25519 AAAA sysop" ] || fail "SEEK.OUT replaced the file behind its link"
    grep -qF "Ola Nordmann" "$bbs/BULL/BULL10" || fail "the plain bulletin is not written on"
    quit_monitor
    ;;

  web_attacks)
    # Against the real monitor: eight silent connections from each of
    # 127.0.0.2 to .5, renewed as soon as they are cut, then eight that
    # send wrong tokens as fast as they can; a correct request from
    # 127.0.0.1 is answered all the while. Two Content-Length or two Host
    # headers are a 400.
    skip_without python3
    monitor_env=(-e TW_HTTP=127.0.0.1:0)
    start_monitor
    expect_re "Web mirror (on http://127.0.0.1:|not started)"
    if on_screen -F "built without libmicrohttpd"; then
      echo "libmicrohttpd is not installed (Debian libmicrohttpd-dev): the web mirror was not built: skipped"
      quit_monitor
      exit 77
    fi
    port=$(screen | sed -n 's|.*Web mirror on http://127.0.0.1:\([0-9]*\)/.*|\1|p' | head -n1)
    [ -n "$port" ] || fail "no port in the mirror's start-up line"
    token=$(head -n1 "$tree/monitor/TW_HTTP.KEY")
    python3 - "$port" "$token" >"$work/attacks.log" 2>&1 <<'PY' || fail "$(cat "$work/attacks.log")"
import multiprocessing, socket, sys, time

port, token = int(sys.argv[1]), sys.argv[2]
host = "Host: 127.0.0.1:%d\r\n" % port
right = ("GET /status HTTP/1.1\r\n" + host + "Authorization: Bearer " + token + "\r\nConnection: close\r\n\r\n").encode()
wrong = ("GET /status HTTP/1.1\r\n" + host + "Authorization: Bearer " + "a" * 64 + "\r\n\r\n").encode()

def connect(source=None):
    s = socket.socket()
    s.settimeout(5)
    if source:
        s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s

def exchange(request):
    s = connect()
    s.sendall(request)
    reply = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        reply += chunk
    s.close()
    return reply[9:12].decode(errors="replace")

def silent(end, source):
    conns = []
    while time.monotonic() < end:
        for s in list(conns):
            try:
                s.setblocking(False)
                if s.recv(1, socket.MSG_PEEK) != b"":
                    continue
            except BlockingIOError:
                continue
            except OSError:
                pass
            s.close()
            conns.remove(s)
        while len(conns) < 8:
            try:
                conns.append(connect(source))
            except OSError:
                break
        time.sleep(0.005)

def tokens(end, seen):
    s, got = None, set()
    while time.monotonic() < end:
        try:
            if s is None:
                s = connect()
            s.sendall(wrong)
            reply = s.recv(4096)
            if not reply:
                raise OSError
            got.add(reply[9:12].decode())
            if b"Connection: close" in reply:
                s.close()
                s = None
        except OSError:
            if s is not None:
                s.close()
            s = None
    seen.put(sorted(got))

failed = 0
for name in ("silent", "tokens"):
    end = time.monotonic() + 6
    seen = multiprocessing.Queue()
    if name == "silent":
        procs = [multiprocessing.Process(target=silent, args=(end, "127.0.0.%d" % k)) for k in range(2, 6)]
    else:
        procs = [multiprocessing.Process(target=tokens, args=(end, seen)) for _ in range(8)]
    for p in procs:
        p.start()
    time.sleep(0.5)
    answers = []
    while time.monotonic() < end - 0.5:
        answers.append(exchange(right))
        time.sleep(0.2)
    for p in procs:
        p.join()
    print(name, "correct requests:", " ".join(answers))
    if not answers or any(a != "200" for a in answers):
        failed = 1
    if name == "tokens":
        got = set()
        for _ in procs:
            got.update(seen.get())
        print("the flood got", sorted(got))
        if "429" not in got:
            failed = 1
for extra in ("Content-Length: 0\r\nContent-Length: 5\r\n", "Host: evil.example\r\n"):
    code = exchange(("GET /status HTTP/1.1\r\n" + host + "Authorization: Bearer " + token + "\r\n" + extra +
                     "Connection: close\r\n\r\n").encode())
    print(repr(extra), code)
    failed |= code != "400"
sys.exit(failed)
PY
    expect "Hit F1 to see Main menu help"
    quit_monitor
    ;;

  service | service_error)
    # The service's start script, installed as the package lays it out, run
    # with the settings of an environment file only, as systemd runs it;
    # its tmux socket a path of its own, as the unit gives it.
    inst=$work/inst
    mkdir -p "$inst/bin" "$inst/libexec/tarnwick"
    ln -s "$tarnwick" "$inst/bin/Tarnwick"
    cp "$here/../../packaging/tarnwick-service" "$inst/libexec/tarnwick/" || fail "no tarnwick-service"
    console=$work/console
    drive=$tree/drive_c
    [ "$scenario" = service_error ] && drive=$work/no-such-drive
    service() {
      (cd / && env -i PATH="$PATH" HOME="$HOME" TW_FOLDER="$tree/monitor" TW_DRIVE_C="$drive" TW_SOUND=off \
        LANG=C.UTF-8 TW_TMUX_SOCKET="$console" "$inst/libexec/tarnwick/tarnwick-service" "$1")
    }
    (service start >"$work/start.out" 2>"$work/start.err"; echo $? >"$work/start.rc") &
    if [ "$scenario" = service_error ]; then
      # A wrong drive: the start ends with the monitor's 2, and its stderr
      # (the journal's) says what the monitor said: the error and the line
      # below it, whole.
      eventually 30 test -s "$work/start.rc" || fail "the start did not end"
      [ "$(cat "$work/start.rc")" = 2 ] || fail "the start ended with $(cat "$work/start.rc"), not 2"
      err=$(cat "$work/start.err")
      grep -qxF "Error #2!  Error in file #18" <<<"$err" || fail "the start's stderr lacks the error: $err"
      grep -qxF "C:\\BBS\\BRELM.CFG, mapped to $drive/BBS/BRELM.CFG: No such file or directory; check TW_DRIVE_C ($drive is not a folder)" <<<"$err" ||
        fail "the start's stderr lacks the line below the error, whole: $err"
      [ "$(wc -l <<<"$err")" = 2 ] || fail "the start's stderr holds more than the error's lines: $err"
      tmux -S "$console" has-session 2>/dev/null && fail "the failed start left its tmux session"
    else
      eventually 20 tmux -S "$console" has-session -t tarnwick || fail "the start made no tmux session: $(cat "$work/start.err")"
      [ "$(tmux -S "$console" display-message -p -t tarnwick '#{window_name}')" = Tarnwick ] ||
        fail "the service's window is called $(tmux -S "$console" display-message -p -t tarnwick '#{window_name}')"
      # The SysOp takes the console from a terminal of 80x24, the size of
      # a new xterm or ssh session: the whole console, no notice.
      "${tmx[@]}" new-session -d -s tw -x 80 -y 24 "env -u TMUX tmux -S '$console' attach -t tarnwick" \; \
        set-option -g status off >/dev/null || fail "tmux could not start"
      expect "Hit F1 to see Main menu help"
      on_screen -F "Tarnwick needs at least" && fail "80x24 shows the notice instead of the console"
      # The console's 80x24 form: the panel heading on row 19, the clock
      # line on row 23, the prompt row last.
      eventually 20 row_has 19 "At  #  Speed  Name" || fail "80x24: the panel heading is not on row 19"
      row_has 23 "Main Menu (F1 = Help)" || fail "80x24: the clock line is not on row 23: $(row 23)"
      # A larger terminal: the console's 80x25 form at its top left.
      "${tmx[@]}" resize-window -t tw -x 100 -y 30
      eventually 20 row_has 20 "At  #  Speed  Name" || fail "100x30: the panel heading is not on row 20"
      row_has 24 "Main Menu (F1 = Help)" || fail "100x30: the clock line is not on row 24: $(row 24)"
      # Detaching leaves it running; the stop is the monitor's own.
      "${tmx[@]}" send-keys -t tw C-b d
      eventually 20 test -z "$(tmux -S "$console" list-clients 2>&1)" || fail "Ctrl-B D did not detach"
      tmux -S "$console" has-session -t tarnwick || fail "detaching ended the service's session"
      service stop || fail "the stop failed"
      eventually 30 test -s "$work/start.rc" || fail "the start did not end after the stop"
      [ "$(cat "$work/start.rc")" = 0 ] || fail "the start ended with $(cat "$work/start.rc"): $(cat "$work/start.err")"
      [ "$(own_status)" = 5 ] || fail "the stop was not the monitor's orderly one"
      [ -s "$work/start.err" ] && fail "a stop in order left words on stderr: $(cat "$work/start.err")"
    fi
    ;;

  *)
    echo "unknown scenario $scenario"
    exit 2
    ;;
esac
echo "PASS ($scenario)"
