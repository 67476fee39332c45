// The one-shot step engine: a caller stores the wanted step and arms Timer4; 80 ms later
// the tick executes that one step.
#include "connection/engine.h"

namespace rkx {

void Engine::ArmLinkStep(int step) {
    steps_.LinkStep = step;
    timers_.setEnabled(TimerId::LinkStep, true);
}

void Engine::LinkStepTick() {
    timers_.setEnabled(TimerId::LinkStep, false);
    link_.unmute();
    ExecuteLinkStep();
}

void Engine::ExecuteLinkStep() {
    switch (steps_.LinkStep) {
        case 0:
            SendIdentifyInterface();
            break;
        case 1:
            SendTestWrite();
            break;
        case 3:
            SendLiveDataRequest();
            break;
        case 6:
            link_.countError();
            break;
        case 7:
            SendLock();
            break;
        case 16:
            // A dashboard-only connection reads no settings; it goes straight to live
            // polling so that the dashboard it shows is live.
            steps_.BlockStep = 0;
            if (OnlineWithPortOpen()) timers_.setEnabled(TimerId::LivePoll, true);
            break;
        case 19:
            link_.close();
            SendSearchProbe();
            break;
        case -1:
            SendIdentifyForUpload();
            break;
        case -2:
            SendIdentifyForDownload();
            break;
        default:
            break;
    }
}

}  // namespace rkx
