// The gating of the window's commands by the engine's state, and the key table that mirrors
// the buttons.
#include "connection/engine.h"

namespace rkx {

void Engine::SetFunctionButtons(bool enable) {
    gating_.SetFunctionButtons(enable, keeper_.OnlineWithPortOpen());
}

void Engine::SetOptionsButtons(bool visible) {
    gating_.SetOptionsButtons(visible, keeper_.online());
}

void Engine::SetOptionsOkCaption() {
    gating_.SetOptionsOkCaption(keeper_.online());
}

ViewCommand Engine::HandleKey(Key key, bool alt) {
    const auto& f = screen_.functions;
    const bool ecuAccess = !screen_.access.no_access;
    ViewCommand command = ViewCommand::None;
    switch (key) {
        case Key::F1:
            command = ViewCommand::OpenHelp;
            break;
        case Key::F2:
            if (f.f2.enabled) command = ViewCommand::OpenFile;
            break;
        case Key::F3:
            if (f.f3.enabled) command = ViewCommand::SaveFile;
            break;
        case Key::F4:
            if (!alt && f.f4.enabled) optionsControl_.Open();
            break;
        case Key::F5:
            if (f.f5.enabled) pumpTest_.Open();
            break;
        case Key::F6:
            command = ViewCommand::ShowTrend;
            break;  // reads only, always there
        case Key::F8:
            command = ViewCommand::ShowHistory;
            break;  // reads only the tool's own records, always there
        case Key::F7:
            if (f.f7.enabled) control_.OpenUpDownMenu();
            break;
        case Key::F10:
            if (ecuAccess) ToggleOnline();
            break;
        case Key::S:
            if (alt && ecuAccess) control_.Upload();
            break;
        case Key::P:
            if (alt && ecuAccess) control_.Download();
            break;
        case Key::L:
            if (alt && ecuAccess) control_.Lock();
            break;
        case Key::H:
            if (alt) command = ViewCommand::ShowShortcuts;
            break;
        case Key::Other:
            break;
    }
    Changed();
    return command;
}

}  // namespace rkx
