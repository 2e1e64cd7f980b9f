#!/usr/bin/env bash
# Screenshots of brevo's three windows, taken from the real program under Xvfb with ImageMagick:
# the main window with a profile chosen after a complete backup (docs/screenshots/brevo-main.png),
# the add-profile window with a profile typed in (brevo-add.png) and the view-profile window on
# that profile's backup (brevo-view.png).
# Usage: scripts/screenshots/brevo.sh [build dir]   (default: build; brevo is built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd || echo "${1:-$root/build}")

if [ -z "${BREVO_SHOTS_INNER:-}" ]; then
  if [ ! -x "$build/bin/brevo" ] || [ ! -x "$build/bin/vndl-setup" ] || [ ! -x "$build/bin/vndl-cmd" ] ||
    [ ! -x "$build/bin/pilot-xfer" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVNDL_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target brevo vndl-setup vndl-cmd pilot-xfer
  fi
  export BREVO_SHOTS_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$build"
fi

out=$root/docs/screenshots
mkdir -p "$out"
work=$(mktemp -d /tmp/palm.XXXX)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# A program directory of its own with a simulated handheld on COM1 that holds a few databases
# and applications, and the settings that VNDL-SETUP's " Save & Close" writes (COM1, 57600).
for program in brevo vndl-setup vndl-cmd pilot-xfer; do cp "$build/bin/$program" "$work/"; done
(cd "$work" && QT_QPA_PLATFORM=xcb ./vndl-setup >/dev/null 2>&1) &
setup=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vindel - Setup$' | head -n1)
for _ in 1 2 3 4 5 6; do # " Save & Close", until the program takes the click and ends
  sleep 0.5
  xdotool mousemove --window "$window" 122 337 click 1 2>/dev/null || true
  timeout 5 tail --pid="$setup" -f /dev/null && break
done
mkdir "$work/files"
for name in AddressDB.pdb DatebookDB.pdb MemoDB.pdb ToDoDB.pdb Solitaire.prc Reader.prc; do
  head -c 2048 /dev/urandom >"$work/files/$name"
done
(cd "$work" && ./pilot-xfer COM1 -i files/*) >/dev/null 2>&1

shot() { # window file
  xdotool mousemove 1000 700 # away from the buttons, so that none is shown hovered
  sleep 0.5
  import -window "$1" "$out/$2"
  echo "$out/$2"
}
click() { # window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.4
}

export COMSPEC="$work/vndl-cmd" VNDL_TERMINAL=none QT_QPA_PLATFORM=xcb
(cd / && "$work/brevo" </dev/null >/dev/null 2>&1) &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brevo$' | head -n1)
sleep 0.7

# Create: the add-profile window with a profile typed in.
click "$main" 50 165
add=$(timeout 30 xdotool search --sync --onlyvisible --name '^Add new Backup Profile$' | head -n1)
sleep 0.5
click "$add" 216 17
xdotool type --delay 20 "Daily"
click "$add" 184 99
xdotool type --delay 20 "$work/Palm Backup"
shot "$add" brevo-add.png
click "$add" 50 136

# Complete, then the main window with the profile chosen.
click "$main" 56 53
for _ in $(seq 100); do
  [ -f "$work/Palm Backup/ToDoDB.pdb" ] && break
  sleep 0.1
done
sleep 1
shot "$main" brevo-main.png

# View.
click "$main" 272 165
view=$(timeout 30 xdotool search --sync --onlyvisible --name '^View Profile$' | head -n1)
sleep 0.5
shot "$view" brevo-view.png

# Close Brevo.
click "$main" 160 213
wait "$pid"
pid=
