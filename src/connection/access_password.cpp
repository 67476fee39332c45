// The user access level and the password that guards it. The tool never judges the
// password itself: it sends the entry and the controller answers "OK" or "NO".
#include "connection/engine.h"
#include "connection/messages.h"
#include "connection/password.h"

namespace rkx {
namespace {

const char* PromptFor(PasswordStep step) {
    switch (step) {
        case PasswordStep::EnterPassword:
            return "Enter Password :";
        case PasswordStep::EnterOld:
            return "Enter Old Password :";
        case PasswordStep::EnterNew:
            return "Enter New Password :";
        case PasswordStep::ReenterNew:
            return "Re-enter New Password :";
    }
    return "";
}

}  // namespace

void Engine::AskFor(PasswordStep step) {
    passwordStep_ = step;
    screen_.passwordPanel.prompt = PromptFor(step);
}

void Engine::OpenAccessLevels() {
    SetOptionsButtons(false);
    screen_.options.pumpSettingsVisible = false;
    auto& panel = screen_.passwordPanel;
    panel.caption = "Password";
    AskFor(PasswordStep::EnterPassword);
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
    newPasswordEntry_.clear();
    ResumePolling();
    Changed();
}

void Engine::StartPasswordChange() {
    auto& panel = screen_.passwordPanel;
    AskFor(PasswordStep::EnterOld);
    panel.caption = "Change Password";
    panel.visible = true;
    ClearPasswordEntry();
    Changed();
}

void Engine::PasswordEnterPressed() {
    if (screen_.passwordPanel.visible) SubmitPassword();
}

void Engine::SubmitPassword() {
    if (passwordEntry_.empty()) {
        ShowBox(BoxKind::Warning, msg::kPasswordEmpty);
        ClearPasswordEntry();
        Changed();
        return;
    }
    if (!screen_.accessPanel.visible) {
        SendPasswordCheck(PadPassword(passwordEntry_));
    } else if (passwordStep_ == PasswordStep::EnterOld) {
        SendPasswordCheck(PadPassword(passwordEntry_));
    } else if (passwordStep_ == PasswordStep::EnterNew) {
        newPasswordEntry_ = passwordEntry_;
        ClearPasswordEntry();
        AskFor(PasswordStep::ReenterNew);
    } else if (passwordStep_ == PasswordStep::ReenterNew) {
        if (passwordEntry_ == newPasswordEntry_) {
            SendNewPassword(PadPassword(passwordEntry_));
        } else {
            ShowBox(BoxKind::Warning, msg::kNewPasswordMismatch);
            ClearPasswordEntry();
            AskFor(PasswordStep::EnterNew);
        }
    }
    Changed();
}

}  // namespace rkx
