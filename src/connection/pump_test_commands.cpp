// What the pump test asks of the link, and the poll tick that serves a running test.
#include "connection/engine.h"

namespace rkx {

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
        live_.Send();
    }
}

}  // namespace rkx
