// Compare with controller, as the operator drives it: start, take the controller's values,
// download the editor's over them, or close.
#include "connection/engine.h"

namespace rkx {

void Engine::CompareWithController() {
    StartUpload(true);
}

void Engine::FinishCompare() {
    compare_.Show(settings_, screen_.can.presetNames);
    // The comparison is an overlay like the others: it holds the window until it closes.
    SetFunctionButtons(false);
    Emit(EngineEvent::CompareDone);
}

void Engine::TakeControllerValues() {
    LoadIntoEditor(compare_.controller(), compare_.version(), compare_.serial());
    CloseComparison();
}

void Engine::DownloadFromComparison() {
    compare_.Hide();
    Download();
}

void Engine::CloseComparison() {
    compare_.Hide();
    SetFunctionButtons(true);
    Changed();
}

}  // namespace rkx
