// The pump and flow test: while a test runs, each poll tick writes the output percentage to
// the controller instead of asking for live data; the write's acknowledgement asks for live
// data, so the dashboard stays live. The flow test ends by itself after 60 s.
//
// A test counts (its counter runs, its result is kept) only while its writes reach the
// controller: the controller acknowledged a write of this run, and no write of the run
// went unsent and the link did not drop since it started. Offline the panel still opens
// and its buttons still press, but a pump that was never driven leaves no result.
#pragma once

#include "connection/gating.h"
#include "connection/link_gate.h"
#include "connection/screen_change.h"
#include "connection/screen_model.h"
#include "connection/test_results.h"
#include "link/timer_service.h"

namespace rkx {

// The pump test panel as the operator drives it; the acknowledgements, the timers and the
// poll tick are the engine's to pass to PumpTest itself.
class PumpTestCommands {
  public:
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void SetOutput(int percent) = 0;  // clamped to 0..100
    virtual void ToggleContinuous() = 0;
    virtual void ToggleFlow() = 0;

  protected:
    ~PumpTestCommands() = default;
};

class PumpTest : public PumpTestCommands {
  public:
    // What the test needs of the rest of the connection.
    // Its operator commands end by telling the host that the screen changed.
    class Host : public ScreenChangeSink, public FunctionButtonsGate {
      public:
        virtual ~Host() = default;
        // Queues one write of `percent` to the output, sent on the next link step.
        virtual void QueueTestWrite(int percent) = 0;
    };

    enum class Running { None, Continuous, Flow };

    // The test's writes take the link from the poll and from a running download.
    PumpTest(Host& host, LinkGate& gate, TimerService& timers, PumpTestModel& view,
             TestResults& results)
        : host_(host), gate_(gate), timers_(timers), view_(view), results_(results) {}

    void Open() override;
    void Close() override;
    void SetOutput(int percent) override;
    void ToggleContinuous() override;
    void ToggleFlow() override;
    void EndFlow();             // the flow test's 60 s are over
    void AdvanceFlowCounter();  // one more second of the flow test

    // The controller acknowledged a test write.
    void TestWriteAcknowledged();
    // A test write could not go out (offline, port closed), or the link dropped: the
    // running test no longer drives the pump.
    void TestWritesInterrupted();

    // True when the next poll tick writes the output instead of asking for live data.
    bool WritesOnPoll() const;
    int output() const { return output_; }
    Running running() const { return running_; }

  private:
    void Publish();
    // Ends a running continuous test for the records; the caller says what runs next.
    void StopContinuous();
    // A new run: nothing of it has reached the controller yet.
    void BeginRun();
    bool Driven() const { return acknowledged_ && !interrupted_; }

    Host& host_;
    LinkGate& gate_;
    TimerService& timers_;
    PumpTestModel& view_;
    TestResults& results_;
    bool open_ = false;
    Running running_ = Running::None;
    int output_ = 0;
    int seconds_ = 0;
    bool counterShown_ = false;
    bool acknowledged_ = false;  // a write of this run was acknowledged
    bool interrupted_ = false;   // a write of this run went unsent, or the link dropped
};

}  // namespace rkx
