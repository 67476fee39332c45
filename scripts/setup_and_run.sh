#!/usr/bin/env bash
# Installs what is missing, builds, and starts the service tool. Without a configured port
# (no com.ini next to the program and no port given) it runs against the built-in simulator.
# Only the programs it starts are built (the tool with its quick-start documents, and the
# simulator); scripts/run_tests.sh later adds the tests to the same build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
RKX_BUILD_TARGETS="rkx-service rkx-sim" scripts/build.sh
if [ -x build/rkx-service ]; then
  if [ $# -eq 0 ] && [ ! -f build/com.ini ]; then
    exec build/rkx-service --demo
  fi
  exec build/rkx-service "$@"
fi
exec build/rkx-sim "$@"
