#!/usr/bin/env bash
# Builds the Windows programs (scripts/build_windows.sh) and runs their test suite under Wine,
# Qt on its offscreen platform. Tests that need a pseudo-terminal or POSIX signals are
# Linux-only and not part of this suite. Extra arguments go to ctest (e.g. -R pattern).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${RKX_WINDOWS_BUILD_DIR:-build-windows}
scripts/build_windows.sh
source scripts/wine_env.sh
rkx_wine_session
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" "$@"
