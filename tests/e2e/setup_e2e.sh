#!/usr/bin/env bash
# The real vndl-setup in an empty folder under Xvfb: " Save & Close" clicked as a user does, then
# the folder's "VNDL.INI" holds the seven keys with the defaults and the program ended with 0.
# Usage: setup_e2e.sh PROGRAM_DIR INI_DUMP
set -euo pipefail
program_dir=$1
ini_dump=$2

if [ -z "${SETUP_E2E_INNER:-}" ]; then
  export SETUP_E2E_INNER=1
  export QT_QPA_PLATFORM=xcb  # the tests' default is offscreen; here the window is real
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$program_dir/vndl-setup" &
pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vindel - Setup$' | head -n1)
# " Save & Close": 16 px from the left edge, on the bottom edge, 212 x 30 (client area 465 x 352).
# A click that comes before the window takes input is lost, so it is repeated until the program
# ends.
for attempt in 1 2 3 4 5 6; do
  sleep 0.5
  xdotool mousemove --window "$window" 122 337 click 1 2>/dev/null || true
  timeout 5 tail --pid="$pid" -f /dev/null && break
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  echo "vndl-setup did not end"
  exit 1
fi
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "vndl-setup ended with $status"
  exit 1
fi

expected='General/COMPORT=COM1
General/COMSPEED=57600
Kantil/EraseItems=1
Kantil/DeletePrcPdb=0
Kantil/CloseKantil=1
Kantil/PauseAfterTransfer=1
BackUp/PauseAfterTransfer=1'
[ -f VNDL.INI ] || { echo "no VNDL.INI written"; exit 1; }
actual=$("$ini_dump" VNDL.INI General Kantil BackUp)
if [ "$actual" != "$expected" ]; then
  echo "VNDL.INI holds:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "ok"
