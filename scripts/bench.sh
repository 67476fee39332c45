#!/usr/bin/env bash
# Builds the micro-benchmarks in Release into build-bench/ (or $RKX_BENCH_BUILD_DIR) and runs
# them; extra arguments go to every benchmark program (e.g. --benchmark_filter=LiveData).
# The results are also written as JSON to build-bench/bench_*.json.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
dir=${RKX_BENCH_BUILD_DIR:-build-bench}
# -O2, as the program itself is built (RelWithDebInfo), without the debug checks.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DRKX_BUILD_BENCH=ON -DRKX_BUILD_TESTS=OFF -DRKX_BUILD_GUI=OFF >/dev/null
cmake --build "$dir" -j"${RKX_JOBS:-2}" --target bench_link bench_files >/dev/null
for b in bench_link bench_files; do
  "$dir/bench/$b" --benchmark_out="$dir/$b.json" --benchmark_out_format=json "$@"
done
