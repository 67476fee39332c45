// The one-shot step engine: a caller stores the wanted step and arms the link-step timer;
// 80 ms later the tick executes that one step.
#include "connection/engine.h"

namespace rkx {

void Engine::ArmLinkStep(LinkStep step) {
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
        case LinkStep::IdentifyInterface:
            SendIdentifyInterface();
            break;
        case LinkStep::WritePumpTest:
            SendTestWrite();
            break;
        case LinkStep::RequestLiveData:
            SendLiveDataRequest();
            break;
        case LinkStep::Retry:
            link_.countError();
            break;
        case LinkStep::Lock:
            SendLock();
            break;
        case LinkStep::StartDashboardPoll:
            // A dashboard-only connection reads no settings; it goes straight to live
            // polling so that the dashboard it shows is live.
            transfer_.ForgetBlockReads();
            if (OnlineWithPortOpen()) timers_.setEnabled(TimerId::LivePoll, true);
            break;
        case LinkStep::ProbeNextPort:
            ports_.ProbeStep();
            break;
        case LinkStep::IdentifyForUpload:
            SendIdentifyForUpload();
            break;
        case LinkStep::IdentifyForDownload:
            SendIdentifyForDownload();
            break;
    }
}

}  // namespace rkx
