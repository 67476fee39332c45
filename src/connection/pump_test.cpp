// Pump and flow test: while a test runs, each poll tick writes the slider's percentage to
// word 254 instead of asking for live data; the reply to that write asks for live data.
#include "connection/engine.h"

namespace rkx {

void Engine::OpenPumpTest() {
    SetFunctionButtons(false);
    screen_.pumpTest.visible = true;
    Changed();
}

void Engine::SetTestOutput(int position) {
    screen_.pumpTest.slider = std::clamp(position, 0, 100);
    Changed();
}

void Engine::QueueTestWrite() {
    steps_.PendingWrite = WordWritePayload(kPumpTestAddress, screen_.pumpTest.slider);
    ArmLinkStep(LinkStep::WritePumpTest);
}

void Engine::PollTick() {
    const auto& test = screen_.pumpTest;
    if (test.continuousRunning || (test.flowRunning && timers_.isEnabled(TimerId::FlowTestEnd))) {
        QueueTestWrite();
    } else {
        SendLiveDataRequest();
    }
}

void Engine::TogglePumpTest() {
    auto& test = screen_.pumpTest;
    if (test.continuousRunning) {
        test.continuousRunning = false;
    } else {
        test.continuousRunning = true;
        test.flowRunning = false;
        TakeLinkForPanel();
        StopPolling();
        QueueTestWrite();
    }
    Changed();
}

void Engine::ToggleFlowTest() {
    auto& test = screen_.pumpTest;
    if (test.flowRunning) {
        timers_.setEnabled(TimerId::FlowCounter, false);
        test.counterVisible = false;
        test.flowRunning = false;
    } else {
        test.flowRunning = true;
        test.continuousRunning = false;
        TakeLinkForPanel();
        StopPolling();
        QueueTestWrite();
        test.counter = 0;
        test.counterVisible = true;
        timers_.setEnabled(TimerId::FlowCounter, true);
        timers_.setEnabled(TimerId::FlowTestEnd, false);
        timers_.setEnabled(TimerId::FlowTestEnd, true);
    }
    Changed();
}

void Engine::EndFlowTest() {
    screen_.pumpTest.counterVisible = false;
    screen_.pumpTest.flowRunning = false;
}

void Engine::AdvanceFlowCounter() {
    timers_.setEnabled(TimerId::FlowCounter, false);
    screen_.pumpTest.counter += 1;
    timers_.setEnabled(TimerId::FlowCounter, true);
}

void Engine::ClosePumpTest() {
    auto& test = screen_.pumpTest;
    test.continuousRunning = false;
    test.flowRunning = false;
    timers_.setEnabled(TimerId::FlowTestEnd, false);
    timers_.setEnabled(TimerId::FlowCounter, false);
    test.counter = 0;
    test.counterVisible = false;
    test.visible = false;
    SetFunctionButtons(true);
    Changed();
}

}  // namespace rkx
