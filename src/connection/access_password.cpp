// The user access level and the password that guards it. The tool never judges the
// password itself: it sends the entry and the controller answers "OK" or "NO".
#include "connection/engine.h"
#include "connection/messages.h"
#include "connection/password.h"

namespace rkx {
namespace {
constexpr const char* kEnterPassword = "Enter Password :";
constexpr const char* kEnterOld = "Enter Old Password :";
constexpr const char* kEnterNew = "Enter New Password :";
constexpr const char* kReenterNew = "Re-enter New Password :";
}  // namespace

void Engine::OpenAccessLevels() {
    SetOptionsButtons(false);
    screen_.options.pumpSettingsVisible = false;
    auto& panel = screen_.passwordPanel;
    panel.caption = "Password";
    panel.prompt = kEnterPassword;
    if (OnlineWithPortOpen()) {
        screen_.accessPanel.sendEnabled = true;
        panel.visible = true;
        ClearPasswordEntry();
    } else {
        // Offline the boxes can be looked at and ticked, but not sent.
        screen_.accessPanel.sendEnabled = false;
        screen_.accessPanel.visible = true;
    }
    Changed();
}

void Engine::SetAccessBox(bool AccessLevel::*box, bool ticked) {
    screen_.access.*box = ticked;
    if (box == &AccessLevel::dashboard_only) DashboardOnlyToggled();
}

void Engine::SetAccessBoxes(const AccessLevel& level) {
    screen_.access = level;
    DashboardOnlyToggled();
}

// A dashboard-only level is always read-only too.
void Engine::DashboardOnlyToggled() {
    if (screen_.access.dashboard_only) screen_.access.readonly = true;
    Changed();
}

void Engine::SendAccessLevel() {
    AccessLevel& a = screen_.access;
    if (a.dashboard_only && !a.diagnostics_visible && a.diagnostics_resetable) {
        ShowBox(BoxKind::Warning, msg::kForbiddenCombination);
        Changed();
        return;
    }
    if (a.dashboard_only) a.readonly = true;
    SendAccessBits();
    Changed();
}

void Engine::CloseAccessPanels() {
    screen_.accessPanel.visible = false;
    screen_.passwordPanel.visible = false;
    screen_.options.visible = false;
    screen_.options.pumpSettingsVisible = true;
    SetFunctionButtons(true);
    // The dialogue is over: nothing of what was typed stays behind.
    passwordEntry_.clear();
    NewPasswordEntry.clear();
    ResumePolling();
    Changed();
}

void Engine::StartPasswordChange() {
    auto& panel = screen_.passwordPanel;
    panel.prompt = kEnterOld;
    panel.caption = "Change Password";
    panel.visible = true;
    ClearPasswordEntry();
    Changed();
}

void Engine::PasswordEnterPressed() {
    if (screen_.passwordPanel.visible) SubmitPassword();
}

void Engine::SubmitPassword() {
    auto& panel = screen_.passwordPanel;
    if (passwordEntry_.empty()) {
        ShowBox(BoxKind::Warning, msg::kPasswordEmpty);
        ClearPasswordEntry();
        Changed();
        return;
    }
    if (!screen_.accessPanel.visible) {
        SendPasswordCheck(PadPassword(passwordEntry_));
    } else if (panel.prompt == kEnterOld) {
        SendPasswordCheck(PadPassword(passwordEntry_));
    } else if (panel.prompt == kEnterNew) {
        NewPasswordEntry = passwordEntry_;
        ClearPasswordEntry();
        panel.prompt = kReenterNew;
    } else if (panel.prompt == kReenterNew) {
        if (passwordEntry_ == NewPasswordEntry) {
            SendNewPassword(PadPassword(passwordEntry_));
        } else {
            ShowBox(BoxKind::Warning, msg::kNewPasswordMismatch);
            ClearPasswordEntry();
            panel.prompt = kEnterNew;
        }
    }
    Changed();
}

}  // namespace rkx
