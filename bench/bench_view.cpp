// What the view costs per live-data poll: the real main window over the real engine and the
// simulated controller on virtual time, off screen, with the events (the repaints
// among them) delivered after each poll so that the painting is paid for where it happens.
// The trend window's own repaint timer runs on real time, which a benchmark compresses; it
// is fired here at its interval of virtual time instead, so that the share per poll is the
// program's.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <fstream>
#include <string>

#include "main_window/main_window.h"
#include "platform/qt_test_app.h"
#include "support/gui_rig.h"
#include "windows/trend_window.h"

namespace rkx {
namespace {

constexpr std::int64_t kConnectMs = 2000;
constexpr std::int64_t kPollMs = 100;
constexpr std::int64_t kTrendRepaintMs = TrendWindow::kRepaintMs;

// Counts the paint events, whichever widget gets them.
class PaintCounter final : public QObject {
  public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    long long paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// What the event loop does between two replies: the window system's events (exposure
// among them, without which nothing is painted) and the posted ones (the repaints).
void DeliverPosted() {
    QCoreApplication::processEvents();
}

// Arg 0: the dashboard alone; 1: the trend window open as well.
void BM_LivePollPainted(benchmark::State& state) {
    const bool trendOpen = state.range(0) != 0;
    test::GuiRig rig;
    const auto start = std::chrono::system_clock::time_point(std::chrono::milliseconds(
        QDateTime(QDate(2026, 3, 2), QTime(8, 15, 0)).toMSecsSinceEpoch()));
    rig.window->liveClock = [&rig, start] {
        return start + std::chrono::milliseconds(rig.clock.now());
    };
    // The controller's values move with its own clock, as rkx-sim moves it with real time:
    // the load swings, the pump follows, the driver warms up.
    const auto poll = [&rig, trendOpen] {
        rig.device.advance(static_cast<int>(kPollMs));
        rig.run(kPollMs);
        if (trendOpen && rig.clock.now() % kTrendRepaintMs < kPollMs) {
            rig.window->trendWindow().redraw();
        }
        DeliverPosted();
    };
    rig.start(kConnectMs);
    if (trendOpen) rig.window->showTrend();
    // A minute of history in the trend, and everything drawn once.
    for (int i = 0; i < 600; ++i) poll();
    if (!rig.engine->online() || !rig.window->isVisible()) {
        state.SkipWithError("the rig did not come online");
        return;
    }

    PaintCounter counter;
    const std::size_t framesBefore = rig.port.written.size();
    long long polls = 0;
    for (auto _ : state) {
        poll();
        ++polls;
    }
    long long requests = 0;
    for (std::size_t i = framesBefore; i < rig.port.written.size(); ++i) {
        requests += rig.port.written[i].bytes.front() == cmd::kLiveData;
    }
    // One request per poll shows the polls really went out and were answered; the paints,
    // what the view redrew for them.
    state.counters["requests_per_poll"] =
        static_cast<double>(requests) / static_cast<double>(polls);
    state.counters["paints_per_poll"] =
        static_cast<double>(counter.paints) / static_cast<double>(polls);
}
BENCHMARK(BM_LivePollPainted)->ArgName("trend")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The view's part of the start: building the main window with the windows it makes and
// showing it until its events are delivered (the first link step is then armed; its 80 ms
// are the timers', not the view's). Arg 0: a bare QWidget shown the same way, the yardstick.
void BM_StartShown(benchmark::State& state) {
    test::QtTestApp();
    const bool tool = state.range(0) != 0;
    for (auto _ : state) {
        if (tool) {
            test::GuiRig rig;
            rig.start(0);
            DeliverPosted();
            benchmark::DoNotOptimize(rig.window.get());
        } else {
            QWidget bare;
            bare.resize(789, 754);
            bare.show();
            DeliverPosted();
            benchmark::DoNotOptimize(&bare);
        }
    }
}
BENCHMARK(BM_StartShown)->ArgName("tool")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the trend window the first time, its charts made and drawn over a minute of data.
void BM_TrendFirstShown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::GuiRig rig;
        rig.start(kConnectMs);
        rig.run(60'000);
        DeliverPosted();
        state.ResumeTiming();
        rig.window->showTrend();
        DeliverPosted();
    }
}
BENCHMARK(BM_TrendFirstShown)->Unit(benchmark::kMillisecond);

// Resident memory in kB, from the kernel's own account.
double ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    }
    return 0;
}

// Where the resident megabytes go, step by step in one process: a bare shown window, the
// tool's windows over the engine, an hour of live history, the trend window open with its
// charts. Run on its own (--benchmark_filter=BM_ResidentSteps): what ran before in the
// process stays resident.
void BM_ResidentSteps(benchmark::State& state) {
    test::QtTestApp();
    for (auto _ : state) {
        QWidget bare;
        bare.resize(789, 754);
        bare.show();
        DeliverPosted();
        const double base = ResidentKb();
        test::GuiRig rig;
        rig.start(kConnectMs);
        DeliverPosted();
        const double tool = ResidentKb();
        for (int i = 0; i < 600; ++i) {
            rig.device.advance(static_cast<int>(kPollMs));
            rig.run(kPollMs);
        }
        const double minute = ResidentKb();
        rig.window->showTrend();
        rig.window->trendWindow().redraw();
        DeliverPosted();
        const double trend = ResidentKb();
        state.counters["bare_window_kB"] = base;
        state.counters["tool_windows_kB"] = tool - base;
        state.counters["minute_polled_kB"] = minute - tool;
        state.counters["trend_open_kB"] = trend - minute;
    }
}
BENCHMARK(BM_ResidentSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rkx
