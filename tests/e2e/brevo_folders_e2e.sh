#!/usr/bin/env bash
# The real brevo under Xvfb, started in a folder of its own outside its program directory, with
# the real vndl-cmd and the stand-in pilot-xfer on a simulated handheld at COM3. In the
# add-profile window a profile "a\b" is refused (a folder "a/b" beside it is the decoy that the
# tool would have taken for it), and a profile "." is stored as the start folder's full path
# ("<start>/."). Syncronize then syncs the start folder itself: the program directory, its programs, its settings
# and the handheld stay as they were, and so does the decoy.
# Usage: brevo_folders_e2e.sh PROGRAM_DIR INI_STORE INI_DUMP
set -euo pipefail
export LC_ALL=C
program_dir=$1
ini_store=$2
ini_dump=$3

if [ -z "${BREVO_E2E_INNER:-}" ]; then
  export BREVO_E2E_INNER=1
  export QT_QPA_PLATFORM=xcb # the tests' default is offscreen; here the windows are real
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
prog="$work/prog"
start="$work/start"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/session.log" ] && { echo "--- brevo and its sessions:"; cat "$work/session.log"; }
  exit 1
}

# Waits until the command succeeds (at most about 30 s).
wait_for() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Every file below the folder with its checksum.
snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum); }

# Clicks at x y of a window's client area, as a user does.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The program directory, with its settings and a handheld on COM3 holding two databases.
mkdir -p "$prog" "$start/a/b" "$work/files"
for program in brevo vndl-cmd pilot-xfer; do cp "$program_dir/$program" "$prog/"; done
"$ini_store" "$prog/VNDL.INI" General COMPORT COM3 General COMSPEED 57600 \
  BackUp PauseAfterTransfer 0
printf 'memo database' >"$work/files/MemoDB.pdb"
printf 'an application' >"$work/files/Hello.prc"
(cd "$prog" && ./pilot-xfer COM3 -i ../files/MemoDB.pdb ../files/Hello.prc) \
  >>"$work/session.log" 2>&1 || fail "the handheld could not be set up"
printf 'not on the handheld' >"$start/a/b/victim.pdb"
programs_before=$(cd "$prog" && sha256sum brevo vndl-cmd pilot-xfer)
handheld_before=$(snapshot "$prog/handheld")
decoy_before=$(snapshot "$start/a")

(cd "$start" && COMSPEC="$prog/vndl-cmd" VNDL_TERMINAL=none "$prog/brevo" </dev/null \
  >>"$work/session.log" 2>&1) &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brevo$' | head -n1)
[ -n "$main" ] || fail "no Brevo window"

# Create (in the Profile group: Left 16, Bottom 16 of the group at 0, 64, 321 x 100).
click "$main" 50 165
add=$(timeout 30 xdotool search --sync --onlyvisible --name '^Add new Backup Profile$' | head -n1)
[ -n "$add" ] || fail "no add-profile window"
# The name field (64, 121, 305 x 26) and the path field (0, 41, 369 x 22) of 370 x 151, then
# Create (0, 0, 100 x 30).
enter_profile() {
  click "$add" 216 17 && xdotool key ctrl+a type --delay 20 "$1" &&
    click "$add" 184 99 && xdotool key ctrl+a type --delay 20 "$2" && click "$add" 50 136
}
enter_profile "backslash" 'a\b' || fail "the add-profile window did not take input"
enter_profile "dot" "." 2>/dev/null || fail "the add-profile window closed: 'a\b' was taken"
# The window closes with the second Create, so the first one has been handled by then.
wait_for bash -c "! xdotool search --onlyvisible --name '^Add new Backup Profile$' >/dev/null" ||
  fail "the add-profile window stayed open"
stored=$("$ini_dump" "$prog/VNDL.INI" BackUpProfile)
[ "$stored" = "BackUpProfile/dot=$start/." ] || fail "profiles stored: $stored"

# Syncronize (in the BackUp group at 0, 176, 321 x 81: Left 208, Bottom 16, 97 x 30). It lies
# where the add-profile window was, so a press within the double-click interval (400 ms without a
# desktop setting) after Create closed that window is taken for the second click on Create and
# goes nowhere; a user's next click comes later than that, and so does this one.
sleep 0.5
click "$main" 256 53
wait_for grep -q 'Backup done.' "$work/session.log" || fail "Syncronize did not run"
wait_for test -f "$start/MemoDB.pdb" -a -f "$start/Hello.prc" ||
  fail "the start folder was not synced"
grep -qxF "pilot-xfer.exe COM3 -s $start/." <<<"$(tr -d '\r' <"$prog/\$tmpbrv\$.cmd")" ||
  fail "no sync line for the start folder"

[ "$(cd "$prog" && sha256sum brevo vndl-cmd pilot-xfer)" = "$programs_before" ] ||
  fail "the programs changed"
"$ini_dump" "$prog/VNDL.INI" General | grep -qxF "General/COMPORT=COM3" ||
  fail "the settings are gone"
[ "$(snapshot "$prog/handheld")" = "$handheld_before" ] || fail "the handheld changed"
[ "$(snapshot "$start/a")" = "$decoy_before" ] || fail "the decoy folder changed"
leftover=$(cd "$prog" && ls -A | sort | tr '\n' ' ')
[ "$leftover" = "\$tmpbrv\$.cmd VNDL.INI brevo handheld pilot-xfer vndl-cmd " ] ||
  fail "the program directory holds: $leftover"
echo "ok"
