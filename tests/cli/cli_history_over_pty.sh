#!/usr/bin/env bash
# rkx-cli's history against rkx-sim over a real pseudo-terminal: each upload, download, lock
# and report leaves its point; `history` lists them (text and JSON); `history export` writes
# a point as a mapping file that a download takes back. The program is copied into a folder
# of its own, since a build keeps its history beside the program.
set -u
sim=$1 cli_built=$2
dir=$(mktemp -d)
cp "$cli_built" "$dir/rkx-cli"
cli=$dir/rkx-cli
"$sim" --link "$dir/port" >"$dir/sim.out" 2>&1 &
simpid=$!
trap 'kill $simpid 2>/dev/null; wait $simpid 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 50); do [ -e "$dir/port" ] && break; sleep 0.1; done

fail() { echo "FAIL: $*"; exit 1; }
"$cli" history >"$dir/empty.out" 2>"$dir/empty.err" || fail "history of nothing exit $?"
[ ! -s "$dir/empty.out" ] || fail "an empty history lists something"
"$cli" --port "$dir/port" upload "$dir/a.Rkx" >/dev/null 2>&1 || fail "upload exit $?"
"$cli" --port "$dir/port" download "$dir/a.Rkx" >/dev/null 2>&1 || fail "download exit $?"
"$cli" --port "$dir/port" lock >/dev/null 2>&1 || fail "lock exit $?"
QT_QPA_PLATFORM=offscreen "$cli" --port "$dir/port" report "$dir/r.pdf" >/dev/null 2>&1 || fail "report exit $?"
[ "$(stat -c %a "$dir/history.sqlite")" = 600 ] || fail "history.sqlite is not its user's only"

"$cli" history --json >"$dir/all.json" || fail "history --json exit $?"
kinds=$(python3 -c 'import json,sys; print(" ".join(p["kind"] for p in json.load(open(sys.argv[1]))))' "$dir/all.json")
# Newest first: the report's read; the lock after its connect's read; the download after
# its connect's read; the upload.
[ "$kinds" = "read locked read written read read" ] || fail "points: $kinds"
# A list leaves the records out but still says which points hold one.
records=$(python3 -c 'import json,sys; print(" ".join(str(p["has_record"]).lower() for p in json.load(open(sys.argv[1]))))' "$dir/all.json")
[ "$records" = "true false true true true true" ] || fail "has_record: $records"
# Each record says what it changed against the one before, as the window's column does.
changes=$(python3 -c 'import json,sys; print("|".join(p["changes"] for p in json.load(open(sys.argv[1]))))' "$dir/all.json")
[ "$changes" = "no change||no change|no change|no change|first record" ] || fail "changes: $changes"
serial=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["serial"])' "$dir/all.json")
# Every point names the controller, the download's too.
"$cli" history --serial "$serial" | grep -c "$serial" | grep -qx 6 || fail "--serial lists its points"
"$cli" history --serial 999999 | grep -q . && fail "--serial of another controller lists points"
written=$(python3 -c 'import json,sys; print([p["id"] for p in json.load(open(sys.argv[1])) if p["kind"]=="written"][0])' "$dir/all.json")
"$cli" history export "${written:0:8}" "$dir/restore.Rkx" || fail "export exit $?"
cmp -s "$dir/a.Rkx" "$dir/restore.Rkx" || fail "the exported point is not the file downloaded"
"$cli" --port "$dir/port" download "$dir/restore.Rkx" >/dev/null 2>&1 || fail "restoring download exit $?"
# Without $USER (a service, env -i) the point still names the account.
env -u USER -u USERNAME "$cli" --port "$dir/port" lock >/dev/null 2>&1 || fail "lock without USER exit $?"
user=$("$cli" history --json | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["user"])')
[ "$user" = "$(id -un)" ] || fail "the user without \$USER is '$user', not $(id -un)"
locked=$(python3 -c 'import json,sys; print([p["id"] for p in json.load(open(sys.argv[1])) if p["kind"]=="locked"][0])' "$dir/all.json")
"$cli" history export "$locked" "$dir/x.Rkx" 2>"$dir/err"
[ $? = 2 ] || fail "exporting a point without settings must exit 2"
grep -q "holds no settings" "$dir/err" || fail "no reason given"
"$cli" history export 0000 "$dir/x.Rkx" 2>/dev/null
[ $? = 2 ] || fail "a short id must exit 2"
# A download that changes a field names it in the list, as the window's column does.
python3 -c 'import sys; b=bytearray(open(sys.argv[1],"rb").read()); b[20]^=1; open(sys.argv[2],"wb").write(b)' "$dir/a.Rkx" "$dir/changed.Rkx"
"$cli" --port "$dir/port" download "$dir/changed.Rkx" >/dev/null 2>&1 || fail "changed download exit $?"
"$cli" history | head -1 | grep -q "Written (demo)  \[1: " || fail "the list does not name the change: $("$cli" history | head -1)"

# A history that cannot be opened at all (here a folder where the file belongs; a full disk,
# where SQLite cannot even make the log's index to read, is another) is not an empty one.
mkdir -p "$dir/unreadable/history.sqlite"
cp "$cli_built" "$dir/unreadable/rkx-cli"
"$dir/unreadable/rkx-cli" history >"$dir/unreadable.out" 2>"$dir/unreadable.err"
code=$?
[ "$code" = 5 ] || fail "an unopenable history listed with exit $code"
grep -q "no points" "$dir/unreadable.err" && fail "an unopenable history said it holds no points"
grep -q "cannot be kept" "$dir/unreadable.err" || fail "no reason given: $(cat "$dir/unreadable.err")"
echo "1 passed, 0 failed"
