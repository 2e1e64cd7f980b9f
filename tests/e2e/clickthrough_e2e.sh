#!/usr/bin/env bash
# The real brevo under Xvfb. A profile is typed into the add-profile window and its "Create" is
# double-clicked with the real pointer: the first click stores the profile and closes the window,
# and the second lands where the window was, on the main window's "Delete". The profile stays:
# still stored, and still the chosen one when Close Brevo stores the default profile.
# Usage: clickthrough_e2e.sh PROGRAM_DIR INI_STORE INI_DUMP
set -euo pipefail
program_dir=$1
ini_store=$2
ini_dump=$3

if [ -z "${CLICKTHROUGH_E2E_INNER:-}" ]; then
  export CLICKTHROUGH_E2E_INNER=1
  export QT_QPA_PLATFORM=xcb # the tests' default is offscreen; here the windows are real
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# Waits until the command succeeds (at most about 15 s).
wait_for() {
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The desktop position of a window's client area: "X Y".
origin() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

shown() {
  xdotool search --onlyvisible --name "$1" >/dev/null
}

prog="$work/prog" # the program directory, apart from the user's folder
backup="$work/user/backup"
mkdir -p "$prog" "$backup"
cp "$program_dir/brevo" "$prog/"
"$ini_store" "$prog/VNDL.INI" General COMPORT COM1

(cd "$work/user" && VNDL_TERMINAL=none "$prog/brevo" </dev/null >"$work/brevo.log" 2>&1) &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brevo$' | head -n1)
[ -n "$main" ] || fail "no Brevo window"

# Create of the main window (Left 16, Bottom 16 in the Profile group at 0, 64, 321 x 100 of the
# client area of 642 x 260) opens the add-profile window.
wait_for shown '^Brevo$' || fail "Brevo not shown"
xdotool mousemove --window "$main" 50 165 click 1
add=$(timeout 30 xdotool search --sync --onlyvisible --name '^Add new Backup Profile$' | head -n1)
[ -n "$add" ] || fail "no add-profile window"
# The name field (64, 121, 305 x 26) and the path field (0, 41, 369 x 22) of 370 x 151.
xdotool mousemove --window "$add" 216 17 click 1
xdotool type --delay 20 "Daily"
xdotool mousemove --window "$add" 184 99 click 1
xdotool type --delay 20 "$backup"

# The add-profile window's Create (0, 0, 100 x 30: its middle at 50, 136) lies over the main
# window's Delete (96, 16, 65 x 30 in the Profile group: 96..161 across, 150..180 down).
read -r add_x add_y < <(origin "$add")
read -r main_x main_y < <(origin "$main")
x=$((add_x + 50 - main_x))
y=$((add_y + 136 - main_y))
[ "$x" -ge 96 ] && [ "$x" -lt 161 ] && [ "$y" -ge 150 ] && [ "$y" -lt 180 ] ||
  fail "Create does not lie over Delete ($x, $y in the main window)"

xdotool mousemove --window "$add" 50 136 click --repeat 2 --delay 80 1
wait_for bash -c "! xdotool search --onlyvisible --name '^Add new Backup Profile\$' >/dev/null" ||
  fail "the add-profile window stayed open"

# Close Brevo (0, 32, 321 x 30) comes after the double-click: by then both clicks were taken.
xdotool mousemove --window "$main" 160 213 click 1
status=0
timeout 30 tail --pid="$pid" -f /dev/null || fail "brevo did not end"
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "brevo ended with $status"

stored=$("$ini_dump" "$prog/VNDL.INI" BackUpProfile)
[ "$stored" = "BackUpProfile/Daily=$backup" ] || fail "the profile is gone: '$stored'"
default=$("$ini_dump" "$prog/VNDL.INI" BackUp | grep DefaultProfile || true)
[ "$default" = "BackUp/DefaultProfile=Daily" ] || fail "Daily is no longer chosen: '$default'"
echo "ok"
