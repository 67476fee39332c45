// What the port selection asks of the link.
#include "connection/engine.h"

namespace rkx {

void Engine::TakeLinkForSearch() {
    HaltLink();
    if (online()) SetOnline(false);
}

void Engine::DropLinkAfterOpenFailure() {
    GoOffline(std::nullopt);
}

}  // namespace rkx
