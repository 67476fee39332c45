#include "connection/pump_test.h"

#include <algorithm>

namespace rkx {

void PumpTest::Open() {
    const ChangedOnExit changed{host_};
    host_.SetFunctionButtons(false);
    open_ = true;
    Publish();
}

void PumpTest::SetOutput(int percent) {
    const ChangedOnExit changed{host_};
    output_ = std::clamp(percent, 0, 100);
    Publish();
}

bool PumpTest::WritesOnPoll() const {
    return running_ == Running::Continuous ||
           (running_ == Running::Flow && timers_.isEnabled(TimerId::FlowTestEnd));
}

void PumpTest::BeginRun() {
    acknowledged_ = false;
    interrupted_ = false;
}

void PumpTest::StopContinuous() {
    if (running_ == Running::Continuous && Driven()) results_.PumpTestStopped(output_);
}

void PumpTest::TestWriteAcknowledged() {
    if (running_ != Running::None) acknowledged_ = true;
}

void PumpTest::TestWritesInterrupted() {
    if (running_ != Running::None) interrupted_ = true;
}

void PumpTest::ToggleContinuous() {
    const ChangedOnExit changed{host_};
    if (running_ == Running::Continuous) {
        StopContinuous();
        running_ = Running::None;
    } else {
        results_.PumpTestStarted();
        running_ = Running::Continuous;
        BeginRun();
        gate_.TakeLinkForTest();
        host_.QueueTestWrite(output_);
    }
    Publish();
}

void PumpTest::ToggleFlow() {
    const ChangedOnExit changed{host_};
    if (running_ == Running::Flow) {
        timers_.setEnabled(TimerId::FlowCounter, false);
        counterShown_ = false;
        running_ = Running::None;
    } else {
        StopContinuous();
        running_ = Running::Flow;
        BeginRun();
        gate_.TakeLinkForTest();
        host_.QueueTestWrite(output_);
        seconds_ = 0;
        counterShown_ = true;
        timers_.setEnabled(TimerId::FlowCounter, true);
        // A fresh 60 s, also when a flow test ran before.
        timers_.setEnabled(TimerId::FlowTestEnd, false);
        timers_.setEnabled(TimerId::FlowTestEnd, true);
    }
    Publish();
}

// The counter keeps ticking after the end; it is hidden and restarts with the next test.
// Only a test that ran its full time asks for the volume: the end timer keeps firing every
// minute after it, and a test stopped early measured nothing comparable. Neither does one
// whose writes did not reach the controller all along.
void PumpTest::EndFlow() {
    counterShown_ = false;
    if (running_ == Running::Flow) {
        running_ = Running::None;
        if (Driven()) {
            results_.FlowTestEnded(output_, IntervalMs(TimerId::FlowTestEnd) / 1000);
        } else {
            results_.FlowTestNotDriven();
        }
    }
    Publish();
}

// Seconds count only while the pump is driven: a counter running to 60 would promise a
// measurement that never happened.
void PumpTest::AdvanceFlowCounter() {
    timers_.setEnabled(TimerId::FlowCounter, false);
    if (Driven()) seconds_ += 1;
    timers_.setEnabled(TimerId::FlowCounter, true);
    Publish();
}

void PumpTest::Close() {
    const ChangedOnExit changed{host_};
    StopContinuous();
    running_ = Running::None;
    timers_.setEnabled(TimerId::FlowTestEnd, false);
    timers_.setEnabled(TimerId::FlowCounter, false);
    seconds_ = 0;
    counterShown_ = false;
    open_ = false;
    host_.SetFunctionButtons(true);
    Publish();
}

void PumpTest::Publish() {
    view_.visible = open_;
    view_.slider = output_;
    view_.continuousRunning = running_ == Running::Continuous;
    view_.flowRunning = running_ == Running::Flow;
    view_.counterVisible = counterShown_;
    view_.counter = seconds_;
}

}  // namespace rkx
