#!/usr/bin/env bash
# The desktop program as a whole: rkx-service against rkx-sim on a pseudo-terminal, beside
# rkx-minimal-qt (a QApplication and one shown QWidget) as the yardstick, under an Xvfb of
# its own. Measures start to first request, connect + upload and download against the
# minimum the program's own timers allow, CPU while polling (dashboard, then with the trend
# window open) and peak resident memory. Prints a table and writes
# build-perf/program_bench.txt; the frame logs stay in build-perf/program_bench/.
#
# Environment: RKX_BENCH_RUNS (start-ups of each program, default 5), RKX_BENCH_SECONDS
# (each CPU window, default 30), RKX_BENCH_DOWNLOADS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/program_rig.sh
. bench/program_rig.sh

runs=${RKX_BENCH_RUNS:-5}
seconds=${RKX_BENCH_SECONDS:-30}
downloads=${RKX_BENCH_DOWNLOADS:-3}

rig_init bench_program.sh
scripts/install_deps.sh
rig_need Xvfb xdotool awk getconf timeout
echo "Building $rig_dir (Release, GUI) ..." >&2
rig_build
rig_timer_intervals
hz=$(getconf CLK_TCK)
logs=$rig_dir/program_bench
rm -rf "$logs"
mkdir -p "$logs"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
busy_before=$(ps -eo ni=,pcpu=,comm= --sort=-pcpu | head -6 |
  awk '{ printf "%s%s (nice %s, %s %%)", sep, $3, $1, $2; sep = ", " }')
rig_start_x

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) printf "%.1f\n", v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_of() { awk -v c="$2" '{ print $c }' "$1" | median; }

# CPU of $1 and of the X server over $seconds: "share% ms-per-poll x-share% polls period-ms",
# the polls counted in the frame log $2 (none for the yardstick).
measure_cpu() {
  local pid=$1 log=${2:-} c0 c1 x0 x1 t0 t1 p0=0 p1=0
  c0=$(rig_cpu_ticks "$pid") x0=$(rig_cpu_ticks "$rig_x_pid") t0=$(rig_now)
  [ -n "$log" ] && p0=$(grep -c 'tool->sim  44 ' "$log")
  sleep "$seconds"
  rig_alive "$pid" "the measured program"
  c1=$(rig_cpu_ticks "$pid") x1=$(rig_cpu_ticks "$rig_x_pid") t1=$(rig_now)
  [ -n "$log" ] && p1=$(grep -c 'tool->sim  44 ' "$log")
  awk -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v hz="$hz" -v w="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" \
    -v p=$((p1 - p0)) 'BEGIN {
      printf "%.3f %.3f %.3f %d %.1f\n", 100 * c / hz / w, p ? 1000 * c / hz / p : 0,
             100 * x / hz / w, p, p ? 1000 * w / p : 0 }'
}

# --- Start-up, connect and upload: a fresh rkx-service and simulator each time. -------------
# The frame log up to the first live-data request: start to first request; first request to
# the last block reply (connect + upload); the device's own reply times; and the minimum the
# timers allow: one link step (80 ms, between the interface set-up and the identification)
# and one sequencer tick (30 ms, before the serial number), plus the device's reply times,
# since every other request follows the reply before it at once.
echo "Start-up, connect and upload, $runs runs ..." >&2
: >"$rig_tmp/service_start"
for i in $(seq "$runs"); do
  log=$logs/start_$i.log
  rig_start_sim "$log"
  rig_start_service "$rig_tmp/stamp"
  rig_wait_log "$log" 'tool->sim  44 ' 1 30
  rig_alive "$rig_service_pid" rkx-service
  rig_stop "$rig_service_pid"
  rig_stop "$rig_sim_pid"
  awk -v start="$(cat "$rig_tmp/stamp")" -v t3="$rig_t3" -v t4="$rig_t4" '
    $3 == "tool->sim" {
      if ($4 == "44") exit
      if (first == "") first = $1
      req = $1; cmd = $4; if (cmd == "5A") blocks++
      next
    }
    $3 == "sim->tool" && req != "" { dev += $1 - req; req = ""; if (cmd == "5A" && blocks == 4) end = $1 }
    END {
      if (end == "") { print "no complete upload before the first poll" > "/dev/stderr"; exit 1 }
      printf "%.2f %.2f %.2f %.2f\n", first - 1000 * start, end - first, dev, t4 + t3 + dev
    }' "$log" >>"$rig_tmp/service_start" || rig_fail "unexpected connect sequence in $log"
done

echo "Yardstick start-up, $runs runs ..." >&2
: >"$rig_tmp/minimal_start"
for i in $(seq "$runs"); do
  rig_start_minimal "$rig_tmp/mstamp" --report-start --quit-after 0.5
  for _ in $(seq 100); do kill -0 "$rig_minimal_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$rig_minimal_pid" 2>/dev/null && rig_fail "rkx-minimal-qt did not end after 0.5 s"
  wait "$rig_minimal_pid" || rig_fail "rkx-minimal-qt failed: $(cat "$rig_tmp/minimal.err")"
  awk -v start="$(cat "$rig_tmp/mstamp")" '$1 == "event-loop" { printf "%.2f\n", 1000 * ($2 - start); ok = 1 }
    END { exit !ok }' "$rig_tmp/mstamp.out" >>"$rig_tmp/minimal_start" ||
    rig_fail "rkx-minimal-qt did not report its event loop"
done

# --- One long run: polling, the trend window, downloads, memory. ---------------------------
echo "rkx-service polling, ${seconds} s with the dashboard, ${seconds} s with the trend window ..." >&2
log=$logs/run.log
rig_start_sim "$log"
rig_start_service "$rig_tmp/stamp"
rig_wait_log "$log" 'tool->sim  44 ' 1 30
sleep 2
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$rig_service_pid" \
  --name '^Velmor Fuel pump controller' | head -1) || true
[ -n "$window" ] || rig_fail "the rkx-service window did not appear on $DISPLAY"
read -r cpu_dash ms_per_poll x_dash polls period <<<"$(measure_cpu "$rig_service_pid" "$log")"
hwm_dash=$(rig_status_kb "$rig_service_pid" VmHWM)

timeout 10 xdotool windowfocus --sync "$window" key F6 || rig_fail "xdotool could not press F6"
timeout 10 xdotool search --sync --onlyvisible --name '^R-KX live trend' >/dev/null ||
  rig_fail "the trend window did not open on F6"
sleep 2
read -r cpu_trend ms_per_poll_trend x_trend _ _ <<<"$(measure_cpu "$rig_service_pid" "$log")"

# A download: Alt+P in the window, as the operator gives it. The timers allow: one link step
# from the key to the first request and one between the interface set-up and the
# identification; then the write sequencer's ticks: one per word, one to close each of the
# four groups, one to finish and one for "R" (22 words: 28 ticks). The device's replies to
# the word writes fall inside the ticks; its other replies add to the minimum.
echo "$downloads downloads with Alt+P ..." >&2
: >"$rig_tmp/downloads"
for d in $(seq "$downloads"); do
  rig_wait_log "$log" 'tool->sim  44 ' "$(($(grep -c 'tool->sim  44 ' "$log") + 3))" 10
  n0=$(wc -l <"$log")
  timeout 10 xdotool windowfocus --sync "$window" || rig_fail "xdotool could not focus the window"
  "$rig_dir/rkx-stamp-exec" "$rig_tmp/key" timeout 10 xdotool key alt+p ||
    rig_fail "xdotool could not press Alt+P"
  rig_wait_log "$log" 'sim->tool  52' "$d" 20
  tail -n +"$((n0 + 1))" "$log" | awk -v key="$(cat "$rig_tmp/key")" -v t3="$rig_t3" -v t4="$rig_t4" '
    first == "" && !($2 == "SPACE" && $3 == "tool->sim") { next }
    $3 == "tool->sim" { if (first == "") first = $1; req = $1; cmd = $4; if (cmd == "43") writes++; next }
    $3 == "sim->tool" && req != "" {
      if (cmd != "43") dev += $1 - req
      req = ""
      if (cmd == "52") { end = $1; exit }
    }
    END {
      if (end == "" || writes != 22) { print "download: " writes " word writes, end " end > "/dev/stderr"; exit 1 }
      ticks = writes + 4 + 2
      printf "%.2f %.2f %.2f %.2f %d\n", first - 1000 * key, end - first, dev, t4 + ticks * t3 + dev, ticks
    }' >>"$rig_tmp/downloads" || rig_fail "unexpected download sequence in $log"
done
rig_wait_log "$log" 'tool->sim  44 ' "$(($(grep -c 'tool->sim  44 ' "$log") + 2))" 10
hwm_service=$(rig_status_kb "$rig_service_pid" VmHWM)
rss_service=$(rig_status_kb "$rig_service_pid" VmRSS)
cp "/proc/$rig_service_pid/smaps" "$logs/service.smaps"
rig_stop "$rig_service_pid"
rig_stop "$rig_sim_pid"

echo "rkx-minimal-qt idle, ${seconds} s ..." >&2
rig_start_minimal "$rig_tmp/mstamp" --quit-after "$((seconds + 20))"
sleep 2
read -r cpu_min _ x_min _ _ <<<"$(measure_cpu "$rig_minimal_pid")"
hwm_min=$(rig_status_kb "$rig_minimal_pid" VmHWM)
rss_min=$(rig_status_kb "$rig_minimal_pid" VmRSS)
cp "/proc/$rig_minimal_pid/smaps" "$logs/minimal.smaps"
rig_stop "$rig_minimal_pid"

# --- The table. -------------------------------------------------------------------------------
start_svc=$(column_of "$rig_tmp/service_start" 1)
upload=$(column_of "$rig_tmp/service_start" 2)
upload_min=$(column_of "$rig_tmp/service_start" 4)
start_min=$(median <"$rig_tmp/minimal_start")
key_ms=$(column_of "$rig_tmp/downloads" 1)
download=$(column_of "$rig_tmp/downloads" 2)
download_min=$(column_of "$rig_tmp/downloads" 4)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a + b }'; }
qt=$(dpkg-query -W -f='${Version}' libqt6widgets6 2>/dev/null || echo "?")

{
  echo "rkx-service as a whole ($(date -u '+%Y-%m-%d %H:%M UTC'))"
  echo "Machine: $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(nproc) cores," \
    "$(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo), Linux $(uname -r), Qt $qt, Xvfb"
  echo "Load average before: $load_before; busiest processes: $busy_before"
  echo "Timers: poll $rig_t1 ms, write sequencer $rig_t3 ms, link step $rig_t4 ms; clock ticks $hz/s"
  echo "Medians of $runs start-ups and $downloads downloads; CPU over $seconds s each."
  echo
  printf '%-46s %14s %26s %7s\n' "What" "rkx-service" "yardstick" "ratio"
  printf '%-46s %11s ms %23s ms %7s\n' "Start to first request / event loop + link step" \
    "$start_svc" "$(sum "$start_min" "$rig_t4")" "$(ratio "$start_svc" "$(sum "$start_min" "$rig_t4")")"
  printf '%-46s %11s ms %23s ms %7s\n' "  less the link step / to event loop" \
    "$(sum "$start_svc" "-$rig_t4")" "$start_min" "$(ratio "$(sum "$start_svc" "-$rig_t4")" "$start_min")"
  printf '%-46s %11s ms %16s ms timers %7s\n' "Connect + upload (first request to last block)" \
    "$upload" "$upload_min" "$(ratio "$upload" "$upload_min")"
  printf '%-46s %11s ms %16s ms timers %7s\n' "Alt+P to first request" "$key_ms" "$rig_t4" \
    "$(ratio "$key_ms" "$rig_t4")"
  printf '%-46s %11s ms %16s ms timers %7s\n' "Download (first request to reply to R)" \
    "$download" "$download_min" "$(ratio "$download" "$download_min")"
  printf '%-46s %11s ms %16s ms timers %7s\n' "Poll period (mean over $polls polls)" "$period" \
    "$rig_t1" "$(ratio "$period" "$rig_t1")"
  printf '%-46s %12s %% %21s %% %7s\n' "CPU, dashboard polling / minimal idle" "$cpu_dash" "$cpu_min" \
    "$(ratio "$cpu_dash" "$cpu_min")"
  printf '%-46s %12s %% %21s %% %7s\n' "CPU, trend window open / minimal idle" "$cpu_trend" \
    "$cpu_min" "$(ratio "$cpu_trend" "$cpu_min")"
  printf '%-46s %11s ms %23s\n' "CPU per poll cycle (dashboard / trend)" \
    "$ms_per_poll / $ms_per_poll_trend" ""
  printf '%-46s %12s %% %21s %%\n' "Xvfb CPU (dashboard / trend / minimal)" "$x_dash / $x_trend" "$x_min"
  printf '%-46s %11s kB %23s kB %7s\n' "Peak resident (VmHWM), dashboard only" "$hwm_dash" "$hwm_min" \
    "$(ratio "$hwm_dash" "$hwm_min")"
  printf '%-46s %11s kB %23s kB %7s\n' "Peak resident, after trend and downloads" "$hwm_service" \
    "$hwm_min" "$(ratio "$hwm_service" "$hwm_min")"
  printf '%-46s %11s kB %23s kB %7s\n' "Resident at the end (VmRSS)" "$rss_service" "$rss_min" \
    "$(ratio "$rss_service" "$rss_min")"
  echo
  echo "Each run (ms): start-up: start, upload, device replies, upload minimum"
  sed 's/^/  /' "$rig_tmp/service_start"
  echo "yardstick start to event loop: $(tr '\n' ' ' <"$rig_tmp/minimal_start")"
  echo "downloads: key to request, download, device replies, minimum, sequencer ticks"
  sed 's/^/  /' "$rig_tmp/downloads"
  echo
  echo "Resident at the end, by kind of mapping, against the yardstick:"
  bench/memory_account.sh "$logs/service.smaps" "$logs/minimal.smaps" | sed 's/^/  /'
} | tee "$rig_dir/program_bench.txt"
