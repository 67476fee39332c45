#include "connection/access_control.h"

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

void AccessControl::AskFor(PasswordStep step) {
    step_ = step;
    screen_.passwordPanel.prompt = PromptFor(step);
}

void AccessControl::ClearEntry() {
    entry_.clear();
    screen_.passwordPanel.clearRequests += 1;
}

std::string AccessControl::PaddedEntry() const {
    return PadPassword(entry_);
}

void AccessControl::OpenAccessLevels() {
    const ChangedOnExit changed{host_};
    host_.SetOptionsButtons(false);
    screen_.options.pumpSettingsVisible = false;
    auto& panel = screen_.passwordPanel;
    panel.caption = "Password";
    AskFor(PasswordStep::EnterPassword);
    if (host_.OnlineWithPortOpen()) {
        screen_.accessPanel.sendEnabled = true;
        panel.visible = true;
        ClearEntry();
    } else {
        // Offline the boxes can be looked at and ticked, but not sent.
        screen_.accessPanel.sendEnabled = false;
        screen_.accessPanel.visible = true;
    }
}

void AccessControl::SetAccessBox(bool AccessLevel::*box, bool ticked) {
    const ChangedOnExit changed{host_};
    screen_.access.*box = ticked;
    if (box == &AccessLevel::dashboard_only) KeepDashboardOnlyReadOnly();
}

void AccessControl::SetAccessBoxes(const AccessLevel& level) {
    const ChangedOnExit changed{host_};
    screen_.access = level;
    KeepDashboardOnlyReadOnly();
}

void AccessControl::KeepDashboardOnlyReadOnly() {
    if (screen_.access.dashboard_only) screen_.access.readonly = true;
}

void AccessControl::SendAccessLevel() {
    const ChangedOnExit changed{host_};
    AccessLevel& a = screen_.access;
    if (a.dashboard_only && !a.diagnostics_visible && a.diagnostics_resetable) {
        host_.ShowBox(BoxKind::Warning, msg::kForbiddenCombination);
        return;
    }
    if (a.dashboard_only) a.readonly = true;
    host_.SendAccessBits();
}

void AccessControl::CloseAccessPanels() {
    const ChangedOnExit changed{host_};
    screen_.accessPanel.visible = false;
    screen_.passwordPanel.visible = false;
    screen_.options.visible = false;
    screen_.options.pumpSettingsVisible = true;
    host_.SetFunctionButtons(true);
    // The dialogue is over: nothing of what was typed stays behind.
    entry_.clear();
    newEntry_.clear();
    host_.ResumePolling();
}

void AccessControl::StartPasswordChange() {
    const ChangedOnExit changed{host_};
    AskFor(PasswordStep::EnterOld);
    screen_.passwordPanel.caption = "Change Password";
    screen_.passwordPanel.visible = true;
    ClearEntry();
}

void AccessControl::PasswordEnterPressed() {
    const ChangedOnExit changed{host_};
    if (screen_.passwordPanel.visible) Submit();
}

void AccessControl::SubmitPassword() {
    const ChangedOnExit changed{host_};
    Submit();
}

void AccessControl::Submit() {
    if (entry_.empty()) {
        host_.ShowBox(BoxKind::Warning, msg::kPasswordEmpty);
        ClearEntry();
        return;
    }
    if (!screen_.accessPanel.visible || step_ == PasswordStep::EnterOld) {
        host_.SendPasswordCheck(PadPassword(entry_));
    } else if (step_ == PasswordStep::EnterNew) {
        newEntry_ = entry_;
        ClearEntry();
        AskFor(PasswordStep::ReenterNew);
    } else if (step_ == PasswordStep::ReenterNew) {
        if (entry_ == newEntry_) {
            host_.SendNewPassword(PadPassword(entry_));
        } else {
            host_.ShowBox(BoxKind::Warning, msg::kNewPasswordMismatch);
            ClearEntry();
            AskFor(PasswordStep::EnterNew);
        }
    }
}

bool AccessControl::OnAccessWriteAnswer(Verdict verdict) {
    if (verdict == Verdict::Ok) {
        screen_.accessPanel.visible = false;
        screen_.options.visible = false;
        screen_.options.pumpSettingsVisible = true;
        host_.SetFunctionButtons(true);
        host_.AccessGranted();
    } else if (verdict == Verdict::No) {
        host_.StopLivePoll();
        host_.ShowBox(BoxKind::Warning, msg::kAccessRefused);
    }
    return verdict != Verdict::Other;
}

bool AccessControl::OnPasswordAnswer(Tag tag, Verdict verdict) {
    if (verdict == Verdict::Other) return false;
    const bool ok = verdict == Verdict::Ok;
    auto& panel = screen_.passwordPanel;
    if (tag == tag::kPasswordCheck) {
        if (ok && screen_.accessPanel.visible) {
            AskFor(PasswordStep::EnterNew);
            ClearEntry();
        } else if (ok) {
            panel.visible = false;
            screen_.accessPanel.visible = true;
        } else {
            host_.StopLivePoll();
            host_.ShowBox(BoxKind::Warning, msg::kPasswordWrong);
            ClearEntry();
        }
        return true;
    }
    if (ok) {
        panel.visible = false;
        screen_.accessPanel.visible = false;
        screen_.options.visible = false;
        screen_.options.pumpSettingsVisible = true;
        entry_.clear();
        newEntry_.clear();
        // The operator is done with the panels: hand the window and the polling back as
        // leaving them with Cancel does.
        host_.SetFunctionButtons(true);
        host_.ReturnToPolling();
    } else {
        host_.ShowBox(BoxKind::Warning, msg::kNewPasswordRefused);
        ClearEntry();
    }
    return true;
}

}  // namespace rkx
