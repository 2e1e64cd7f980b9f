#!/usr/bin/env bash
# The real brevo under Xvfb in a program directory of its own, with the real vndl-cmd and the
# stand-in pilot-xfer on a simulated handheld at COM3. A profile whose directory holds a blank is
# created in the add-profile window; Complete backs the handheld's databases up into it; a
# database removed from the handheld comes back with Restore; Close Brevo stores the profile as
# the default, and the next start has it chosen (View opens the view window on it). Update pressed
# while the Complete of that start still holds the port starts a second session, which the busy
# port refuses without changing anything.
# Usage: brevo_e2e.sh PROGRAM_DIR INI_STORE INI_DUMP
set -euo pipefail
program_dir=$1
ini_store=$2
ini_dump=$3

if [ -z "${BREVO_E2E_INNER:-}" ]; then
  export BREVO_E2E_INNER=1
  export QT_QPA_PLATFORM=xcb # the tests' default is offscreen; here the windows are real
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

. "$(dirname "$0")/screen_lib.sh"

fail() {
  echo "FAIL: $*"
  [ -f "$work/session.log" ] && { echo "--- brevo and its sessions:"; cat "$work/session.log"; }
  exit 1
}

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Waits until the command succeeds (at most about 15 s).
wait_for() {
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

start_brevo() {
  (cd / && COMSPEC="$work/vndl-cmd" VNDL_TERMINAL=none "$work/brevo" </dev/null >>"$work/session.log" 2>&1) &
  pid=$!
  main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brevo$' | head -n1)
  [ -n "$main" ] || fail "no Brevo window"
  wait_painted "$main" || fail "the Brevo window was never painted"
}

# Clicks at x y of a window's client area, as a user does.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

end_brevo() {
  # Close Brevo: Left 0, Bottom 32, 321 x 30 in the client area of 642 x 260.
  click "$main" 160 213
  local status=0
  timeout 30 tail --pid="$pid" -f /dev/null || fail "brevo did not end"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "brevo ended with $status"
}

# The program directory: the programs are copies, since each finds its directory through
# /proc/self/exe.
for program in brevo vndl-cmd pilot-xfer; do cp "$program_dir/$program" "$work/"; done
"$ini_store" "$work/VNDL.INI" General COMPORT COM3 General COMSPEED 57600 \
  BackUp PauseAfterTransfer 0

# The handheld on COM3 comes into being with its first install.
mkdir "$work/files"
printf 'memo database' >"$work/files/MemoDB.pdb"
printf 'todo database' >"$work/files/ToDoDB.pdb"
printf 'an application' >"$work/files/Hello.prc"
(cd "$work" && ./pilot-xfer COM3 -i files/MemoDB.pdb files/ToDoDB.pdb files/Hello.prc) \
  >>"$work/session.log" 2>&1 || fail "the handheld could not be set up"
databases="$work/handheld/COM3/databases"
[ -f "$databases/MemoDB.pdb" ] || fail "no simulated handheld"
backup="$work/backup dir"

start_brevo

# Create (in the Profile group: Left 16, Bottom 16 of the group at 0, 64, 321 x 100).
click "$main" 50 165
add=$(timeout 30 xdotool search --sync --onlyvisible --name '^Add new Backup Profile$' | head -n1)
[ -n "$add" ] || fail "no add-profile window"
wait_painted "$add" || fail "the add-profile window was never painted"
# The name field (64, 121, 305 x 26) and the path field (0, 41, 369 x 22) of 370 x 151.
click "$add" 216 17
xdotool type --delay 20 "Daily"
click "$add" 184 99
xdotool type --delay 20 "$backup"
click "$add" 50 136 # Create
wait_for bash -c "! xdotool search --onlyvisible --name '^Add new Backup Profile$' >/dev/null" ||
  fail "the add-profile window stayed open"
stored=$("$ini_dump" "$work/VNDL.INI" BackUpProfile)
[ "$stored" = "BackUpProfile/Daily=$backup" ] || fail "profile not stored: $stored"

# Complete (in the BackUp group at 0, 176, 321 x 81: Left 16, Bottom 16, 81 x 30).
click "$main" 56 53
wait_for test -f "$backup/Hello.prc" -a -f "$backup/MemoDB.pdb" -a -f "$backup/ToDoDB.pdb" ||
  fail "Complete did not back the databases up"
batch=$(tr -d '\r' <"$work/\$tmpbrv\$.cmd")
grep -qxF "pilot-xfer.exe COM3 -b \"$backup\"" <<<"$batch" || fail "no tool line in: $batch"
grep -qxF "CD $work" <<<"$batch" || fail "no CD line in: $batch"
cmp -s "$backup/MemoDB.pdb" "$work/files/MemoDB.pdb" || fail "the backup differs"

# A database lost on the handheld comes back with Restore (in the Restore group at 336, 32,
# 305 x 225: Left 176, Bottom 176, 113 x 30).
rm "$databases/MemoDB.pdb"
# The first session has ended, and with it its hold on the port: Brevo (the child of the
# subshell that started it) has no child left but one it has not yet reaped.
brevo_pid=$(pgrep -x -P "$pid" brevo || echo "$pid")
wait_for bash -c "! ps -o stat= --ppid $brevo_pid | grep -qv '^Z'" ||
  fail "the first session did not end"
click "$main" 568 37
wait_for test -f "$databases/MemoDB.pdb" || fail "Restore did not bring MemoDB.pdb back"
cmp -s "$databases/MemoDB.pdb" "$work/files/MemoDB.pdb" || fail "the restored database differs"
grep -qxF "pilot-xfer.exe COM3 -r \"$backup\"" <<<"$(tr -d '\r' <"$work/\$tmpbrv\$.cmd")" ||
  fail "no restore line"

end_brevo
default=$("$ini_dump" "$work/VNDL.INI" BackUp | grep DefaultProfile || true)
[ "$default" = "BackUp/DefaultProfile=Daily" ] || fail "default profile not stored: $default"

# The next start has "Daily" chosen: View (Left 240, Bottom 16, 65 x 30) opens the view window.
start_brevo
click "$main" 272 165
view=$(timeout 15 xdotool search --sync --onlyvisible --name '^View Profile$' | head -n1)
[ -n "$view" ] || fail "View did not open the view window: nothing chosen after the restart"

# Complete again, with the simulated user slow to press HotSync, so that its tool holds the port;
# Update (Left 112, Bottom 16, 81 x 30 in the BackUp group) once that tool is waiting.
echo "hotsync-delay=3" >>"$work/handheld/COM3/device.ini"
printf 'a new memo' >"$work/files/MemoDB.pdb"
(cd "$work" && ./pilot-xfer COM3 -i files/MemoDB.pdb) >>"$work/session.log" 2>&1
rm "$backup/ToDoDB.pdb"
before=$(cd "$backup" && ls -l --time-style=+%s.%N)
waiting=$(grep -c 'Waiting for connection on COM3' "$work/session.log")
click "$main" 56 53
wait_for bash -c "[ \$(grep -c 'Waiting for connection on COM3' '$work/session.log') -gt $waiting ]" ||
  fail "the second Complete did not start"
click "$main" 152 53
wait_for grep -q 'COM3 is in use by another transfer' "$work/session.log" ||
  fail "the busy port did not refuse the Update"
[ "$(cd "$backup" && ls -l --time-style=+%s.%N)" = "$before" ] ||
  fail "the refused Update changed the backup directory"
grep -qxF "pilot-xfer.exe COM3 -u \"$backup\"" <<<"$(tr -d '\r' <"$work/\$tmpbrv\$.cmd")" ||
  fail "no update line"
# The Complete that holds the port goes on with its own file and ends its backup.
wait_for test -f "$backup/ToDoDB.pdb" || fail "the Complete holding the port did not finish"
wait_for cmp -s "$backup/MemoDB.pdb" "$work/files/MemoDB.pdb" || fail "the new memo was not backed up"
end_brevo
echo "ok"
