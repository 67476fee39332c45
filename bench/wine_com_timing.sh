#!/usr/bin/env bash
# Upload and download over a serial line, each against the floor the program's own timers
# allow: the Linux rkx-cli on rkx-sim's pseudo-terminal, and rkx-cli.exe under Wine (the Wine
# of shared/windows/wine-serial) on COM5 linked to the same kind of terminal. Informative:
# Wine is not Windows. The figures are in docs/PERFORMANCE.md ("Over COM5 under Wine").
#
# Taken from the simulator's frame log on the monotonic clock:
#  - upload: the first request to the reply to the fourth block read; floor = one link step
#    + one sequencer tick + the device's reply times (as scripts/bench_program.sh takes it);
#  - download: rkx-cli reads the controller first, then connects again; from that second
#    connect's first request to the reply to "R"; floor = one link step + 28 sequencer ticks
#    + the device's replies to the requests that are not word writes.
# Also each job's whole time, the program's start (and Wine's) included.
# Usage: bench/wine_com_timing.sh [RUNS]  (build/rkx-sim, build/rkx-cli, build-windows/)
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=$(cd "${RKX_BUILD_DIR:-build}" && pwd)
winbuild=$(cd "${RKX_WINDOWS_BUILD_DIR:-build-windows}" && pwd)
source bench/program_rig.sh
source scripts/wine_env.sh
rkx_wine_serial || exit 1
rkx_wine=$rkx_wine_com rkx_wineserver=$rkx_wineserver_com
rkx_wine_program_env "$(sed -n 's/^RKX_QT_WINDOWS:[A-Z]*=//p' "$winbuild/CMakeCache.txt")"
rkx_wine_session
rig_timer_intervals
step=$rig_t4 tick=$rig_t3
dir=$(mktemp -d)
simpid=
trap '[ -n "$simpid" ] && kill $simpid 2>/dev/null; rm -f "$WINEPREFIX/dosdevices/com5"; rm -rf "$dir"; rkx_wine_session_end' EXIT
gcc -shared -fPIC -O2 -o "$dir/pty_modem_lines.so" tests/wine/pty_modem_lines.c -ldl

# span LOG JOB: "measured floor" in ms for the job's window of the frame log.
span() {
  python3 - "$1" "$2" "$step" "$tick" <<'EOF'
import sys
log, job, step, tick = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
frames = []
for line in open(log):
    f = line.split()
    if len(f) >= 4 and f[2] in ("tool->sim", "sim->tool"):
        frames.append((float(f[0]), f[2], f[3]))
requests = [i for i, f in enumerate(frames) if f[1] == "tool->sim"]
if job == "upload":
    first = requests[0]
    last = [i for i in requests if frames[i][2] == "5A"][3]
    floor = step + tick
else:
    first = requests[11]  # the second connect, after the read's 11 requests
    last = [i for i in requests if frames[i][2] == "52"][-1]
    floor = step + 28 * tick
end = next(i for i in range(last + 1, len(frames)) if frames[i][1] == "sim->tool")
for i in requests:
    if first <= i <= last and (job == "upload" or frames[i][2] != "43"):
        reply = next(j for j in range(i + 1, len(frames)) if frames[j][1] == "sim->tool")
        floor += frames[reply][0] - frames[i][0]
print(f"{frames[end][0] - frames[first][0]:.0f} {floor:.0f}")
EOF
}

# The settings the downloads write: one upload first.
"$build/rkx-sim" --link "$dir/port" >/dev/null 2>&1 &
simpid=$!
for _ in $(seq 50); do [ -e "$dir/port" ] && break; sleep 0.1; done
"$build/rkx-cli" --port "$dir/port" upload "$dir/a.Rkx" >/dev/null 2>&1 || exit 1
kill $simpid; wait $simpid 2>/dev/null; simpid=

printf '%-28s %-9s %9s %9s %7s %9s\n' program job measured floor ratio "whole"
for program in linux wine; do
  for job in upload download; do
    for run in $(seq "$runs"); do
      rm -f "$dir/port" "$dir/frames.log"
      "$build/rkx-sim" --link "$dir/port" --log "$dir/frames.log" --log-monotonic >/dev/null 2>&1 &
      simpid=$!
      for _ in $(seq 50); do [ -e "$dir/port" ] && break; sleep 0.1; done
      start=$(date +%s%N)
      if [ $program = linux ]; then
        # an upload's file is written anew; a download's is only read
        [ $job = upload ] && rm -f "$dir/u.Rkx"
        "$build/rkx-cli" --port "$dir/port" "$job" "$dir/$([ $job = upload ] && echo u || echo a).Rkx" >/dev/null 2>&1
      else
        [ $job = upload ] && rm -f "$dir/u.Rkx"
        ln -sfn "$(readlink -f "$dir/port")" "$WINEPREFIX/dosdevices/com5"
        LD_PRELOAD="$dir/pty_modem_lines.so" "$rkx_wine" "${RKX_WINDOWS_CLI:-$winbuild/rkx-cli.exe}" --port COM5 \
          "$job" "$dir/$([ $job = upload ] && echo u || echo a).Rkx" >/dev/null 2>&1
      fi
      code=$?
      whole=$((($(date +%s%N) - start) / 1000000))
      kill $simpid; wait $simpid 2>/dev/null; simpid=
      [ $code = 0 ] || { echo "$program $job: exit $code"; continue; }
      read -r measured floor < <(span "$dir/frames.log" "$job")
      printf '%-28s %-9s %7s ms %6s ms %7.2f %6s ms\n' "$program rkx-cli" "$job" "$measured" "$floor" \
        "$(echo "$measured / $floor" | bc -l)" "$whole"
    done
  done
done
