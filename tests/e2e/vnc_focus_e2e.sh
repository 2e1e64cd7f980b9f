#!/usr/bin/env bash
# Brevo served over VNC as run.sh serves it on a machine without a display, started as a service
# would start it (no HOME, nothing but PATH) from a folder of the user's: Brevo works in that
# folder and still reads its settings and runs the stand-in from its program directory; its
# main and add-profile windows stand where their form data place them, without a frame. Complete is clicked and its
# session's terminal window shows; a click on Brevo gives Brevo the keyboard, a click on the
# terminal window gives the terminal the keyboard, and Space pressed there ends the session
# ("-Press any key for Exit-") without pressing Brevo's Complete again. "Close Brevo" then ends
# Brevo, and with it everything of the served display: the port is free.
# Usage: vnc_focus_e2e.sh SOURCE_DIR PROGRAM_DIR INI_STORE
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/vnc_lib.sh"

work=$(mktemp -d)
prog=$work/prog
mark=$work
run=
trap '[ -n "$run" ] && kill -KILL "$run" 2>/dev/null; end_marked "$mark"; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  echo "--- run.sh:"
  cat "$work/run.log"
  exit 1
}
port=$(free_port) || fail "no free port"
brevo_program_dir "$2" "$3" || fail "the program directory could not be set up"
mkdir "$work/start"

start_brevo "$work/start"
brevo=$(xdotool getwindowpid "$main")
[ "$(readlink "/proc/$brevo/cwd")" = "$work/start" ] ||
  fail "Brevo works in $(readlink "/proc/$brevo/cwd"), not in the folder run.sh was started from"
# Each window where its form data place it, on the 1280 x 1024 screen: its top-left corner at
# Left, 1024 - Bottom - the frame's height, its client area as the form data size it.
at_place() { # window name x y width height
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$1" | grep -v '^WINDOW=' | tr '\n' ' ')
  [ "$geometry" = "X=$3 Y=$4 WIDTH=$5 HEIGHT=$6 SCREEN=0 " ] ||
    fail "$2 is not at $3, $4 with $5 x $6: $geometry"
}
# Left 262, Bottom 230, a frame of 650 x 292 around a client area of 642 x 260.
at_place "$main" "Brevo's window" 262 502 642 260
# Create (in the Profile group: Left 16, Bottom 16 of the group at 0, 64, 321 x 100) opens the
# add-profile window: Left 342, Bottom 314, a frame of 378 x 183 around 370 x 151. Its "Shit,
# Close !" (256, 0, 116 x 30) closes it.
click "$main" 50 165
add=$(timeout 30 xdotool search --sync --onlyvisible --name '^Add new Backup Profile$' | head -n1)
[ -n "$add" ] || fail "no add-profile window"
at_place "$add" "The add-profile window" 342 527 370 151
click "$add" 314 136
add_closed() { ! xdotool search --onlyvisible --name '^Add new Backup Profile$' >/dev/null; }
wait_for add_closed || fail "the add-profile window stayed open"

# Complete (in the BackUp group at 0, 176, 321 x 81: Left 16, Bottom 16, 81 x 30); the session
# backs up, then waits for a key.
click "$main" 56 53
terminal=$(timeout 30 xdotool search --sync --onlyvisible --name "^$prog/vndl-cmd\$" | head -n1)
[ -n "$terminal" ] || fail "no session terminal window"
wait_for transfers_ended 1 || fail "the backup did not end"
[ -f "$work/backup/MemoDB.pdb" ] ||
  fail "the profile of the program directory's VNDL.INI was not backed up"

# A click on Brevo between its two columns (no control there) gives it the keyboard; a click in
# the terminal window gives it to the terminal; Space there ends the session.
focused() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
click "$main" 328 130
wait_for focused "$main" || fail "a click on Brevo did not give it the keyboard"
click "$terminal" 100 60
wait_for focused "$terminal" || fail "a click on the session's window did not give it the keyboard"
xdotool key space
wait_for terminals_shown 0 ||
  fail "Space pressed in the session's window did not end the session"
[ "$(wc -l <"$work/starts")" -eq 1 ] || fail "Space started another transfer"

close_brevo
ended_with 0
[ "$(wc -l <"$work/starts")" -eq 1 ] || fail "another transfer was started"
echo "ok"
