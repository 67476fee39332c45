#!/usr/bin/env bash
# rkx-service polling rkx-sim in real time for MINUTES (default 10) under an Xvfb of its own:
# every 10 s its CPU time and resident memory go to build-perf/soak_realtime.csv; at the end
# the start and end resident memory, the growth and the average CPU share. The engine's
# day-long soak on virtual time (tests/soak) cannot see Qt, the X connection or the serial
# port; this can. Not part of the test command.
# Usage: scripts/soak_realtime.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/program_rig.sh
. bench/program_rig.sh

minutes=${1:-10}
[[ $minutes =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/soak_realtime.sh [MINUTES]" >&2; exit 2; }
interval=10

rig_init soak_realtime.sh
scripts/install_deps.sh
rig_need Xvfb awk getconf
echo "Building $rig_dir (Release, GUI) ..." >&2
rig_build
hz=$(getconf CLK_TCK)
csv=$rig_dir/soak_realtime.csv
log=$rig_tmp/frames.log
rig_start_x
rig_start_sim "$log"
rig_start_service "$rig_tmp/stamp"
rig_wait_log "$log" 'tool->sim  44 ' 1 30
pid=$rig_service_pid

echo "Polling for $minutes min, a sample every $interval s into $csv ..." >&2
echo "seconds,cpu_seconds,cpu_share_percent,vmrss_kb,vmhwm_kb,polls" >"$csv"
t0=$(rig_now)
c0=$(rig_cpu_ticks "$pid")
samples=$((minutes * 60 / interval))
for i in $(seq 0 "$samples"); do
  # Each sample on its own schedule, so a late one does not shift the rest.
  wait_s=$(awk -v t0="$t0" -v now="$(rig_now)" -v due="$((i * interval))" \
    'BEGIN { w = t0 + due - now; print (w > 0 ? w : 0) }')
  sleep "$wait_s"
  rig_alive "$pid" rkx-service
  rig_alive "$rig_sim_pid" rkx-sim
  awk -v t0="$t0" -v now="$(rig_now)" -v c=$(($(rig_cpu_ticks "$pid") - c0)) -v hz="$hz" \
    -v rss="$(rig_status_kb "$pid" VmRSS)" -v hwm="$(rig_status_kb "$pid" VmHWM)" \
    -v polls="$(grep -c 'tool->sim  44 ' "$log")" 'BEGIN {
      s = now - t0
      printf "%.1f,%.2f,%.3f,%d,%d,%d\n", s, c / hz, (s > 0 ? 100 * c / hz / s : 0), rss, hwm, polls
    }' >>"$csv"
done

errors=$(grep -c 'checksum bad\|no reply' "$log" || true)
awk -F, -v errors="$errors" 'NR == 2 { rss0 = $4; polls0 = $6 }
  NR > 1 { s = $1; cpu = $2; rss = $4; hwm = $5; polls = $6; if ($4 > max) max = $4 }
  END {
    printf "Real-time soak: %.0f s, %d polls (%.2f per second), %d bad or unanswered frames\n",
           s, polls - polls0, (polls - polls0) / s, errors
    printf "VmRSS start %d kB, end %d kB, growth %d kB (highest sample %d kB, VmHWM %d kB)\n",
           rss0, rss, rss - rss0, max, hwm
    printf "CPU %.2f s in %.0f s: %.3f %% of one core\n", cpu, s, 100 * cpu / s
  }' "$csv"
