// The link's hot path: one live-data cycle (poll tick, request, 30-byte reply through the
// dispatcher, dashboard texts), the same reply arriving in pieces, a block-read reply, and
// whole sequences on virtual time against the simulated devices.
#include <benchmark/benchmark.h>

#include <array>
#include <deque>

#include "connection/engine.h"
#include "live_signals.h"
#include "support/engine_harness.h"

namespace rkx {
namespace {

// A port that answers every request of `command` with `reply`, at once and in full.
class EchoPort : public SerialPort {
  public:
    void setName(const std::string& name) override { name_ = name; }
    std::string name() const override { return name_; }
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    std::string errorText() const override { return {}; }
    OpenFailure openFailure() const override { return OpenFailure::None; }
    void purge() override { input_.clear(); }
    void beginUpdate() override {}
    void endUpdate() override {}
    void setParity(Parity parity) override { parity_ = parity; }
    Parity parity() const override { return parity_; }
    bool write(const Bytes& bytes) override {
        if (!bytes.empty() && bytes.front() == command) {
            input_.insert(input_.end(), reply.begin(), reply.end());
        }
        return true;
    }
    std::size_t bytesWaiting() const override { return input_.size(); }
    Bytes read(std::size_t count) override {
        count = std::min(count, input_.size());
        Bytes out(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
        return out;
    }

    Byte command = cmd::kLiveData;
    Bytes reply;

  private:
    std::string name_;
    bool open_ = true;
    Parity parity_ = Parity::Mark;
    std::deque<Byte> input_;
};

class FlagTimers : public TimerService {
  public:
    void setEnabled(TimerId id, bool enabled) override { on_[static_cast<int>(id)] = enabled; }
    bool isEnabled(TimerId id) const override { return on_[static_cast<int>(id)]; }

  private:
    std::array<bool, kTimerCount> on_{};
};

class OkDialogs : public Dialogs {
  public:
    BoxAnswer showBox(BoxKind, const Message&, BoxButtons) override { return BoxAnswer::Ok; }
};

Bytes SampleLiveReply() {
    LiveData d;
    d.input_voltage = 1234;
    d.pump_rpm = 4321;
    d.driver_temp = -12;
    d.input_load = 55;
    d.pump_output = 60;
    d.can_rpm = 3000;
    d.can_inj_time = 2500;
    d.status_word = 0x3;
    return sim::LiveDataReply(d);
}

struct PollingEngine {
    PollingEngine() : engine(port, timers, dialogs, StartupOptions{}) {
        port.reply = SampleLiveReply();
        engine.portAndTimers().OnTimer(TimerId::LivePoll);  // online from the start: polling begins
    }
    EchoPort port;
    FlagTimers timers;
    OkDialogs dialogs;
    Engine engine;
};

// One poll: the tick sends "D", the 30-byte reply arrives in one event and is shown.
void BM_LiveDataCycle(benchmark::State& state) {
    PollingEngine p;
    for (auto _ : state) {
        p.engine.portAndTimers().OnBytesReceived(p.port.bytesWaiting());
        p.engine.portAndTimers().OnTimer(TimerId::LivePoll);
    }
    if (p.engine.link().errorCount() != 0 || p.engine.screen().dashboard.values[0] == "0") {
        state.SkipWithError("the replies were not accepted");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveDataCycle);

// The same reply cut into `pieces` receive events, as a slow line delivers it.
void BM_LiveDataCycleInPieces(benchmark::State& state) {
    PollingEngine p;
    const auto pieces = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const std::size_t size = p.port.bytesWaiting();
        for (std::size_t k = 1; k <= pieces; ++k) {
            // The port announces the bytes as they come: k/pieces of the reply so far.
            const std::size_t arrived = size * k / pieces - size * (k - 1) / pieces;
            p.engine.portAndTimers().OnBytesReceived(arrived);
        }
        p.engine.portAndTimers().OnTimer(TimerId::LivePoll);
    }
    if (p.engine.link().errorCount() != 0) state.SkipWithError("the replies were not accepted");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveDataCycleInPieces)->Arg(2)->Arg(30);

// A whole connect-and-upload (interface set-up, identification, serial number, access, four
// block reads) on virtual time through the simulated devices.
void BM_ConnectAndUpload(benchmark::State& state) {
    test::EngineHarness h;
    h.start(test::kConnectUploadMs);
    for (auto _ : state) {
        h.engine->transfers().Upload();
        h.run(600);
        state.PauseTiming();
        if (h.engine->transfer().ReadingBlocks() || !h.online())
            state.SkipWithError("upload did not end");
        h.port.written.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConnectAndUpload)->Unit(benchmark::kMicrosecond);

// A download of the 22 settings words with its handshake and the restart.
void BM_Download(benchmark::State& state) {
    test::EngineHarness h;
    h.start(test::kConnectUploadMs);
    for (auto _ : state) {
        h.engine->transfers().Download();
        h.run(1200);
        state.PauseTiming();
        if (h.engine->transfer().Active() || !h.online())
            state.SkipWithError("download did not end");
        h.port.written.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Download)->Unit(benchmark::kMicrosecond);

// One virtual second of live polling through the simulated controller: ten cycles with
// the virtual clock, the port model and the device's live signals.
void BM_PollingSecondOnVirtualTime(benchmark::State& state) {
    test::EngineHarness h;
    h.start(test::kConnectUploadMs);
    for (auto _ : state) {
        h.run(1000);
        state.PauseTiming();
        h.port.written.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_PollingSecondOnVirtualTime)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rkx
