// The pump test's write queued for the next link step, and the poll tick that serves a
// running test.
#include "connection/engine.h"

namespace rkx {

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
