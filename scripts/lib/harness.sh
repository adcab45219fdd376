# shellcheck shell=bash disable=SC2034 # the suites read what is set here
# What every test suite among the scripts shares (sourced, never run): the pass and failure
# counts, checks, waits, the processes started and their stop at the end, private X servers,
# the demo back office and what it logs, and a first drawing seen on the screen.
#
#   source "$(dirname "$0")/lib/harness.sh"
#   harness_begin NAME DIR  # $out = DIR afresh, the exit trap that stops what was started
#   ...checks...
#   harness_end [NOTE]      # prints "NAME: P passed, F failed[; NOTE]"; exits 1 on any failure
#
# Every helper that waits takes its limit in seconds and returns non-zero when the limit
# passes; a suite counts that as a failure, never as a pass.

harness_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

pids=()
failures=0
passes=0
xvfb_pid=
office_pid=
office_log=
# How often wait_for looks again; under wine, where every look starts a program, less often.
harness_poll=0.1

# stop_started: every process a suite started (in $pids) is sent SIGTERM. A suite with more to
# undo sets its own exit trap and calls this from it.
stop_started() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }

# harness_begin NAME DIR: the suite's name for its last line, and $out = DIR, emptied.
harness_begin() {
  harness_name=$1
  out=$2
  rm -rf "$out"
  mkdir -p "$out"
  trap stop_started EXIT
}

# shellcheck disable=SC2120 # the note is for the suites that have one
harness_end() {
  echo "$harness_name: $passes passed, $failures failed${1:+; $1}"
  ((failures == 0))
}

check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then
    echo "  ok   $1"
    passes=$((passes + 1))
  else
    echo "  FAIL $1"
    failures=$((failures + 1))
  fi
}
wait_for() { # wait_for SECONDS COMMAND...
  local until=$((SECONDS + $1))
  while ! "${@:2}"; do
    ((SECONDS < until)) || return 1
    sleep "$harness_poll"
  done
}
not() { ! "$@"; }
# absent FILE PATTERN: FILE exists and PATTERN (fixed text) is nowhere in it. A missing file is
# a failure, not a pass.
absent() { [[ -f "$1" ]] && ! grep -qF -- "$2" "$1"; }
free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# start_xvfb NAME SIZE: a private X server (-displayfd picks a free display number), exported
# as DISPLAY; its pid in $xvfb_pid. Its number and log are $out/NAME.display, NAME.xvfb.log.
start_xvfb() {
  Xvfb -displayfd 6 -screen 0 "${2}x24" -nolisten tcp 6>"$out/$1.display" 2>"$out/$1.xvfb.log" &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  wait_for 20 test -s "$out/$1.display" || { echo "$harness_name: Xvfb did not start" >&2; return 1; }
  DISPLAY=":$(cat "$out/$1.display")"
  export DISPLAY
}
stop_xvfb() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }

# start_office NAME PORT OPTIONS...: the demo back office ($backoffice) on PORT (0: a free one),
# its request log in $office_log ($out/backoffice-NAME.log), its address in $server (and
# $office_port), its pid in $office_pid; PRICE_CHECKER_SIGN_IN_URL points at it.
start_office() {
  office_log="$out/backoffice-$1.log"
  # shellcheck disable=SC2154 # each suite names its build's back office
  "$backoffice" --port "$2" "${@:3}" >"$office_log" 2>&1 &
  office_pid=$!
  pids+=("$office_pid")
  wait_for 20 grep -qs '^listening on ' "$office_log" ||
    { echo "$harness_name: the back office did not start" >&2; return 1; }
  server=$(sed -n 's/^listening on \(http[^ ]*\).*/\1/p' "$office_log" | head -n 1)
  office_port=$(sed -n 's|^listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$office_log" | head -n 1)
  export PRICE_CHECKER_SIGN_IN_URL="${server%/}"
}
stop_office() { kill "$office_pid" 2>/dev/null || true; wait "$office_pid" 2>/dev/null || true; }
# office_saw TEXT: how many lines of the back office's log hold TEXT (a pattern).
office_saw() { grep -c -- "$1" "$office_log" 2>/dev/null || true; }
office_saw_at_least() { (($(office_saw "$2") >= $1)); }

# grab_to FILE: a picture of the whole X screen.
grab_to() { import -window root "$1" 2>/dev/null; }
# drawn: the screen shows something more than a blank window (more than 16 colours).
drawn() { grab_to "$out/drawn.png" && (($(convert "$out/drawn.png" -format %k info:) > 16)); }
