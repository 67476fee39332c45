#!/usr/bin/env bash
# The Windows programs on a COM port under Wine: rkx-sim (the Linux build's) on a
# pseudo-terminal that the Wine prefix's dosdevices/com5 links to, and the scripts the Linux
# programs run over that terminal run again with rkx-cli.exe and rkx-service.exe given COM5.
# Then the port faults as a Windows user meets them (com_port_faults.sh).
#
# It needs the Wine of shared/windows/wine-serial beside the repository (Debian's Wine 8
# cannot carry a conversation between QSerialPort's Windows backend and a COM port; its
# README says why): without it the runs are left out with a message. pty_modem_lines.c,
# built here with the host's compiler and preloaded, answers the modem lines a
# pseudo-terminal lacks; a real serial port answers them itself.
#
# Usage: com_port_over_pty.sh RKX-SIM PROGRAM-FOLDER  (RKX_COM_ONLY=WORD: only the scripts
# whose name holds WORD)
# (the folder holding rkx-cli.exe and rkx-service.exe: the build's, the unpacked zip or the
# installed copy). Run with the programs' environment (scripts/e2e_windows.sh), with
# DISPLAY set for the desktop program.
set -uo pipefail
sim=$(readlink -f "$1") program=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$repo/scripts/wine_env.sh"
if ! rkx_wine_serial; then
  echo "== COM-port runs LEFT OUT: they need shared/windows/wine-serial beside the repository"
  exit 0
fi
# The programs of these runs start under the private Wine, in the session's wineserver or in
# one of their own (the same wineserver program as the system's).
rkx_wine=$rkx_wine_com
rkx_wineserver=$rkx_wineserver_com
rkx_wine_session

work=$(mktemp -d)
cleanup() {
  rm -f "$WINEPREFIX/dosdevices/com5"
  rm -rf "$work"
  rkx_wine_session_end
}
trap cleanup EXIT
gcc -shared -fPIC -O2 -o "$work/pty_modem_lines.so" "$here/pty_modem_lines.c" -ldl \
  || { echo "FAIL: cannot build the modem-lines shim"; exit 1; }

# Stand-ins that run the Windows programs under this Wine, so that the Linux scripts start
# them as they start their own: the desktop program on Wine's display driver, as on a
# Windows desktop.
mkdir -p "$work/bin"
for name in rkx-cli rkx-service; do
  {
    echo '#!/bin/sh'
    echo "export LD_PRELOAD='$work/pty_modem_lines.so'"
    [ "$name" = rkx-service ] && echo 'export QT_QPA_PLATFORM=windows'
    echo "exec '$rkx_wine' '$program/$name.exe' \"\$@\""
  } >"$work/bin/$name"
  chmod +x "$work/bin/$name"
done
# F10 and Alt+S in the desktop program's window: a key through the X server's test extension
# to the window that has the focus, as a keyboard sends it.
cat >"$work/bin/press-key" <<'EOF'
#!/bin/sh
window=$(xdotool search --onlyvisible --name 'R-KX' | head -1)
[ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --clearmodifiers "$1"
EOF
chmod +x "$work/bin/press-key"

export RKX_PORT_NAME=COM5 RKX_COM_LINK=$WINEPREFIX/dosdevices/com5 RKX_PRESS_KEY=$work/bin/press-key
export RKX_PROGRAM_FOLDER=$program
failures=0
# The Linux scripts over a serial line, each with the program it drives: script | program |
# what it needs.
runs=(
  "tests/e2e/faults_over_pty.sh|rkx-cli|"
  "tests/e2e/cli_vanish_over_pty.sh|rkx-cli|"
  "tests/e2e/service_over_pty.sh|rkx-service|display"
  "tests/e2e/service_vanish_over_pty.sh|rkx-service|display"
  "tests/wine/com_port_faults.sh|rkx-cli|"
)
for row in "${runs[@]}"; do
  IFS='|' read -r script name needs <<<"$row"
  [[ $script == *"${RKX_COM_ONLY:-}"* ]] || continue
  if [ "$needs" = display ] && [ -z "${DISPLAY:-}" ]; then
    echo "== $script with $name.exe on COM5: no display, not run"
    continue
  fi
  # A run that fails is run once more, and its first failure is shown either way: the
  # patched Wine now and then fails a port reopened within one job ("writing to the port
  # failed") or crashes as the simulator vanishes (README, "Flaky under Wine"). A fault of
  # the program's own, such as a parity switch left out, fails both runs.
  for attempt in 1 2; do
    start=$(date +%s)
    if "$repo/$script" "$sim" "$work/bin/$name" >"$work/out" 2>&1; then
      result=passed
    else
      result=FAILED
    fi
    echo "== $script with $name.exe on COM5: $result ($(($(date +%s) - start)) s, run $attempt)"
    if [ $result = passed ]; then
      grep -v '^1 passed' "$work/out"
      break
    fi
    cat "$work/out"
    [ $attempt = 2 ] && failures=$((failures + 1))
  done
done
# What Wine cannot play. The rest of the Linux pseudo-terminal tests end the programs with
# SIGINT and SIGTERM (tests/cli/cli_interrupt_over_pty.sh, tests/app/service_signals_over_pty.sh):
# Windows ends them with console events (Ctrl+C, Ctrl+Break, closing the console), which a
# Linux shell cannot send into Wine's console; the handler is Windows' own
# (termination_signals_win.cpp) and needs a Windows console to be tried.
echo "== the interrupt tests: LEFT OUT under Wine (Ctrl+C is a Windows console event, which a Linux shell cannot send)"
[ $failures = 0 ] || { echo "FAIL: $failures COM-port run(s)"; exit 1; }
echo "== COM-port runs under Wine: passed"
