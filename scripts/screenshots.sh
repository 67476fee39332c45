#!/usr/bin/env bash
# Renders the main window (online, offline, each overlay), the operator panels at two
# densities, the auxiliary windows and the history window to PNG files, off screen, against the simulated device.
# Usage: scripts/screenshots.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${RKX_BUILD_DIR:-build}
out=${1:-$dir/screenshots}
cmake -S . -B "$dir" -DRKX_BUILD_GUI=ON -DRKX_BUILD_TESTS=ON >/dev/null
cmake --build "$dir" --target rkx-screenshots rkx-panel-screenshots history-screenshots -j"${RKX_JOBS:-2}"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$dir/rkx-screenshots" "$out"
# The operator panels at 96 and 144 PPI.
QT_QPA_PLATFORM=offscreen "$dir/rkx-panel-screenshots" "$out"
# The history window: one controller's points, and two side by side.
QT_QPA_PLATFORM=offscreen "$dir/history-screenshots" "$out"
# The service report's pages (docs/report-page-*.png), from the report test's fullest sample.
if command -v pdftoppm >/dev/null; then
  cmake --build "$dir" --target report_pdf_test -j"${RKX_JOBS:-2}"
  samples=$(mktemp -d)
  RKX_REPORT_SAMPLE_DIR="$samples" QT_QPA_PLATFORM=offscreen "$dir/report_pdf_test" \
    --gtest_filter='ReportPdf.PlainReportIsOnePageAndAFullOneTwo' >/dev/null
  pdftoppm -r 72 -png "$samples/full.pdf" "$out/report-page"
  rm -rf "$samples"
fi
