#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs, when they are missing.
# Usage: scripts/install-deps.sh run            what building and running the suite needs
#        scripts/install-deps.sh test           that, and what the tests and benchmarks need
#        scripts/install-deps.sh --list run|test   print those packages, one a line
# Environment: VNDL_RERUN, the command the user ran (test.sh and run.sh set it), which the
# message without sudo asks to run again; default: this script with its argument.
# Every package a script, test or program of the suite calls on is named here outright:
# packages are installed without their recommendations, so nothing comes by chance.
set -euo pipefail

# Building: compiler and make, CMake (and pkg-config, which Qt's CMake files look for), Qt and
# SQLite. Running: xterm shows the sessions, with its default font from xfonts-base; the windows'
# fonts; aplay sounds the tones; qt6-wayland shows the windows on a Wayland display; Xvfb, xauth
# and x11vnc serve the suite over VNC where there is no display, and openbox, a small window
# manager, gives a clicked window the keyboard there.
run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libsqlite3-dev qt6-wayland
  xterm xfonts-base fonts-dejavu-core fonts-liberation alsa-utils
  xvfb xauth x11vnc openbox
)
# Testing: GoogleTest; Xvfb with xauth (for xvfb-run), xdotool and ImageMagick for the end-to-end
# runs and screenshots; dbus-daemon (a session bus of the test's own), at-spi2-core and
# python3-pyatspi to read the windows through the accessibility bus as a screen reader does;
# locales for the locale sources from which the command processor's tests make a Latin-1 locale;
# qt6-gtk-platformtheme, Qt's gtk3 platform theme, under which the windows run with GTK's dark
# Adwaita palette.
# Benchmarks: Google Benchmark, hyperfine, python3 and GNU time.
test_packages=(
  libgtest-dev xvfb xauth xdotool imagemagick locales dbus-daemon at-spi2-core python3-pyatspi
  qt6-gtk-platformtheme
  libbenchmark-dev hyperfine python3 time
)

usage() {
  echo "usage: $0 [--list] run|test" >&2
  exit 2
}

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
[ $# -eq 1 ] || usage
case "$1" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac
if $list; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "sudo is not installed, so this script cannot install them. As root (su - opens a root shell; it asks for the root password), run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "then run ${VNDL_RERUN:-bash $0 $1} again." >&2
    exit 1
  fi
  echo "Installing the missing Debian packages through sudo: ${missing[*]}"
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
  exit 0
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${install[@]}"
