#!/usr/bin/env bash
# rkx-service with -O against rkx-sim over a real serial line: the tool connects on its
# own, reads the four settings regions and polls live data; where a key can be pressed in
# its window (RKX_PRESS_KEY, a command given the key's name: the Windows runs on Xvfb), F10
# takes it offline, when nothing more goes out, and F10 again with Up-load (Alt+S) from the
# menu it opens connects it anew. The simulator's frame log is the witness.
# Usage: service_over_pty.sh RKX-SIM RKX-SERVICE (see serial_line.sh for the Windows runs)
set -u
sim=$1 service=$2
. "$(dirname "$0")/serial_line.sh"
toolpid=
on_exit() { [ -n "$toolpid" ] && kill "$toolpid" 2>/dev/null; }
start_sim --log "$dir/frames.log"

QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir" "$service" -O --port "$port" >"$dir/service.out" 2>&1 &
toolpid=$!

fail() { echo "FAIL: $*"; sed -n 1,40p "$dir/frames.log"; tail -5 "$dir/service.out"; exit 1; }
# The requests after line $1 of the frame log, as "PARITY BYTE".
requests_after() { tail -n +"$(($1 + 1))" "$dir/frames.log" | grep 'tool->sim' | awk '{print $2, $4}'; }
# Waits (up to a minute: a Wine start takes seconds) until n live-data requests went out
# after line $2.
await_polls() {
  local _
  for _ in $(seq 600); do
    [ "$(requests_after "$2" | grep -c 'MARK 44')" -ge "$1" ] && return 0
    kill -0 "$toolpid" 2>/dev/null || fail "the tool ended"
    sleep 0.1
  done
}
expect_in_order() {
  local i=0 line
  while read -r line; do
    if [ "$line" = "${want[$i]}" ]; then i=$((i + 1)); fi
    [ $i -eq ${#want[@]} ] && return 0
  done <<<"$(requests_after "$1")"
  fail "missing in order: ${want[$i]}"
}
# The connect: the interface at SPACE, set up, then version, serial, access and the four
# regions at MARK, then the poll.
want=("SPACE 56" "SPACE 82" "SPACE 83" "SPACE 84" "MARK 56" "MARK 53" "MARK 61"
      "MARK 5A" "MARK 5A" "MARK 5A" "MARK 5A" "MARK 44" "MARK 44" "MARK 44" "MARK 44" "MARK 44")
await_polls 5 0
expect_in_order 0
grep -q 'checksum bad' "$dir/frames.log" && fail "a frame with a bad checksum"
kill -0 "$toolpid" 2>/dev/null || fail "the tool ended"

if [ -n "${RKX_PRESS_KEY:-}" ]; then
  $RKX_PRESS_KEY F10
  sleep 1  # a request already on its way is answered
  mark=$(wc -l <"$dir/frames.log")
  sleep 2
  [ -z "$(requests_after "$mark")" ] || fail "offline (F10), yet requests went out: $(requests_after "$mark" | head -3)"
  $RKX_PRESS_KEY F10
  $RKX_PRESS_KEY alt+s
  await_polls 3 "$mark"
  want=("SPACE 56" "SPACE 84" "MARK 56" "MARK 5A" "MARK 44" "MARK 44" "MARK 44")
  expect_in_order "$mark"
  echo "F10: offline and back"
else
  echo "F10: not pressed (no window to press it in; RKX_PRESS_KEY unset)"
fi
echo "1 passed, 0 failed"
