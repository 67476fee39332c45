#!/usr/bin/env bash
# The Windows programs on a COM port under Wine: rkx-sim (the Linux build's) on a
# pseudo-terminal, the Wine prefix's dosdevices/com5 a link to it, and
#  - rkx-cli.exe --port COM5: upload, compare, download, lock;
#  - rkx-service.exe -O --port COM5 on Wine's display under Xvfb: connects on its own, reads
#    the settings and polls live data, as the simulator's frame log shows.
# A manual check, not part of the suite: under Wine 8 it does not pass (README, "Building for
# Windows"). Without help Wine never reports the replies as received; pty_modem_lines.c,
# built here with the host's compiler and preloaded, makes Wine report them, but
# QSerialPort then sends no request. Run it where that changes (another Wine, a real
# USB-serial adapter behind COM5 instead of the pseudo-terminal).
# Usage: com_port_over_pty.sh RKX-SIM PROGRAM-FOLDER [SCREENSHOT.png]
# (the folder holding rkx-cli.exe and rkx-service.exe; the screenshot of the live dashboard)
# Run inside a Wine session with the programs' environment (scripts/e2e_windows.sh).
set -uo pipefail
sim=$1 program=$2 shot=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine_env.sh"
dir=$(mktemp -d)
com="$WINEPREFIX/dosdevices/com5"
cleanup() {
  [ -n "${toolpid:-}" ] && kill "$toolpid" 2>/dev/null
  [ -n "${simpid:-}" ] && kill "$simpid" 2>/dev/null
  wait 2>/dev/null
  rm -f "$com"
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$dir/frames.log" ] && sed -n 1,20p "$dir/frames.log"; exit 1; }

gcc -shared -fPIC -O2 -o "$dir/pty_modem_lines.so" "$here/pty_modem_lines.c" -ldl \
  || fail "cannot build the modem-lines shim"
"$sim" --link "$dir/port" --log "$dir/frames.log" >/dev/null 2>&1 &
simpid=$!
for _ in $(seq 50); do [ -e "$dir/port" ] && break; sleep 0.1; done
[ -e "$dir/port" ] || fail "rkx-sim offered no terminal"
ln -sfn "$(readlink -f "$dir/port")" "$com"
wine_com() { LD_PRELOAD="$dir/pty_modem_lines.so" "$rkx_wine" "$@"; }

start=$(date +%s)
wine_com "$program/rkx-cli.exe" --port COM5 upload "$dir/a.Rkx" >"$dir/upload.out" 2>&1 \
  || fail "upload over COM5 exit $?: $(cat "$dir/upload.out")"
[ "$(stat -c %s "$dir/a.Rkx")" = 210 ] || fail "mapping file size"
tr -d '\r' <"$dir/upload.out" | grep -q 'uploaded controller 123456' || fail "upload named no serial"
wine_com "$program/rkx-cli.exe" --port COM5 compare "$dir/a.Rkx" >/dev/null || fail "compare exit $?"
wine_com "$program/rkx-cli.exe" --port COM5 download "$dir/a.Rkx" >/dev/null || fail "download exit $?"
wine_com "$program/rkx-cli.exe" --port COM5 lock >/dev/null || fail "lock exit $?"
grep -q 'checksum bad' "$dir/frames.log" && fail "a frame with a bad checksum"
echo "== rkx-cli.exe --port COM5: passed ($(($(date +%s) - start)) s)"

[ -n "${DISPLAY:-}" ] || { echo "== rkx-service.exe --port COM5: no display, not run"; exit 0; }
start=$(date +%s)
before=$(grep -c 'tool->sim' "$dir/frames.log")
QT_QPA_PLATFORM=windows wine_com "$program/rkx-service.exe" -O --port COM5 >"$dir/service.out" 2>&1 &
toolpid=$!
for _ in $(seq 600); do
  [ "$(tail -n +"$((before + 1))" "$dir/frames.log" | grep -c 'tool->sim  44 ')" -ge 5 ] && break
  kill -0 "$toolpid" 2>/dev/null || fail "rkx-service.exe ended: $(cat "$dir/service.out")"
  sleep 0.1
done
requests=$(tail -n +"$((before + 1))" "$dir/frames.log" | grep 'tool->sim' | awk '{print $2, $4}')
for want in "SPACE 56" "MARK 5A" "MARK 44"; do
  grep -qx "$want" <<<"$requests" || fail "rkx-service.exe sent no $want"
done
[ "$(grep -c 'MARK 44' <<<"$requests")" -ge 5 ] || fail "no live-data poll"
if [ -n "$shot" ]; then
  sleep 3
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot" 2>/dev/null || fail "no screenshot"
  echo "screenshot: $shot"
fi
echo "== rkx-service.exe --port COM5: live data polled ($(($(date +%s) - start)) s)"
