// What the access dialogue asks of the connection.
#include "connection/engine.h"

namespace rkx {

void Engine::AccessGranted() {
    link_.unmute();
    control_.ApplyAccessLevel();
    Emit(EngineEvent::AccessLevelSent);
}

// The access panels sit in the options panel, which they cover and close.
void Engine::MakeRoomForAccessPanels() {
    optionsControl_.MakeRoomForAccessPanels();
}

void Engine::CloseOptionsPanel() {
    optionsControl_.CloseAfterAccessPanels();
}

}  // namespace rkx
