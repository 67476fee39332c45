# Shared by scripts/bench_program.sh and scripts/soak_realtime.sh (sourced, not run): the
# Release build in build-perf/, an X server of its own, rkx-sim on a pseudo-terminal with a
# frame log on the monotonic clock, rkx-service against it, and readings from /proc.
# Every process started here is ended on exit, whatever the exit.

rig_dir=build-perf
rig_pids=()
rig_tmp=

rig_fail() {
  echo "${rig_name:-rig}: $*" >&2
  exit 1
}

rig_cleanup() {
  local pid i
  # Newest first: the programs before the simulator, the X server last.
  for ((i = ${#rig_pids[@]} - 1; i >= 0; i--)); do
    pid=${rig_pids[$i]}
    kill -0 "$pid" 2>/dev/null || continue
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ -n "$rig_tmp" ] && rm -rf "$rig_tmp"
}

rig_init() {
  rig_name=$1
  trap rig_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  rig_tmp=$(mktemp -d)
  chmod 700 "$rig_tmp"
  # Qt wants a private runtime folder; the real one may not exist for this user.
  export XDG_RUNTIME_DIR=$rig_tmp
}

rig_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 ||
      rig_fail "$tool is missing (scripts/install_deps.sh installs it)"
  done
}

# Release at -O2 (the program's own level) without the debug checks; the GUI, no tests.
rig_build() {
  RKX_BUILD_DIR=$rig_dir RKX_BUILD_TYPE=Release scripts/build.sh \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DRKX_BUILD_GUI=ON -DRKX_BUILD_TESTS=OFF \
    -DRKX_BUILD_BENCH=ON >"$rig_tmp/build.log" 2>&1 ||
    { tail -20 "$rig_tmp/build.log" >&2; rig_fail "the build in $rig_dir failed"; }
  local p
  for p in rkx-service rkx-sim rkx-minimal-qt rkx-stamp-exec; do
    [ -x "$rig_dir/$p" ] || rig_fail "$rig_dir/$p was not built"
  done
}

# An X server of its own, on the first free display, so xdotool can reach the windows.
rig_start_x() {
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$rig_tmp/display" \
    >"$rig_tmp/xvfb.log" 2>&1 &
  rig_pids+=($!)
  rig_x_pid=$!
  for _ in $(seq 100); do [ -s "$rig_tmp/display" ] && break; sleep 0.1; done
  [ -s "$rig_tmp/display" ] || rig_fail "Xvfb did not start: $(cat "$rig_tmp/xvfb.log")"
  export DISPLAY=:$(head -1 "$rig_tmp/display")
  unset QT_QPA_PLATFORM
}

# rkx-sim with its frame log at $1; sets rig_sim_pid and rig_port.
rig_start_sim() {
  local log=$1
  rig_port=$rig_tmp/port
  rm -f "$rig_port" "$log"
  "$rig_dir/rkx-sim" --link "$rig_port" --log "$log" --log-monotonic >/dev/null \
    2>"$rig_tmp/sim.err" &
  rig_sim_pid=$!
  rig_pids+=($rig_sim_pid)
  for _ in $(seq 100); do [ -e "$rig_port" ] && break; sleep 0.05; done
  [ -e "$rig_port" ] || rig_fail "rkx-sim did not offer its port: $(cat "$rig_tmp/sim.err")"
}

# rkx-service against the simulator, without the opening screen; the moment of exec goes to
# the file $1. Sets rig_service_pid.
rig_start_service() {
  "$rig_dir/rkx-stamp-exec" "$1" "$rig_dir/rkx-service" -O --port "$rig_port" \
    >"$rig_tmp/service.out" 2>&1 &
  rig_service_pid=$!
  rig_pids+=($rig_service_pid)
}

# rkx-minimal-qt with its arguments; stamp at $1, its own report at $1.out.
rig_start_minimal() {
  local stamp=$1
  shift
  "$rig_dir/rkx-stamp-exec" "$stamp" "$rig_dir/rkx-minimal-qt" "$@" >"$stamp.out" \
    2>"$rig_tmp/minimal.err" &
  rig_minimal_pid=$!
  rig_pids+=($rig_minimal_pid)
}

rig_stop() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

rig_alive() {
  kill -0 "$1" 2>/dev/null || rig_fail "$2 ended unexpectedly"
}

# Waits until the log $1 holds at least $3 lines matching the regex $2, for at most $4 s.
rig_wait_log() {
  local log=$1 pattern=$2 count=$3 limit=$4 n
  for _ in $(seq $((limit * 20))); do
    n=$(grep -cE "$pattern" "$log" 2>/dev/null || true)
    [ "${n:-0}" -ge "$count" ] && return 0
    sleep 0.05
  done
  rig_fail "waited ${limit} s for $count lines like '$pattern' in the frame log"
}

# utime + stime of a process in clock ticks (the name in field 2 may hold spaces).
rig_cpu_ticks() {
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# A /proc/PID/status field in kB (VmHWM, VmRSS).
rig_status_kb() {
  awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"
}

rig_now() {
  echo "${EPOCHREALTIME/,/.}"
}

# The timer intervals the program is built with, from the engine's own table (ms): poll,
# reply time-out, write sequencer, link step.
rig_timer_intervals() {
  local table
  table=$(tr -d '\n' <src/link/timer_service.h |
    sed -n 's/.*kTimerIntervalMs = {\([^}]*\)}.*/\1/p' | tr -d ' ')
  [ -n "$table" ] || rig_fail "cannot read kTimerIntervalMs from src/link/timer_service.h"
  IFS=, read -r rig_t1 rig_t2 rig_t3 rig_t4 _ <<<"$table"
}
