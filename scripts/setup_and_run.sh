#!/usr/bin/env bash
# Installs what is missing, builds, and starts the service tool. Without a configured port
# (no com.ini next to the program and no port given) it runs against the built-in simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh
if [ -x build/rkx-service ]; then
  if [ $# -eq 0 ] && [ ! -f build/com.ini ]; then
    exec build/rkx-service --demo
  fi
  exec build/rkx-service "$@"
fi
exec build/rkx-sim "$@"
