// The trend view's hour of history: keeping a sample in the full ring, thinning an hour to
// one slice per pixel, reading an hour's log, and redrawing the window over a whole hour.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <filesystem>
#include <fstream>

#include "connection/live_log.h"
#include "connection/live_log_reader.h"
#include "platform/qt_test_app.h"
#include "windows/trend_history.h"
#include "windows/trend_window.h"

namespace rkx {
namespace {

constexpr int kHour = 60 * 60 * 10;  // samples at the poll rate

LiveData Moving(int i) {
    LiveData d;
    d.input_voltage = 1380 - i % 50;
    d.pump_rpm = 2000 + (i * 37) % 900;
    d.driver_temp = 30 + i / 3000;
    d.input_load = (i * 7) % 100;
    d.pump_output = (i * 5) % 100;
    d.can_rpm = 800 + (i * 11) % 1500;
    d.can_inj_time = 1500 + (i * 13) % 2000;
    d.status_word = 0x3 | (i % 500 == 0 ? 0x4 : 0);
    return d;
}

TrendHistory FullHour() {
    TrendHistory h;
    for (int i = 0; i < kHour; ++i) h.add(100LL * i, Moving(i));
    return h;
}

// One live sample into the ring once it holds its hour: the cost of every poll.
void BM_TrendAppendFullRing(benchmark::State& state) {
    TrendHistory h = FullHour();
    std::int64_t ms = 100LL * kHour;
    int i = 0;
    for (auto _ : state) {
        h.add(ms, Moving(i++));
        ms += 100;
    }
    state.counters["samples"] = static_cast<double>(h.size());
    state.counters["bytes_per_sample"] = sizeof(TrendSample);
}
BENCHMARK(BM_TrendAppendFullRing);

// The hour's lines of all seven signals, thinned to 1 000 slices (a wide chart).
void BM_TrendLinesHour(benchmark::State& state) {
    const TrendHistory h = FullHour();
    const auto samples = h.between(0, 100LL * kHour);
    for (auto _ : state) {
        for (int s = 0; s < kTrendSignalCount; ++s) {
            benchmark::DoNotOptimize(
                TrendLines(samples, static_cast<TrendSignal>(s), 0, 100LL * kHour, 1000));
        }
    }
}
BENCHMARK(BM_TrendLinesHour)->Unit(benchmark::kMillisecond);

std::filesystem::path HourLog() {
    const auto file = std::filesystem::temp_directory_path() / "rkx_bench_hour.csv";
    LiveDataLog log;
    const std::int64_t start = QDateTime(QDate(2026, 3, 2), QTime(8, 0)).toMSecsSinceEpoch();
    if (log.start(file)) {
        for (int i = 0; i < kHour; ++i) {
            log.append(LiveDataLog::Clock::time_point(std::chrono::milliseconds(start + 100LL * i)),
                       Moving(i));
        }
    }
    return file;
}

void BM_ReadHourLog(benchmark::State& state) {
    const auto file = HourLog();
    for (auto _ : state) benchmark::DoNotOptimize(ReadLiveLog(file));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadHourLog)->Unit(benchmark::kMillisecond);

// The window showing the whole hour's log, redrawn (lines handed to the charts, scales,
// layout), off screen.
void BM_TrendRedrawHourLog(benchmark::State& state) {
    test::QtTestApp();
    const auto file = HourLog();
    TrendWindow window;
    window.resize(1000, 680);
    window.show();
    window.openLog(QString::fromStdString(file.string()));
    for (auto _ : state) window.redraw();
    std::filesystem::remove(file);
}
BENCHMARK(BM_TrendRedrawHourLog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rkx
