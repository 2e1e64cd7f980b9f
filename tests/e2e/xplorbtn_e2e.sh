#!/usr/bin/env bash
# Kantil's flat button on a real screen: a window with two flat buttons side by side under Xvfb,
# each with its glyph (blue), its hot glyph (green) and its down glyph (magenta). xdotool moves
# the real pointer from outside the window onto the first, across to the second and away; out of
# the window and back to the very pixel it left at; then presses the first and drags off it.
# Each button must show its raised frame and hot glyph while the pointer is on it and lie flat
# (its edge in the window's colour) with its glyph once the pointer has left; a pressed button
# is sunken with its down glyph, and dragged off it stays raised until the mouse button comes up.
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
export LC_ALL=C
log=$(mktemp)
trap 'rm -f "$log"' EXIT

xdotool mousemove 5 5 # outside the window that is about to open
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
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y of the client area (no window manager)
[ "$X" -gt 5 ] && [ "$Y" -gt 5 ] || fail "the window lies over the point outside it ($X, $Y)"

# The window's client area is 200 x 100 in #336699; the buttons are 40 x 40 with their top-left
# corners at (20, 30) and (60, 30).
form_colour=336699
look() { # the frame (flat, raised, sunken) and the glyph at the centre of button $1
  local left=$((X + 20 + 40 * ($1 - 1))) top=$((Y + 30)) pixels corner centre frame glyph
  pixels=$(import -window root -crop "40x40+$left+$top" -depth 8 txt:-)
  corner=$(grep -m1 '^0,0:' <<< "$pixels" | grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#')
  centre=$(grep -m1 '^20,20:' <<< "$pixels" | grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#')
  corner=${corner^^}
  if [ "$corner" = "$form_colour" ]; then
    frame=flat
  elif [ $((16#${corner:2:2})) -ge 192 ]; then
    frame=raised # a light top-left edge: button highlight
  else
    frame=sunken
  fi
  case ${centre^^} in
    0000FF) glyph=Glyph ;;
    00FF00) glyph=GlyphUp ;;
    FF00FF) glyph=GlyphDown ;;
    *) glyph="#$centre" ;;
  esac
  echo "$frame $glyph"
}
expect() { # expect <what happened> <look of button 1> <look of button 2>
  local one two
  for _ in $(seq 1 50); do # a tick comes 50 ms after the last move; allow for a slow machine
    one=$(look 1) two=$(look 2)
    [ "$one" = "$2" ] && [ "$two" = "$3" ] && { echo "ok: $1: $one; $two"; return; }
    sleep 0.1
  done
  fail "$1: button 1 $one, button 2 $two (expected $2; $3)"
}
at() { xdotool mousemove "$((X + $1))" "$((Y + $2))"; }

expect "at start, the pointer outside the window" "flat Glyph" "flat Glyph"
at 40 50
expect "from outside the window onto the first" "raised GlyphUp" "flat Glyph"
at 80 50
expect "across onto the second" "flat Glyph" "raised GlyphUp"
at 180 90
expect "away" "flat Glyph" "flat Glyph"

# Out of the window and back to the very pixel: the window system reports the entry, and no
# move, since the pointer stands where the program last saw it.
for try in 1 2 3; do
  at 40 50
  expect "onto the first ($try)" "raised GlyphUp" "flat Glyph"
  xdotool mousemove 5 5
  expect "out of the window ($try)" "flat Glyph" "flat Glyph"
  at 40 50
  expect "back at the same pixel ($try)" "raised GlyphUp" "flat Glyph"
done

xdotool mousedown 1
expect "pressed on the first" "sunken GlyphDown" "flat Glyph"
at 180 90
expect "pressed and dragged off" "raised GlyphUp" "flat Glyph"
for shot in $(seq 1 10); do # each screenshot takes longer than a tick's 50 ms
  [ "$(look 1)" = "raised GlyphUp" ] || fail "pressed and dragged off: the first is $(look 1) at look $shot while held"
done
echo "ok: pressed and dragged off: raised while held"
xdotool mouseup 1
expect "released away from it" "flat Glyph" "flat Glyph"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "PASS: raised with the hot glyph on entry, also back at the same pixel; flat with the glyph after the pointer left; sunken with the down glyph when pressed; held one hot until release"
