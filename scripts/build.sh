#!/usr/bin/env bash
# Configures and builds into build/ (or $RKX_BUILD_DIR) with any extra CMake arguments given;
# any targets named in $RKX_BUILD_TARGETS (space-separated) instead of everything.
# Ninja and ccache are used when installed: a second build of unchanged sources is quick.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${RKX_BUILD_DIR:-build}
args=(-DCMAKE_BUILD_TYPE="${RKX_BUILD_TYPE:-RelWithDebInfo}")
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  args+=(-G Ninja)
fi
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" "${args[@]}" "$@" >/dev/null
targets=()
for t in ${RKX_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
