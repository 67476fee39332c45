#!/usr/bin/env bash
# COM ports as a Windows user meets them, with rkx-cli.exe under Wine and rkx-sim behind
# COM5 (tests/wine/com_port_over_pty.sh runs this): a port another program holds, a COM name
# with nothing behind it, COM10 and above (also written \\.\COM12), and a com.ini that names
# a port, found or not, for the desktop program that starts on it.
# Usage: com_port_faults.sh RKX-SIM RKX-CLI, with RKX_PORT_NAME=COM5, RKX_COM_LINK the
# prefix's dosdevices/com5 and RKX_PROGRAM_FOLDER the folder of the .exe files.
set -u
sim=$1 cli=$2
. "$(dirname "$0")/../e2e/serial_line.sh"
dosdevices=$(dirname "$RKX_COM_LINK")
holderpid= servicepid=
on_exit() {
  [ -n "$holderpid" ] && kill "$holderpid" 2>/dev/null
  [ -n "$servicepid" ] && kill "$servicepid" 2>/dev/null
  rm -f "$dosdevices/com12"
  [ -n "${comini:-}" ] && rm -f "$comini"
}
failures=0
miss() { echo "$case: $*"; failures=$((failures + 1)); }
polls() { grep -c 'tool->sim  44 ' "$dir/frames.log" 2>/dev/null; }

start_sim --log "$dir/frames.log"

# One program holds COM5 (a monitor polling it), a second asks for it. Windows refuses the
# second open (ERROR_ACCESS_DENIED), which the program words as Windows users know it. Wine 8
# checks no sharing on a serial device: it opens COM5 for the second program as well, both
# then read the line and each reply goes to whichever reads first. Where Wine lets the second
# program in, the case needs Windows and is left out, saying so.
case="COM5 held by another program"
"$cli" --port COM5 monitor --seconds 60 >/dev/null 2>&1 &
holderpid=$!
for _ in $(seq 300); do [ "$(polls)" -ge 3 ] && break; sleep 0.1; done
[ "$(polls)" -ge 3 ] || miss "the first program never polled"
"$cli" --port COM5 --timeout 10 upload "$dir/second.Rkx" >"$dir/out" 2>"$dir/err"
code=$?
if words "$dir/err" | grep -q 'COM5: access denied, the port is in use by another program'; then
  [ $code = 3 ] || miss "the second program: exit $code"
  kill -0 "$holderpid" 2>/dev/null || miss "the first program ended"
  before=$(polls)
  sleep 1
  [ "$(polls)" -gt "$before" ] || miss "the first program stopped polling"
elif words "$dir/err" | grep -q '^Up_loading'; then
  echo "$case: LEFT OUT, needs Windows: Wine opened COM5 for the second program too (exit $code: $(words "$dir/err" | tail -1))"
else
  miss "neither refused as Windows does nor opened: exit $code, $(words "$dir/err")"
fi
kill "$holderpid" 2>/dev/null
wait "$holderpid" 2>/dev/null
holderpid=
start_sim --log "$dir/frames.log"
"$cli" --port COM5 upload "$dir/free.Rkx" >/dev/null 2>&1 || miss "COM5 not free again: exit $?"

# Names: what rkx-cli's upload ends with, and the words it must say.
ln -sfn "$(readlink -f "$dir/port")" "$dosdevices/com12"
names=(
  "COM7|3|COM7: no such port"
  "COM12|0|"
  '\\.\COM12|0|'
  "com5|0|"
)
for row in "${names[@]}"; do
  IFS='|' read -r name want words <<<"$row"
  case="--port $name"
  rm -f "$dir/n.Rkx"
  "$cli" --port "$name" --timeout 10 upload "$dir/n.Rkx" >"$dir/out" 2>"$dir/err"
  code=$?
  [ $code = "$want" ] || miss "exit $code, $(words "$dir/err")"
  [ -z "$words" ] || words "$dir/err" | grep -qF "$words" || miss "does not say '$words': $(words "$dir/err")"
  if [ "$want" = 0 ]; then cmp -s "$dir/free.Rkx" "$dir/n.Rkx" || miss "the settings differ"; fi
done

# The desktop program on the port com.ini names (its first record, the length then the name),
# without --port. Wine lists only the COM ports it found when the prefix started (COM1 for
# /dev/ttyS0), not COM5 linked later: the program must use the port named, listed or not, and
# for a port with nothing behind it show its port error ("Error" box) and send nothing.
if [ -z "${DISPLAY:-}" ] || [ -z "${RKX_PROGRAM_FOLDER:-}" ]; then
  echo "com.ini: not run (needs a display and RKX_PROGRAM_FOLDER)"
else
  comini=$RKX_PROGRAM_FOLDER/com.ini
  service=$(dirname "$cli")/rkx-service
  error_box() { xdotool search --onlyvisible --name '^Error$' 2>/dev/null | grep -q .; }
  for row in "COM5|polls" "COM8|box"; do
    IFS='|' read -r name want <<<"$row"
    case="com.ini naming $name"
    python3 -c 'import sys
def rec(t): t = t.encode()[:20]; return bytes([len(t)]) + t + bytes(20 - len(t))
open(sys.argv[1], "wb").write(rec(sys.argv[2]) + rec("Fast"))' "$comini" "$name"
    start_sim --log "$dir/frames.log"
    "$service" -O >"$dir/service.out" 2>&1 &
    servicepid=$!
    for _ in $(seq 300); do
      [ "$want" = polls ] && [ "$(polls)" -ge 3 ] && break
      [ "$want" = box ] && error_box && break
      sleep 0.1
    done
    if [ "$want" = polls ]; then
      [ "$(polls)" -ge 3 ] || miss "no poll on $name"
      error_box && miss "an error box on $name"
    else
      error_box || miss "no port error shown"
      sleep 1
      [ "$(grep -c 'tool->sim' "$dir/frames.log")" = 0 ] || miss "requests reached COM5"
    fi
    kill -0 "$servicepid" 2>/dev/null || miss "rkx-service.exe ended"
    kill "$servicepid" 2>/dev/null
    wait "$servicepid" 2>/dev/null
    servicepid=
    for _ in $(seq 50); do error_box || break; sleep 0.1; done
  done
fi

[ $failures = 0 ] || { echo "FAIL: $failures case(s)"; exit 1; }
echo "1 passed, 0 failed"
