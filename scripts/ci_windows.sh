#!/usr/bin/env bash
# CI's Windows stage: the cross build (its warnings count as the Linux build's), the portable
# zip and the installer checked under Wine; with RKX_CI_WINDOWS_TESTS=1 also the test suite
# and the end-to-end runs under Wine. All in one Wine prefix made afresh for the run
# (build-windows/wine-prefix), one wineserver kept up while it is used.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
stamp() { echo "== $1 ($(($(date +%s) - start)) s)"; }

scripts/build_windows.sh
stamp "Windows build done"
source scripts/wine_env.sh
rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
rkx_wine_session
stamp "Wine prefix made"
if [ "${RKX_CI_WINDOWS_TESTS:-0}" = 1 ]; then
  ctest --test-dir "${RKX_WINDOWS_BUILD_DIR:-build-windows}" --output-on-failure -j"$(nproc)"
  stamp "Windows tests passed under Wine"
fi
scripts/package_windows.sh
scripts/check_package_windows.sh
stamp "Windows zip and installer checked"
if [ "${RKX_CI_WINDOWS_TESTS:-0}" = 1 ]; then
  # The end-to-end runs bring a display, which Wine's desktop takes only when it starts.
  rkx_wine_session_end
  scripts/e2e_windows.sh
  stamp "Windows end-to-end runs passed"
fi
