#!/usr/bin/env bash
# Installs what is missing, builds the suite into build/bin and starts a program of it (kantil by default).
# Usage: scripts/run.sh [kantil|vndl-setup|galdur] [arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVNDL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
program="${1:-kantil}"
[ $# -gt 0 ] && shift
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "build/bin/$program" "$@"
fi
exec "build/bin/$program" "$@"
