#!/usr/bin/env bash
# The extended check: first the README's test command (it installs what the build needs),
# then the naming rule (clang-tidy), then the Debian package made from that same build, then the plain C++ (engine, simulator, command-line library) and its tests built without
# Qt, then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# short run of every fuzz harness (clang, libFuzzer), then the Windows build and its tests under
# Wine (scripts/ci_windows.sh). About three times as long as the plain test run on two cores.
# RKX_CI_FUZZ_SECONDS sets the time per harness (30 by default). RKX_CI_PACKAGE_CHECK=1 also
# installs the package in a fresh Debian 12 root (scripts/check_package.sh; root, network).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/script_helpers.sh

scripts/run_tests.sh
rkx_stamp "tests passed"

# rkx-cli, rkx-sim and a PostgreSQL server through runs with random faults (docs/RELIABILITY.md).
tests/history/history_torture.sh "${RKX_BUILD_DIR:-build}/rkx-sim" "${RKX_BUILD_DIR:-build}/rkx-cli" "${RKX_CI_TORTURE_RUNS:-200}" || [ $? = 77 ]
rkx_stamp "history torture run passed"

# A name that breaks the naming rule fails here unless it is one of those listed from before
# the rule (scripts/naming_baseline.txt); read from the build just tested.
scripts/check_naming.sh "${RKX_BUILD_DIR:-build}"
rkx_stamp "naming checked"

# The programs just tested, packaged from the same build folder rather than built again.
RKX_PACKAGE_BUILD_DIR=${RKX_BUILD_DIR:-build} scripts/package.sh
rkx_stamp "package built"

# The engine and the simulator must not come to need Qt by accident: Qt is hidden here.
RKX_BUILD_DIR=build-nogui scripts/build.sh --no-warn-unused-cli -DRKX_BUILD_GUI=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=TRUE
ctest --test-dir build-nogui --output-on-failure -j"$(nproc)"
rkx_stamp "tests without Qt passed"

RKX_BUILD_DIR=build-asan scripts/build.sh -DRKX_SANITIZE=ON -DRKX_BUILD_GUI=ON
rkx_stamp "sanitizer build done"
# Any report fails the test that caused it; leaks in system libraries are not ours to fix.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/.ci/lsan.supp}
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
rkx_stamp "sanitizer tests passed"

scripts/fuzz.sh all "${RKX_CI_FUZZ_SECONDS:-30}"
rkx_stamp "fuzzing passed"

# The Windows build: cross-built, its test suite, the zip and the installer and the
# end-to-end runs under Wine (scripts/ci_windows.sh). RKX_CI_WINDOWS=0 leaves it out.
# A machine without Qt for Windows (RKX_QT_WINDOWS, or the shared archive beside the
# repository) cannot cross-build: the stage says so and is left out rather than failing.
if [ "${RKX_CI_WINDOWS:-1}" = 1 ]; then
  if [ -n "${RKX_QT_WINDOWS:-}" ] || [ -f ../shared/windows/qt6.4.2-mingw-x86_64.tar.xz ] ||
    [ -f ../.cache/qt-windows/qt6.4.2-mingw-x86_64/lib/cmake/Qt6/Qt6Config.cmake ]; then
    scripts/ci_windows.sh
    rkx_stamp "Windows stage passed"
  else
    echo "== Windows stage LEFT OUT: no Qt for Windows (set RKX_QT_WINDOWS or provide"
    echo "   ../shared/windows/qt6.4.2-mingw-x86_64.tar.xz)"
  fi
fi

if [ "${RKX_CI_PACKAGE_CHECK:-0}" = 1 ]; then
  scripts/check_package.sh "$(ls "${RKX_BUILD_DIR:-build}"/package/*.deb)"
  rkx_stamp "package checked in a fresh Debian 12"
fi
