#!/usr/bin/env bash
# rkx-cli against rkx-sim over a real pseudo-terminal: upload, compare, download, lock,
# monitor to a file and to standard output, a service report; its version and usage mistakes.
set -u
sim=$1 cli=$2
. "$(dirname "$0")/pty_job.sh"
"$sim" --link "$dir/port" >"$dir/sim.out" 2>&1 &
simpid=$!
for _ in $(seq 50); do [ -e "$dir/port" ] && break; sleep 0.1; done

fail() { echo "FAIL: $*"; exit 1; }
"$cli" --port "$dir/port" upload "$dir/a.Rkx" >"$dir/upload.out" || fail "upload exit $?"
[ "$(stat -c %s "$dir/a.Rkx")" = 210 ] || fail "mapping file size"
"$cli" --port "$dir/port" compare "$dir/a.Rkx" || fail "compare exit $?"
"$cli" --port "$dir/port" download "$dir/a.Rkx" || fail "download exit $?"
"$cli" --port "$dir/port" lock || fail "lock exit $?"
"$cli" --port "$dir/port" monitor --seconds 1 --csv "$dir/live.csv" || fail "monitor exit $?"
[ "$(wc -l <"$dir/live.csv")" -ge 5 ] || fail "too few live rows"
"$cli" --port="$dir/port" monitor --seconds 1 --csv - >"$dir/out.csv" || fail "monitor to output exit $?"
head -1 "$dir/out.csv" | grep -q '^time,' || fail "no CSV header on standard output"
[ "$(wc -l <"$dir/out.csv")" -ge 5 ] || fail "too few live rows on standard output"
"$cli" --port "$dir/port" report "$dir/r.pdf" --customer "Jansen Transport" --vehicle "DAF XF" \
  || fail "report exit $?"
[ "$(head -c 5 "$dir/r.pdf")" = "%PDF-" ] || fail "report is not a PDF"
if command -v pdftotext >/dev/null; then
  serial=$(grep -o 'uploaded controller [0-9]*' "$dir/upload.out" | awk '{print $3}')
  [ -n "$serial" ] || fail "upload named no serial"
  pdftotext "$dir/r.pdf" "$dir/r.txt"
  grep -q "$serial" "$dir/r.txt" || fail "the report does not name serial $serial"
  grep -q "rkx-cli [A-Z][0-9]" "$dir/r.txt" || fail "the report does not name rkx-cli"
  grep -q "Jansen Transport" "$dir/r.txt" || fail "the report does not name the customer"
  grep -q "Generic Intel 500 kbit" "$dir/r.txt" || fail "the report does not name the preset"
fi
"$cli" --port "$dir/port" report "$dir/missing/r.pdf" 2>"$dir/err"
[ $? = 5 ] || fail "an unwritable report must exit 5"
[ ! -e "$dir/missing" ] || fail "an unwritable report left something behind"
grep -q "cannot write '$dir/missing/r.pdf'" "$dir/err" || fail "an unwritable report is not named"
grep -q 'Up_loading' "$dir/err" && fail "an unwritable report read the controller first"
head -c 4000 /dev/urandom >"$dir/noise.Rkx"
"$cli" --port "$dir/port" download "$dir/noise.Rkx" 2>"$dir/err"
[ $? = 5 ] || fail "a binary file must exit 5"
LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$dir/err") && fail "control bytes reach the terminal"
"$cli" --help | grep -q -- '--timeout SECONDS   the longest' || fail "--help does not explain --timeout"
"$cli" --version | grep -q '^rkx-cli [A-Z][0-9]' || fail "--version"
"$cli" --port "$dir/port" upload 2>"$dir/err"
[ $? = 2 ] || fail "missing FILE must exit 2"
grep -q 'missing FILE' "$dir/err" || fail "missing FILE not named"
"$cli" --port "$dir/none" --timeout 5 lock
[ $? = 3 ] || fail "missing port must exit 3"
"$cli" --port "$dir/port" download "$dir/missing.Rkx"
[ $? = 5 ] || fail "missing file must exit 5"
echo "1 passed, 0 failed"
