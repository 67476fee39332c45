#!/usr/bin/env bash
# Configures and builds into build/ (or $RKX_BUILD_DIR) with any extra CMake arguments given;
# any targets named in $RKX_BUILD_TARGETS (space-separated) instead of everything.
# Ninja and ccache are used when installed: a second build of unchanged sources is quick.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/script_helpers.sh
rkx_configure_and_build "${RKX_BUILD_DIR:-build}" \
  -DCMAKE_BUILD_TYPE="${RKX_BUILD_TYPE:-RelWithDebInfo}" "$@"
