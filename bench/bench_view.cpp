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
#include <chrono>

#include "main_window/main_window.h"
#include "support/gui_rig.h"
#include "windows/trend_window.h"

namespace rkx {
namespace {

constexpr std::int64_t kConnectMs = 2000;
constexpr std::int64_t kPollMs = 100;
constexpr std::int64_t kTrendRepaintMs = 250;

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

}  // namespace
}  // namespace rkx
