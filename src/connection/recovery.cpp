// The one silent retry when the very first connection after start finds no port.
#include "connection/engine.h"

namespace rkx {

void Engine::RetryFirstConnect() {
    handshake_.FirstConnectRetried();
    timers_.setEnabled(TimerId::ConnectRetry, false);
    SetValuesLive(false);
    StopPolling();
    link_.clearErrors();
    screen_.powerNotice.visible = false;
    screen_.upDownMenu.visible = false;
    screen_.progress.caption = "Up_loading";
    screen_.progress.progress = 0;
    screen_.progress.visible = true;
    transfer_.Stop();
    handshake_.Restart();
}

}  // namespace rkx
