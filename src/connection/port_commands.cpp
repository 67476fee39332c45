// The port dialog's commands, and what the port selection asks of the link.
#include "connection/engine.h"

namespace rkx {

void Engine::OpenPortDialog() {
    ports_.OpenDialog();
    Changed();
}

void Engine::SearchPorts() {
    ports_.StartSearch();
    Changed();
}

void Engine::ShowManualPortList() {
    ports_.ShowManualList();
    Changed();
}

void Engine::TakeManualPortChoice(const std::string& port) {
    ports_.TakeManualChoice(port);
    Changed();
}

void Engine::HideManualPortList() {
    ports_.HideManualList();
    Changed();
}

void Engine::SavePortChoice() {
    ports_.Save();
    Changed();
}

void Engine::CancelPortDialog() {
    ports_.Cancel();
    Changed();
}

void Engine::TakeLinkForSearch() {
    HaltLink();
    if (online()) SetOnline(false);
}

void Engine::DropLinkAfterOpenFailure() {
    GoOffline(std::nullopt);
}

}  // namespace rkx
