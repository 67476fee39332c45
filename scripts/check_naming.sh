#!/usr/bin/env bash
# Checks the names in src/ and sim/ against the rule in .clang-tidy (readability-identifier-
# naming) and fails on a name that breaks it and is not listed in scripts/naming_baseline.txt,
# the names that broke it when the rule came in. A name renamed to the rule may leave the
# list; `--update` writes the list anew from the tree as it is.
# Needs the compile commands of a configured build folder ($1, build/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/script_helpers.sh
build=${1:-build}
baseline=scripts/naming_baseline.txt
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first"; exit 1; }
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
found=$(mktemp)
trap 'rm -f "$found"' EXIT
# One line per name: the file (relative) and clang-tidy's words, without line numbers, so that
# moving code does not make an old name look new.
"$tidy" -quiet -p "$build" -j"$(nproc)" "$PWD/(src|sim)/.*\.cpp$" 2>/dev/null |
  sed 's/\x1b\[[0-9;]*m//g' | sed -n "s|^$PWD/\([^:]*\):[0-9]*:[0-9]*: warning: \(.*\) \[readability-identifier-naming\]$|\1: \2|p" |
  sort -u >"$found"
if [ "${2:-}" = --update ]; then
  cp "$found" "$baseline"
  echo "$(wc -l <"$baseline") names listed in $baseline"
  exit 0
fi
new=$(comm -23 "$found" <(sort -u "$baseline"))
if [ -n "$new" ]; then
  echo "Names that break the naming rule (docs/ARCHITECTURE.md, \"Names\"):"
  echo "$new"
  exit 1
fi
echo "naming: no new name breaks the rule ($(wc -l <"$found") listed from before it)"
