#!/usr/bin/env bash
# Screenshots of the four pages of vndl-setup's window, taken from the real program under Xvfb
# with ImageMagick: docs/screenshots/setup-{general,kantil,backup,about}.png.
# Usage: scripts/screenshots/setup.sh [build dir]   (default: build; vndl-setup is built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd || echo "${1:-$root/build}")

if [ -z "${SETUP_SHOTS_INNER:-}" ]; then
  if [ ! -x "$build/bin/vndl-setup" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVNDL_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target vndl-setup
  fi
  export SETUP_SHOTS_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$build"
fi

out=$root/docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"   # an empty folder: the window shows the defaults

QT_QPA_PLATFORM=xcb "$build/bin/vndl-setup" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vindel - Setup$' | head -n1)

shoot() {
  sleep 0.7
  import -window "$window" "$out/setup-$1.png"
  echo "$out/setup-$1.png"
}
# The tabs along the notebook's top edge, by their position in the window's client area.
tab() {
  xdotool mousemove --window "$window" "$1" 22 click 1
}

shoot general
tab 110; shoot kantil
tab 178; shoot backup
tab 248; shoot about
# " Close": ends the program without writing.
xdotool mousemove --window "$window" 384 337 click 1
wait "$pid"
pid=
