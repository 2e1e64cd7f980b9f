#!/usr/bin/env bash
# Installs what building, running and testing the suite needs, builds everything with the
# sanitizers into build-test and runs every test through CTest.
# Environment: CMAKE_BUILD_PARALLEL_LEVEL, the number of build and test jobs (default: one per
# core).
set -euo pipefail
rerun="bash $0"
cd "$(dirname "$0")/.."
jobs=$(bash scripts/build-jobs.sh)
VNDL_RERUN=$rerun bash scripts/install-deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVNDL_TESTS=ON -DVNDL_SANITIZE=ON >/dev/null
cmake --build build-test -j"$jobs"
cd build-test
ctest --output-on-failure -j"$jobs"
