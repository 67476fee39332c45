#!/usr/bin/env bash
# End to end under Wine, on the Windows build (scripts/build_windows.sh first):
#  - rkx-cli.exe --demo (the simulator inside the program on a simulated port): upload,
#    compare, download, lock, monitor and report, the file and the words checked as the
#    Linux tests over a pseudo-terminal check them;
#  - rkx-service.exe --demo on Wine's own display driver under Xvfb: the window opens, the
#    dashboard's values change, and a screenshot is saved (docs/windows_demo.png with
#    --screenshot, else in the run's folder);
#  - the programs on COM5 against the Linux build's rkx-sim (tests/wine/com_port_over_pty.sh:
#    the Linux scripts over a serial line and the Windows port faults), under the Wine of
#    shared/windows/wine-serial; left out with a message where that or rkx-sim is missing.
# --from says which programs: the build's (default, with Qt's folders on Wine's path), the
# unpacked zip or the installed copy (scripts/package_windows.sh first; nothing on Wine's
# path but what the package holds, as a user runs it).
# Usage: scripts/e2e_windows.sh [--from build|zip|installed] [--screenshot PNG]
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=$(cd "${RKX_WINDOWS_BUILD_DIR:-build-windows}" && pwd)
sim=${RKX_SIM:-$repo/${RKX_BUILD_DIR:-build}/rkx-sim}
shot= from=build
while [ $# -gt 0 ]; do
  case $1 in
    --screenshot) shot=$2; shift 2 ;;
    --from) from=$2; shift 2 ;;
    *) echo "usage: $0 [--from build|zip|installed] [--screenshot PNG]" >&2; exit 2 ;;
  esac
done
qt=$(sed -n 's/^RKX_QT_WINDOWS:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
source scripts/wine_env.sh
if [ "$from" = build ]; then
  rkx_wine_program_env "$qt"
else
  # Nothing of the build's own: only what the package holds and what Windows has.
  unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
fi
# The display first: Wine's desktop process, started with the first program, keeps the
# display it found.
display=:$((90 + RANDOM % 50))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfbpid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
rkx_wine_session

dir=$(mktemp -d)
installed=
cleanup() {
  [ -n "${rkx_service_pid:-}" ] && kill "$rkx_service_pid" 2>/dev/null
  [ -n "$installed" ] && "$rkx_wine" "$installed/Uninstall.exe" /S
  [ -n "${xvfbpid:-}" ] && kill "$xvfbpid" 2>/dev/null
  wait 2>/dev/null
  rkx_wine_session_end
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
case $from in
  build)
    # A folder of their own, as from the unpacked zip, so that the files a run writes beside
    # the program stay out of the build.
    program=$dir/program
    mkdir -p "$program"
    cp "$build/rkx-cli.exe" "$build/rkx-service.exe" "$build/Language.ini" \
       "$build/Can_preset_RKX.mmu" "$build"/Quick-start*.pdf "$build"/Quick-start*.html "$program/"
    cp -r "$build/fonts" "$program/"
    ;;
  zip)
    unzip -q "$build/package/rkx-service-$version-win64.zip" -d "$dir" || fail "no zip to unpack"
    program=$dir/rkx-service-$version-win64
    ;;
  installed)
    "$rkx_wine" "$build/package/rkx-service-$version-setup.exe" /S || fail "the installer exit $?"
    program="$WINEPREFIX/drive_c/Program Files/R-KX service tool"
    installed=$program
    ;;
  *) fail "--from build, zip or installed" ;;
esac
echo "== the programs (--from $from): $program"
# A job that hangs fails the run instead of holding it up.
cli() { timeout -k 5 120 "$rkx_wine" "$program/rkx-cli.exe" "$@"; }
# Wine writes a program's "\n" as it is; the words are compared without "\r".
words() { tr -d '\r' <"$1"; }

start=$(date +%s)
cli --version >"$dir/version.out" || fail "--version exit $?"
words "$dir/version.out" | grep -q '^rkx-cli [A-Z][0-9]' || fail "--version printed $(cat "$dir/version.out")"
# The device: the simulator inside the program; then rkx-sim behind COM5, at the end.
if ! cli --help | tr -d '\r' | grep -q -- '--demo'; then
  echo "== rkx-cli.exe has no --demo yet: the end-to-end runs need it, not run"
  exit 0
fi

cli --demo upload "$dir/a.Rkx" >"$dir/upload.out" || fail "upload exit $?"
[ "$(stat -c %s "$dir/a.Rkx")" = 210 ] || fail "mapping file size"
cli --demo compare "$dir/a.Rkx" >"$dir/compare.out" || fail "compare exit $?"
cli --demo download "$dir/a.Rkx" >"$dir/download.out" || fail "download exit $?"
cli --demo lock >"$dir/lock.out" || fail "lock exit $?"
cli --demo monitor --seconds 2 --csv "$dir/live.csv" || fail "monitor exit $?"
words "$dir/live.csv" | head -1 | grep -q '^time,' || fail "no CSV header"
[ "$(words "$dir/live.csv" | wc -l)" -ge 5 ] || fail "too few live rows"
cli --demo report "$dir/r.pdf" >"$dir/report.out" || fail "report exit $?"
[ "$(head -c 5 "$dir/r.pdf")" = "%PDF-" ] || fail "report is not a PDF"
serial=$(words "$dir/upload.out" | grep -o 'uploaded controller [0-9]*' | awk '{print $3}')
[ -n "$serial" ] || fail "upload named no serial: $(cat "$dir/upload.out")"
if command -v pdftotext >/dev/null; then
  pdftotext "$dir/r.pdf" "$dir/r.txt"
  grep -q "$serial" "$dir/r.txt" || { pdffonts "$dir/r.pdf"; fail "the report does not name serial $serial"; }
fi
cli --demo report "$dir/missing/r.pdf"
[ $? = 5 ] || fail "an unwritable report must exit 5"
[ ! -e "$dir/missing" ] || fail "an unwritable report left something behind"
cli --demo download "$dir/none.Rkx"
[ $? = 5 ] || fail "a missing file must exit 5"
cli --demo upload 2>"$dir/err"
[ $? = 2 ] || fail "missing FILE must exit 2"
words "$dir/err" | grep -q 'missing FILE' || fail "missing FILE not named"
echo "== rkx-cli.exe --demo: passed ($(($(date +%s) - start)) s)"

# The desktop program on Wine's X11 driver: Qt's windows platform, as on a Windows desktop.
start=$(date +%s)
rkx_wine_service_demo "$program" "$dir/service.out" || fail "$rkx_service_problem"
capture() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1" 2>/dev/null; }
# Alive: the dashboard's values move between two pictures a few seconds apart.
sleep 8
capture "$dir/first.png"
sleep 3
capture "$dir/second.png"
cmp -s "$dir/first.png" "$dir/second.png" && fail "the screen did not change in 3 s"
kill -0 "$rkx_service_pid" 2>/dev/null || fail "rkx-service.exe ended"
if [ -n "$shot" ]; then cp "$dir/second.png" "$shot"; echo "screenshot: $shot"; fi
echo "== rkx-service.exe --demo under Xvfb: passed ($(($(date +%s) - start)) s)"
kill "$rkx_service_pid" 2>/dev/null
wait "$rkx_service_pid" 2>/dev/null
rkx_service_pid=

if [ ! -x "$sim" ]; then
  echo "== COM-port runs LEFT OUT: no Linux rkx-sim at $sim (RKX_BUILD_TARGETS=rkx-sim scripts/build.sh)"
  exit 0
fi
tests/wine/com_port_over_pty.sh "$sim" "$program" || fail "the COM-port runs"
