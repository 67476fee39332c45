#!/usr/bin/env bash
# CI's Windows stage: the cross build (its warnings count as the Linux build's), the test
# suite under Wine (one Wine start per test program), the portable zip and the installer
# checked under Wine, and the end-to-end runs (rkx-cli.exe --demo, rkx-service.exe --demo
# under Xvfb, and both programs on COM5 against the Linux build's rkx-sim, under the Wine of
# shared/windows/wine-serial) of the build's programs, the unpacked zip's and the installed
# copy's, then the shared history over TLS against PostgreSQL. All in one Wine prefix made
# afresh for the run (build-windows/wine-prefix), one wineserver kept up while it is used.
# RKX_CI_WINDOWS_TESTS=0 leaves out the suite and the end-to-end runs (the build and the
# packages only).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/script_helpers.sh
tests=${RKX_CI_WINDOWS_TESTS:-1}

scripts/build_windows.sh
rkx_stamp "Windows build done"
source scripts/wine_env.sh
rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
rkx_wine_session
rkx_stamp "Wine prefix made"
if [ "$tests" = 1 ]; then
  ctest --test-dir "${RKX_WINDOWS_BUILD_DIR:-build-windows}" --output-on-failure -j"$(nproc)"
  rkx_stamp "Windows tests passed under Wine"
fi
scripts/package_windows.sh
scripts/check_package_windows.sh
rkx_stamp "Windows zip and installer checked"
if [ "$tests" = 1 ]; then
  # The end-to-end runs bring a display, which Wine's desktop takes only when it starts:
  # the same prefix, a wineserver of their own.
  rkx_wine_session_end
  # The device behind COM5: the Linux build's simulator (CI's Linux stage made it).
  [ -x "${RKX_BUILD_DIR:-build}/rkx-sim" ] || RKX_BUILD_TARGETS=rkx-sim scripts/build.sh
  scripts/e2e_windows.sh
  rkx_stamp "Windows end-to-end runs passed (the build's programs)"
  scripts/e2e_windows.sh --from zip
  rkx_stamp "Windows end-to-end runs passed (the unpacked zip)"
  scripts/e2e_windows.sh --from installed
  rkx_stamp "Windows end-to-end runs passed (the installed copy)"
  # The shared history over TLS: the Windows bench (from the zip) and a Linux bench on one
  # PostgreSQL server; the Linux rkx-cli is the one the Linux stages built.
  linux_cli=${RKX_BUILD_DIR:-build}/rkx-cli
  [ -x "$linux_cli" ] || RKX_BUILD_TARGETS=rkx-cli scripts/build.sh
  tests/wine/shared_history_tls.sh "$linux_cli"
  rkx_stamp "Windows shared history over TLS passed"
else
  echo "== Windows tests and end-to-end runs LEFT OUT (RKX_CI_WINDOWS_TESTS=0)"
fi
