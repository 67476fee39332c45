#!/usr/bin/env bash
# Configures and builds into build/ (or $RKX_BUILD_DIR) with any extra CMake arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${RKX_BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=${RKX_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
