// The one silent retry when the very first connection after start finds no port.
#include "connection/engine.h"

namespace rkx {

void Engine::RetryFirstConnect() {
    handshake_.FirstConnectRetried();
    timers_.setEnabled(TimerId::ConnectRetry, false);
    BeginConnect("Up_loading");
    handshake_.Restart();
}

}  // namespace rkx
