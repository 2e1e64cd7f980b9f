#!/usr/bin/env bash
# Kantil's flat button on a real screen: a window with two flat buttons side by side under Xvfb;
# xdotool moves the real pointer onto the first, across to the second and away, then presses
# the first and drags off it. Each button must show its raised frame while the pointer is on it
# and lie flat (its edge in the window's colour) once the pointer has left; a pressed button is
# sunken, and dragged off it stays raised until the mouse button comes up.
# Usage: xplorbtn_e2e.sh <the test program>
set -euo pipefail
program=${1:?test program}

if [ -z "${XPLORBTN_E2E_INNER:-}" ]; then
  XPLORBTN_E2E_INNER=1 xvfb-run -a -s "-screen 0 800x600x24" "$0" "$program"
  exit $?
fi

fail() {
  echo "FAIL: $*" >&2
  cat "$log" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
}
unset QT_QPA_PLATFORM # a real X display this time
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$program" > "$log" 2>&1 &
pid=$!

window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --name '^Flat buttons$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || fail "no window named 'Flat buttons'"
# A button turns hot only while its program is the active one: wait until the window has the
# input focus (there is no window manager to give it).
for _ in $(seq 1 100); do
  [ "$(xdotool getwindowfocus -f 2>/dev/null || true)" = "$window" ] && break
  sleep 0.1
done
sleep 0.5 # let the first paint settle
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y of the client area (no window manager)

# The window's client area is 200 x 100 in #336699; the buttons are 40 x 40 with their top-left
# corners at (20, 30) and (60, 30).
form_colour=336699
corner() { # the colour of button $1's top-left pixel, as RRGGBB
  local left=$((X + 20 + 40 * ($1 - 1))) top=$((Y + 30))
  import -window root -crop "1x1+$left+$top" -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#'
}
look() { # flat, raised (a light top-left edge: button highlight) or sunken (a dark one)
  local c
  c=$(corner "$1")
  c=${c^^}
  if [ "$c" = "$form_colour" ]; then
    echo flat
  elif [ $((16#${c:2:2})) -ge 192 ]; then
    echo raised
  else
    echo sunken
  fi
}
expect() { # expect <what happened> <look of button 1> <look of button 2>
  local one two
  for _ in $(seq 1 20); do # a tick comes 50 ms after the last move; allow for a slow machine
    one=$(look 1) two=$(look 2)
    [ "$one" = "$2" ] && [ "$two" = "$3" ] && { echo "ok: $1: $one, $two"; return; }
    sleep 0.1
  done
  fail "$1: button 1 $one, button 2 $two (expected $2, $3)"
}
at() { xdotool mousemove "$((X + $1))" "$((Y + $2))"; }

expect "at start" flat flat
at 40 50
expect "pointer on the first" raised flat
at 80 50
expect "pointer across on the second" flat raised
at 180 90
expect "pointer away" flat flat

at 40 50
expect "pointer back on the first" raised flat
xdotool mousedown 1
expect "pressed on the first" sunken flat
at 180 90
sleep 0.5 # ten ticks with the pointer away
[ "$(look 1)" = raised ] || fail "pressed and dragged off: the first button is $(look 1) while held"
echo "ok: pressed and dragged off: raised while held"
xdotool mouseup 1
expect "released away from it" flat flat

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "PASS: both buttons raised on entry, flat after the pointer left, held one hot until release"
