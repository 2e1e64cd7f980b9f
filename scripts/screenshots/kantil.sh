#!/usr/bin/env bash
# Screenshots of Kantil's two windows from the real program under Xvfb:
# docs/screenshots/kantil-main.png and docs/screenshots/kantil-help.png.
# Usage: scripts/screenshots/kantil.sh [program directory, default build/bin]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)

if [ -z "${KANTIL_SHOT_INNER:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/bin" "$work/Palm"
  cp "$bin/kantil" "$work/bin/"
  KANTIL_SHOT_INNER=1 WORK="$work" xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$bin"
  exit $?
fi

unset QT_QPA_PLATFORM
export VNDL_TERMINAL=none
out="$root/docs/screenshots"
mkdir -p "$out"
# A list as a user keeps it: two files that are there, one that was moved away. The list shows
# the short path of a link to the temporary folder, as a user's own folder would look.
palm=/tmp/Palm
[ -e "$palm" ] || ln -s "$WORK/Palm" "$palm"
head -c 48213 /dev/zero > "$palm/Vindel Memo.pdb"
head -c 7306 /dev/zero > "$palm/Kalender.prc"
printf '%s\r\n' "$palm/Vindel Memo.pdb" "$palm/Kalender.prc" > "$WORK/bin/kantil.palm"

find_window() { # name
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
  echo "no window $1" >&2
  exit 1
}

"$WORK/bin/kantil" "$palm/Adressen.pdb" &
kantil=$!
trap 'kill "$kantil" 2>/dev/null || true; [ -L "$palm" ] && rm -f "$palm"' EXIT
main=$(find_window '^Kantil$')
sleep 0.5
xdotool mousemove --window "$main" 100 13 click 1 # the first entry: its size in the status bar
sleep 0.5
import -window "$main" "$out/kantil-main.png"

xdotool mousemove --window "$main" 314 245 click 1 # the question mark opens the help window
help=$(find_window '^Help/About$')
sleep 0.5
import -window "$help" "$out/kantil-help.png"
echo "wrote $out/kantil-main.png and $out/kantil-help.png"
