#!/usr/bin/env bash
# However Brevo served over VNC ends, everything of the served display ends with it within a few
# seconds and the port is free: "Close Brevo" with two sessions still waiting for a key, and
# run.sh ended by a signal (TERM, HUP as when the SSH connection drops, KILL) with a session open.
# Usage: vnc_end_e2e.sh SOURCE_DIR PROGRAM_DIR INI_STORE
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/vnc_lib.sh"

work=$(mktemp -d)
prog=$work/prog
mark=$work
run=
trap '[ -n "$run" ] && kill -KILL "$run" 2>/dev/null; end_marked "$mark"; rm -rf "$work"' EXIT
fail() {
  echo "FAIL ($way): $*"
  echo "--- run.sh:"
  cat "$work/run.log"
  exit 1
}
way=setup
port=$(free_port) || fail "no free port"
brevo_program_dir "$2" "$3" || fail "the program directory could not be set up"

# Complete (in the BackUp group at 0, 176, 321 x 81: Left 16, Bottom 16, 81 x 30), n times: each
# session backs up and then waits for a key, its window open.
open_sessions() { # n
  local n
  for n in $(seq "$1"); do
    click "$main" 56 53
    wait_for terminals_shown "$n" || fail "session $n did not show"
    wait_for transfers_ended "$n" ||
      fail "the backup of session $n did not end"
  done
}

# way: sessions left open, how it is ended, run.sh's status.
while read -r way sessions status; do
  rm -f "$work/starts" "$work/ends"
  start_brevo "$work"
  open_sessions "$sessions"
  case "$way" in
    close) close_brevo ;;
    *) kill -s "$way" "$run" ;;
  esac
  ended_with "$status"
done <<'TABLE'
close 2 0
TERM 1 143
HUP 1 129
KILL 1 137
TABLE
echo "ok"
