// Which commands of the main window are available, by access level and online state, and
// the key table that mirrors the buttons.
#include "connection/engine.h"

namespace rkx {

void Engine::SetFunctionButtons(bool enable) {
    auto& f = screen_.functions;
    if (screen_.access.restricted()) {
        f.f2.enabled = f.f3.enabled = f.f5.enabled = f.f7.enabled = false;
        f.f4.enabled = enable;
        return;
    }
    f.f2.enabled = f.f3.enabled = f.f4.enabled = f.f7.enabled = enable;
    f.f5.enabled = enable && OnlineWithPortOpen();
}

void Engine::SetOptionsButtons(bool visible) {
    auto& o = screen_.options;
    const AccessLevel& a = screen_.access;
    o.scaling.visible = a.no_access ? false : visible;
    o.ok.visible = a.restricted() ? false : visible;
    o.cancel.visible = visible;
    SetOptionsOkCaption();
}

void Engine::SetOptionsOkCaption() {
    screen_.options.ok.caption = online() ? "&Send to ECU" : "&Ok";
}

bool Engine::ApplyRestrictedAccess() {
    const AccessLevel& a = screen_.access;
    if (!a.restricted()) return false;
    SetFunctionButtons(false);
    screen_.functions.f4.enabled = true;
    screen_.progress.visible = false;
    if (a.no_access) {
        // Nothing more is sent; only the options, help and port commands stay usable.
        screen_.dashboard.visible = false;
        return true;
    }
    CheckDisplayedVersion();
    screen_.dashboard.visible = true;
    ArmLinkStep(LinkStep::StartDashboardPoll);
    return true;
}

void Engine::ApplyAccessLevel() {
    if (ApplyRestrictedAccess()) return;
    screen_.functions.f4.enabled = true;
    StopPolling();
    transfer_.Stop();
    screen_.progress.progress = 0;
    screen_.progress.visible = true;
    handshake_.Restart();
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
            if (!alt && f.f4.enabled) OpenOptions();
            break;
        case Key::F5:
            if (f.f5.enabled) OpenPumpTest();
            break;
        case Key::F6:
            command = ViewCommand::ShowTrend;
            break;  // reads only, always there
        case Key::F8:
            command = ViewCommand::ShowHistory;
            break;  // reads only the tool's own records, always there
        case Key::F7:
            if (f.f7.enabled) OpenUpDownMenu();
            break;
        case Key::F10:
            if (ecuAccess) ToggleOnline();
            break;
        case Key::S:
            if (alt && ecuAccess) Upload();
            break;
        case Key::P:
            if (alt && ecuAccess) Download();
            break;
        case Key::L:
            if (alt && ecuAccess) Lock();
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
