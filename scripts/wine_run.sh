#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: the build's CMAKE_CROSSCOMPILING_EMULATOR,
# so the quick-start generator and every test go through here.
#   wine_run.sh --qt QTDIR PROGRAM.exe [ARGS...]
# On the offscreen platform unless QT_QPA_PLATFORM says otherwise. The Wine prefix is made on
# first use; keeping a wineserver running (`wineserver -p`, as scripts/test_windows.sh does)
# saves its start-up on every call.
set -euo pipefail
source "$(dirname "$0")/wine_env.sh"
qt=${RKX_QT_WINDOWS:-}
if [ "${1:-}" = --qt ]; then qt=$2; shift 2; fi
[ -n "$qt" ] || { echo "wine_run.sh: say where Qt for Windows is (--qt DIR)" >&2; exit 2; }
[ -n "$rkx_wine" ] || { echo "wine_run.sh: Wine is not installed (scripts/build_windows.sh installs it)" >&2; exit 2; }
rkx_wine_prefix
rkx_wine_program_env "$qt"
exec "$rkx_wine" "$@"
