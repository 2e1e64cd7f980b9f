#!/usr/bin/env bash
# Installs what is missing, builds the suite into build/bin and starts a program of it (kantil by
# default) in the program directory, so that all programs share its "VNDL.INI".
# Usage: scripts/run.sh [kantil|vndl-setup|galdur|brevo] [files for kantil...]
set -euo pipefail
caller_dir=$PWD
program="${1:-kantil}"
case "$program" in
  kantil|vndl-setup|galdur|brevo) ;;
  *) echo "usage: scripts/run.sh [kantil|vndl-setup|galdur|brevo] [files for kantil...]" >&2
     exit 2 ;;
esac
[ $# -gt 0 ] && shift
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVNDL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
bin=$PWD/build/bin
export COMSPEC="${COMSPEC:-$bin/vndl-cmd}"
args=()
for a in "$@"; do
  case "$a" in /*) args+=("$a") ;; *) args+=("$caller_dir/$a") ;; esac
done
cd "$bin"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "./$program" "${args[@]}"
fi
exec "./$program" "${args[@]}"
