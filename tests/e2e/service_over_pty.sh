#!/usr/bin/env bash
# rkx-service with -O against rkx-sim over a real pseudo-terminal: the tool connects on its
# own, reads the four settings regions and polls live data. The simulator's frame log is
# the witness.
set -u
sim=$1 service=$2
dir=$(mktemp -d)
"$sim" --link "$dir/port" --log "$dir/frames.log" >/dev/null 2>&1 &
simpid=$!
cleanup() {
  [ -n "${toolpid:-}" ] && kill "$toolpid" 2>/dev/null
  kill $simpid 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "$dir/port" ] && break; sleep 0.1; done

QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir" "$service" -O --port "$dir/port" >/dev/null 2>&1 &
toolpid=$!
# Wait (up to 20 s) until several live-data requests went out.
for _ in $(seq 200); do
  [ "$(grep -c 'tool->sim  44 ' "$dir/frames.log" 2>/dev/null)" -ge 5 ] && break
  sleep 0.1
done

fail() { echo "FAIL: $*"; sed -n 1,40p "$dir/frames.log"; exit 1; }
requests=$(grep 'tool->sim' "$dir/frames.log" | awk '{print $2, $4}')
expect_in_order() {
  local i=0 line
  while read -r line; do
    if [ "$line" = "${want[$i]}" ]; then i=$((i + 1)); fi
    [ $i -eq ${#want[@]} ] && return 0
  done <<<"$requests"
  fail "missing in order: ${want[$i]}"
}
want=("SPACE 56" "SPACE 82" "SPACE 83" "SPACE 84" "MARK 56" "MARK 53" "MARK 61"
      "MARK 5A" "MARK 5A" "MARK 5A" "MARK 5A" "MARK 44" "MARK 44" "MARK 44" "MARK 44" "MARK 44")
expect_in_order
grep -q 'checksum bad' "$dir/frames.log" && fail "a frame with a bad checksum"
kill -0 "$toolpid" 2>/dev/null || fail "the tool ended"
echo "1 passed, 0 failed"
