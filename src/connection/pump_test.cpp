// Pump and flow test: while a test runs, each poll tick writes the slider's percentage to
// word 254 instead of asking for live data; the reply to that write asks for live data.
#include "connection/engine.h"

namespace rkx {

void Engine::sBitBtn_Pump_test_F5Click() {
    SetFunctionButtons(false);
    screen_.pumpTest.visible = true;
    Changed();
}

void Engine::sTrackBar_Test_sliderChange(int position) {
    screen_.pumpTest.slider = std::clamp(position, 0, 100);
    Changed();
}

void Engine::QueueTestWrite() {
    steps_.PendingWrite = WordWritePayload(kPumpTestAddress, screen_.pumpTest.slider);
    ArmLinkStep(1);
}

void Engine::Timer1Timer() {
    const auto& test = screen_.pumpTest;
    if (test.continuousRunning || (test.flowRunning && timers_.isEnabled(TimerId::Timer6))) {
        QueueTestWrite();
    } else {
        SendLiveDataRequest();
    }
}

void Engine::SpeedButton_output_test_Fuel_pumpClick() {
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

void Engine::SpeedButton_output_test_flowtestClick() {
    auto& test = screen_.pumpTest;
    if (test.flowRunning) {
        timers_.setEnabled(TimerId::Timer7, false);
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
        timers_.setEnabled(TimerId::Timer7, true);
        timers_.setEnabled(TimerId::Timer6, false);
        timers_.setEnabled(TimerId::Timer6, true);
    }
    Changed();
}

void Engine::Timer6Timer() {
    screen_.pumpTest.counterVisible = false;
    screen_.pumpTest.flowRunning = false;
}

void Engine::Timer7Timer() {
    timers_.setEnabled(TimerId::Timer7, false);
    screen_.pumpTest.counter += 1;
    timers_.setEnabled(TimerId::Timer7, true);
}

void Engine::sButton2Click() {
    auto& test = screen_.pumpTest;
    test.continuousRunning = false;
    test.flowRunning = false;
    timers_.setEnabled(TimerId::Timer6, false);
    timers_.setEnabled(TimerId::Timer7, false);
    test.counter = 0;
    test.counterVisible = false;
    test.visible = false;
    SetFunctionButtons(true);
    Changed();
}

}  // namespace rkx
