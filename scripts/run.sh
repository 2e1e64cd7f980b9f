#!/usr/bin/env bash
# Installs what running the suite needs, builds it into build/bin and starts a program of it
# (kantil by default) in the program directory, so that all programs share its "VNDL.INI".
# Where there is no display, the program runs on a virtual one served over VNC
# (scripts/serve-vnc.sh).
# Usage: scripts/run.sh [kantil|vndl-setup|galdur|brevo] [files for kantil...]
# Environment: CMAKE_BUILD_PARALLEL_LEVEL, the number of build jobs (default: one per core);
# VNDL_VNC_PORT and VNDL_VNC_LISTEN, see scripts/serve-vnc.sh.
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
jobs=$(bash scripts/build-jobs.sh)
vnc=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  vnc=true
  echo "No display (DISPLAY and WAYLAND_DISPLAY are not set): $program will be served over VNC" \
    "on ${VNDL_VNC_LISTEN:-localhost} port ${VNDL_VNC_PORT:-5900} once it is built."
fi

VNDL_RERUN=$rerun bash scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVNDL_TESTS=OFF >/dev/null
cmake --build build -j"$jobs"
bin=$PWD/build/bin
if [ ! -x "$bin/$program" ]; then
  echo "$program is not built by this version of the suite" >&2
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
args=()
for a in "$@"; do
  case "$a" in /*) args+=("$a") ;; *) args+=("$caller_dir/$a") ;; esac
done
serve_vnc=$PWD/scripts/serve-vnc.sh
cd "$bin"
if $vnc; then
  exec bash "$serve_vnc" "./$program" "${args[@]}"
fi
exec "./$program" "${args[@]}"
