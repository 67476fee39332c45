// The pump test's commands and the poll tick that serves a running test.
#include "connection/engine.h"

namespace rkx {

void Engine::OpenPumpTest() {
    pumpTest_.Open();
    Changed();
}

void Engine::SetTestOutput(int position) {
    pumpTest_.SetOutput(position);
    Changed();
}

void Engine::TogglePumpTest() {
    pumpTest_.ToggleContinuous();
    Changed();
}

void Engine::ToggleFlowTest() {
    pumpTest_.ToggleFlow();
    Changed();
}

void Engine::ClosePumpTest() {
    pumpTest_.Close();
    Changed();
}

void Engine::AnswerFlowVolume(const std::string& text) {
    testResults_.AnswerVolume(text);
    Changed();
}

void Engine::SkipFlowVolume() {
    testResults_.SkipVolume();
    Changed();
}

void Engine::CloseFlowResult() {
    testResults_.CloseResult();
    Changed();
}

void Engine::TakeLinkForTest() {
    TakeLinkForPanel();
    StopPolling();
}

void Engine::QueueTestWrite(int percent) {
    linkSteps_.QueueTestWrite(percent);
}

void Engine::PollTick() {
    if (pumpTest_.WritesOnPoll()) {
        QueueTestWrite(pumpTest_.output());
    } else {
        SendLiveDataRequest();
    }
}

}  // namespace rkx
