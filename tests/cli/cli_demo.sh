#!/usr/bin/env bash
# rkx-cli --demo: the device simulator inside the program, no port at all. An upload into a
# folder whose name has a space and non-ASCII letters, the compare of that file, a lock and
# the usage mistakes around the option. The same runs stand for the device on Windows.
set -u
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

folder="$dir/Jörg Müller"
mkdir -p "$folder"
"$cli" --demo upload "$folder/a.Rkx" >"$dir/upload.out" 2>"$dir/upload.err" ||
  fail "upload exit $?: $(cat "$dir/upload.err")"
[ "$(stat -c %s "$folder/a.Rkx")" = 210 ] || fail "mapping file size"
grep -q 'uploaded controller 123456' "$dir/upload.out" || fail "the simulated controller's serial"
"$cli" --demo compare "$folder/a.Rkx" || fail "compare exit $?"
"$cli" --demo --timeout 20 lock || fail "lock exit $?"
"$cli" --demo monitor --seconds 1 --csv "$folder/live.csv" || fail "monitor exit $?"
[ "$(wc -l <"$folder/live.csv")" -ge 5 ] || fail "too few live rows"

"$cli" --demo --port /dev/ttyUSB0 lock 2>"$dir/err"
[ $? = 2 ] || fail "--demo with --port must exit 2"
"$cli" --prot /dev/ttyUSB0 lock 2>"$dir/err"
[ $? = 2 ] || fail "an unknown long option must exit 2"
grep -q "unknown option '--prot'" "$dir/err" || fail "the unknown option not named"
grep -q '^Usage: rkx-cli' "$dir/err" || fail "no usage text"
echo "cli demo: all passed"
