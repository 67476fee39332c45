#!/usr/bin/env bash
# The extended check: first the README's test command (it installs what the build needs),
# then the plain C++ (engine, simulator, command-line library) and its tests built without
# Qt, then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# short run of every fuzz harness (clang, libFuzzer). About three times as long as the
# plain test run on two cores.
# RKX_CI_FUZZ_SECONDS sets the time per harness (30 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
stamp() { echo "== $1 ($(($(date +%s) - start)) s)"; }

scripts/run_tests.sh
stamp "tests passed"

# The engine and the simulator must not come to need Qt by accident: Qt is hidden here.
RKX_BUILD_DIR=build-nogui scripts/build.sh --no-warn-unused-cli -DRKX_BUILD_GUI=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=TRUE
ctest --test-dir build-nogui --output-on-failure -j"$(nproc)"
stamp "tests without Qt passed"

RKX_BUILD_DIR=build-asan scripts/build.sh -DRKX_SANITIZE=ON -DRKX_BUILD_GUI=ON
stamp "sanitizer build done"
# Any report fails the test that caused it; leaks in system libraries are not ours to fix.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/.ci/lsan.supp}
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
stamp "sanitizer tests passed"

scripts/fuzz.sh all "${RKX_CI_FUZZ_SECONDS:-30}"
stamp "fuzzing passed"
