#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz/ (or $RKX_FUZZ_BUILD_DIR) and
# runs one harness, or all of them one after the other, for the given number of seconds
# each, starting from the committed seeds in fuzz/corpus/<harness>/. Prints the number of
# executions of each run; a crash stops the script with the input saved beside the log.
#
#   scripts/fuzz.sh [HARNESS|all] [SECONDS] [more libFuzzer options, e.g. -runs=10000000]
#
# Harnesses: fuzz_dispatcher fuzz_mapping_file fuzz_preset_table fuzz_small_files.
# New inputs found go to build-fuzz/corpus/<harness>/; the committed seeds stay unchanged.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(fuzz_dispatcher fuzz_mapping_file fuzz_preset_table fuzz_small_files)
harness=${1:-all}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
if [ "$harness" = all ]; then
  harnesses=("${all[@]}")
else
  harnesses=("$harness")
fi

dir=${RKX_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${RKX_JOBS:-2}
# Ninja and ccache as scripts/build.sh uses them: a second CI run rebuilds nothing.
generator=()
[ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null &&
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$dir" "${generator[@]}" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRKX_BUILD_FUZZ=ON -DRKX_BUILD_GUI=OFF \
  -DRKX_BUILD_TESTS=OFF >/dev/null
mkdir -p "$dir"
# Quiet when it builds; a failed build shows why.
if ! cmake --build "$dir" -j"$jobs" --target "${harnesses[@]}" >"$dir/build.log" 2>&1; then
  grep -E "error|Error" "$dir/build.log" | head -20
  echo "the fuzz harnesses did not build; see $dir/build.log"
  exit 1
fi

status=0
for h in "${harnesses[@]}"; do
  work="$dir/corpus/$h"
  out="$dir/runs"
  mkdir -p "$work" "$out"
  log="$out/$h.log"
  start=$(date +%s)
  set +e
  "$dir/fuzz/$h" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/$h-" \
    "$@" "$work" "fuzz/corpus/$h" >"$log" 2>&1
  rc=$?
  set -e
  took=$(($(date +%s) - start))
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
  if [ $rc -ne 0 ]; then
    echo "$h: FAILED after ${execs:-?} executions in ${took} s; see $log and $out/$h-*"
    grep -E "invariant violated|ERROR|mapping file:|preset table:|small files:" "$log" | head -5 || true
    status=1
  else
    echo "$h: ${execs} executions in ${took} s (${rate}/s), corpus $(ls "$work" | wc -l) files"
  fi
done
exit $status
