# Sourced by the scripts that run a program of the tool against rkx-sim over a serial line:
# a scratch folder, the simulator on a pseudo-terminal, and the name the program is given
# for that line. The same scripts run the Linux programs on the terminal's path and the
# Windows programs under Wine on a COM port (tests/wine/com_port_over_pty.sh):
#   RKX_PORT_NAME  the port the program opens (default: the terminal's link, $dir/port)
#   RKX_COM_LINK   one more link to the terminal, made with it and removed when it goes
#                  (the Wine prefix's dosdevices/com5)
# The caller sets $sim and may set its own cleanup work in on_exit().
dir=$(mktemp -d)
port=${RKX_PORT_NAME:-$dir/port}
simpid=
on_exit() { :; }
serial_line_cleanup() {
  on_exit
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${RKX_COM_LINK:-}" ] && rm -f "$RKX_COM_LINK"
  rm -rf "$dir"
}
trap serial_line_cleanup EXIT

# start_sim [RKX-SIM OPTIONS...]: a fresh simulator (the last one stopped), reachable as $port.
start_sim() {
  stop_sim
  "$sim" --link "$dir/port" "$@" >/dev/null 2>&1 &
  simpid=$!
  local _
  for _ in $(seq 50); do
    if [ -e "$dir/port" ]; then
      [ -n "${RKX_COM_LINK:-}" ] && ln -sfn "$(readlink -f "$dir/port")" "$RKX_COM_LINK"
      return 0
    fi
    sleep 0.1
  done
  echo "FAIL: simulator did not start"
  exit 1
}

# stop_sim [SIGNAL]: the simulator ended and its links removed, as a pulled cable leaves them.
stop_sim() {
  if [ -n "$simpid" ]; then
    kill "-${1:-TERM}" "$simpid" 2>/dev/null
    wait "$simpid" 2>/dev/null
  fi
  simpid=
  rm -f "$dir/port"
  [ -n "${RKX_COM_LINK:-}" ] && rm -f "$RKX_COM_LINK"
  return 0
}

# Output without the "\r" Wine writes before a Windows program's "\n".
words() { tr -d '\r' <"$1"; }
