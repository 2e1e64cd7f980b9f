#!/usr/bin/env bash
# Installs what running the suite needs, builds it into build/bin and starts a program of it
# (kantil by default) in the folder run.sh was started from, so that relative names on its
# command line and in its windows count from there. Each program finds its program directory
# (build/bin) from its own file, and there "VNDL.INI" and the stand-in tools. vndl-setup takes
# no names and edits the "VNDL.INI" of its current folder, so it starts in the program
# directory: it edits the settings that brevo and galdur read.
# Where there is no display, the program runs on a virtual one served over VNC
# (scripts/serve-vnc.sh).
# Usage: scripts/run.sh [kantil|vndl-setup|galdur|brevo] [files for kantil...]
# Environment: CMAKE_BUILD_PARALLEL_LEVEL, the number of build jobs (default: one per core);
# VNDL_PROGRAM_DIR, a program directory already built: the program starts from there, and
# nothing is installed or built; VNDL_VNC_PORT and VNDL_VNC_LISTEN, see scripts/serve-vnc.sh.
set -euo pipefail
caller_dir=$PWD
rerun="bash $0"
[ $# -eq 0 ] || rerun+=$(printf ' %q' "$@")
cd "$(dirname "$0")/.."
program="${1:-kantil}"
[ $# -gt 0 ] && shift
case "$program" in
  kantil | vndl-setup | galdur | brevo) ;;
  *)
    echo "usage: $0 [kantil|vndl-setup|galdur|brevo] [files for kantil...]" >&2
    exit 2
    ;;
esac
vnc=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  vnc=true
  echo "No display (DISPLAY and WAYLAND_DISPLAY are not set): $program will be served over VNC" \
    "on ${VNDL_VNC_LISTEN:-localhost} port ${VNDL_VNC_PORT:-5900}."
fi

if [ -n "${VNDL_PROGRAM_DIR:-}" ]; then
  bin=$VNDL_PROGRAM_DIR
  case "$bin" in /*) ;; *) bin=$caller_dir/$bin ;; esac
else
  jobs=$(bash scripts/build-jobs.sh)
  VNDL_RERUN=$rerun bash scripts/install-deps.sh run
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVNDL_TESTS=OFF >/dev/null
  cmake --build build -j"$jobs"
  bin=$PWD/build/bin
fi
if [ ! -x "$bin/$program" ]; then
  echo "$program is not in $bin" >&2
  exit 1
fi
export COMSPEC="${COMSPEC:-$bin/vndl-cmd}"
# Qt keeps per-user runtime files in XDG_RUNTIME_DIR, which a login through su, a container or
# a minimal system does not set; then Qt falls back to a folder in /tmp and says so at every
# start. The programs get a private folder of their own instead.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$PWD/build/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi
serve_vnc=$PWD/scripts/serve-vnc.sh
if [ "$program" = vndl-setup ]; then
  cd "$bin"
else
  cd "$caller_dir"
fi
if $vnc; then
  exec bash "$serve_vnc" "$bin/$program" "$@"
fi
exec "$bin/$program" "$@"
