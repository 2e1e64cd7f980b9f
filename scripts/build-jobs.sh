#!/usr/bin/env bash
# Prints the number of build jobs: CMAKE_BUILD_PARALLEL_LEVEL, or one per core when it is unset.
set -euo pipefail
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0)
    echo "CMAKE_BUILD_PARALLEL_LEVEL must be a number of jobs, not '$jobs'" >&2
    exit 2
    ;;
esac
echo "$jobs"
