#!/usr/bin/env bash
# A screenshot of galdur's window after Get Pilot Info on the simulated handheld, which holds two
# databases, taken from the real program under Xvfb with ImageMagick:
# docs/screenshots/galdur-info.png.
# Usage: scripts/screenshots/galdur.sh [build dir]   (default: build; galdur is built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd || echo "${1:-$root/build}")

if [ -z "${GALDUR_SHOTS_INNER:-}" ]; then
  if [ ! -x "$build/bin/galdur" ] || [ ! -x "$build/bin/vndl-cmd" ] ||
    [ ! -x "$build/bin/install-user" ] || [ ! -x "$build/bin/pilot-xfer" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVNDL_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target galdur vndl-cmd install-user pilot-xfer
  fi
  export GALDUR_SHOTS_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$build"
fi

out=$root/docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# A program directory of its own with the simulated handheld's default values on COM1 (no
# "VNDL.INI" yet: galdur creates it and takes COM1 at 57600). Two databases are installed onto
# it first, so that the free memory shown is RAM less their sizes.
for program in galdur vndl-cmd install-user pilot-xfer; do cp "$build/bin/$program" "$work/"; done
head -c 40000 /dev/zero >"$work/MemoDB.pdb"
head -c 24576 /dev/zero >"$work/Rechner.prc"
PILOTRATE=57600 "$work/pilot-xfer" COM1 -i "$work/MemoDB.pdb" "$work/Rechner.prc" >/dev/null 2>&1

COMSPEC="$work/vndl-cmd" VNDL_TERMINAL=none QT_QPA_PLATFORM=xcb "$work/galdur" >/dev/null 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Galdur$' | head -n1)
sleep 0.7
# Get Pilot Info: Left 219, Bottom 54, 145 x 30 in the client area of 369 x 233.
xdotool mousemove --window "$window" 291 164 click 1
for _ in $(seq 150); do
  [ -s "$work/\$getgd\$.tmp" ] && break
  sleep 0.1
done
sleep 1
# Away from the button, so that it is not shown hovered.
xdotool mousemove 1000 700
sleep 0.3
import -window "$window" "$out/galdur-info.png"
echo "$out/galdur-info.png"
# Close.
xdotool mousemove --window "$window" 291 204 click 1
wait "$pid"
pid=
