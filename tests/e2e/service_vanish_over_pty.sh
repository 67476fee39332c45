#!/usr/bin/env bash
# rkx-service with -O against a simulator that vanishes (its pseudo-terminal closes) at each
# request of the connect-and-upload and while polling. The program must live on, stop
# talking to the dead line instead of spinning on it.
# Usage: service_vanish_over_pty.sh RKX-SIM RKX-SERVICE (see serial_line.sh for the Windows runs)
set -u
sim=$1 service=$2
. "$(dirname "$0")/serial_line.sh"
toolpid=
on_exit() { [ -n "$toolpid" ] && kill "$toolpid" 2>/dev/null; }
failures=0
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
hz=$(getconf CLK_TCK)

# An upload is 11 requests before the first live-data request; 14 and 20 fall in polling.
for n in $(seq 1 11) 14 20; do
  start_sim --vanish-at "$n"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir" "$service" -O --port "$port" \
    >/dev/null 2>&1 &
  toolpid=$!
  # The simulator ends when request n arrives; give it 15 s (30 s: a Wine start is slower).
  for _ in $(seq 300); do kill -0 "$simpid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$simpid" 2>/dev/null; then
    echo "vanish at $n: request $n never came"
    failures=$((failures + 1))
  fi
  stop_sim
  sleep 1  # time-outs and the port's error report
  before=$(ticks "$toolpid")
  sleep 2
  after=$(ticks "$toolpid")
  if [ -z "$after" ]; then
    echo "vanish at $n: rkx-service ended"
    failures=$((failures + 1))
  elif [ $(((after - before) * 100 / (2 * hz))) -gt 25 ]; then
    echo "vanish at $n: rkx-service uses $(((after - before) * 100 / (2 * hz))) % CPU on a dead line"
    failures=$((failures + 1))
  fi
  kill "$toolpid" 2>/dev/null
  wait "$toolpid" 2>/dev/null
  toolpid=
done

[ $failures = 0 ] || { echo "FAIL: $failures case(s)"; exit 1; }
echo "1 passed, 0 failed"
