/*
 * Runs the operator's access dialogues with the controller. The password panel moves through steps
 * whose prompt AskFor sets, and the access boxes edit the shared AccessLevel. Each request goes
 * out through Send, and only once the gate has the port open and has taken the link. OnReply
 * passes the controller's answer, by its tag, to the access-write or the password handler, which
 * move the panels on, show a warning or hand the window back through the host. Operator commands
 * hold a ChangedOnExit guard, so the host hears of the change when they return.
 */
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
    // Reached only for a value outside the four named steps, which gets an empty prompt.
    return "";
}

}  // namespace

void AccessControl::AskFor(PasswordStep step) {
    step_ = step;
    passwordPanel_.prompt = PromptFor(step);
}

void AccessControl::ClearEntry() {
    entry_.clear();
    // A counter rather than a flag, so each clear is a new value even when two come in a row.
    passwordPanel_.clearRequests += 1;
}

std::string AccessControl::PaddedEntry() const {
    return PadPassword(entry_);
}

void AccessControl::OpenAccessLevels() {
    const ChangedOnExit changed{host_};
    host_.MakeRoomForAccessPanels();
    auto& panel = passwordPanel_;
    panel.caption = "Password";
    AskFor(PasswordStep::EnterPassword);
    // Online, the password comes first: the access panel opens only once the controller accepts it
    // in OnPasswordAnswer.
    if (gate_.OnlineWithPortOpen()) {
        accessPanel_.sendEnabled = true;
        panel.visible = true;
        ClearEntry();
    } else {
        // Offline the boxes can be looked at and ticked, but not sent.
        accessPanel_.sendEnabled = false;
        accessPanel_.visible = true;
    }
}

void AccessControl::SetAccessBox(bool AccessLevel::*box, bool ticked) {
    const ChangedOnExit changed{host_};
    access_.*box = ticked;
    // Ticking dashboard_only also ticks readonly; unticking it leaves readonly as it was.
    if (box == &AccessLevel::dashboard_only) KeepDashboardOnlyReadOnly();
}

void AccessControl::SetAccessBoxes(const AccessLevel& level) {
    const ChangedOnExit changed{host_};
    access_ = level;
    KeepDashboardOnlyReadOnly();
}

void AccessControl::KeepDashboardOnlyReadOnly() {
    if (access_.dashboard_only) access_.readonly = true;
}

void AccessControl::SendAccessLevel() {
    const ChangedOnExit changed{host_};
    AccessLevel& a = access_;
    // Dashboard-only with diagnostics hidden but resetable is refused with a warning, and nothing
    // is sent.
    if (a.dashboard_only && !a.diagnostics_visible && a.diagnostics_resetable) {
        host_.ShowBox(BoxKind::Warning, msg::kForbiddenCombination);
        return;
    }
    if (a.dashboard_only) a.readonly = true;
    SendRequest(tag::kAccessWrite);
}

void AccessControl::SendRequest(Tag tag) {
    if (tag == tag::kAccessWrite) {
        // The boxes go out packed into one frame by EncodeAccessBits.
        Send(tag, AccessWriteFrame(EncodeAccessBits(access_)));
    } else if (tag == tag::kPasswordCheck) {
        Send(tag, PasswordCheckFrame(PaddedEntry()));
    } else {
        // Every tag other than the two above is sent as the new password.
        Send(tag, NewPasswordFrame(PaddedEntry()));
    }
}

void AccessControl::Send(Tag tag, const Bytes& frame) {
    // Where the port cannot be opened the gate reports it and the frame is dropped.
    if (!gate_.OpenPortOrReport()) return;
    gate_.TakeLinkForPanel();
    link_.send(tag, frame);
    gate_.RefreshCommErrors();
}

bool AccessControl::OnReply(Tag tag, const Bytes& reply) {
    const Verdict verdict = ReplyVerdict(reply);
    if (tag == tag::kAccessWrite) return OnAccessWriteAnswer(verdict);
    // An answer that is neither OK nor NO returns false and changes nothing.
    if (!OnPasswordAnswer(tag, verdict)) return false;
    if (tag == tag::kNewPassword && verdict == Verdict::Ok) host_.PasswordChanged();
    return true;
}

void AccessControl::HidePanels() {
    accessPanel_.visible = false;
    passwordPanel_.visible = false;
}

void AccessControl::CloseAccessPanels() {
    const ChangedOnExit changed{host_};
    accessPanel_.visible = false;
    passwordPanel_.visible = false;
    host_.CloseOptionsPanel();
    // The dialogue is over: nothing of what was typed stays behind.
    entry_.clear();
    newEntry_.clear();
    gate_.ResumePolling();
}

void AccessControl::StartPasswordChange() {
    const ChangedOnExit changed{host_};
    AskFor(PasswordStep::EnterOld);
    passwordPanel_.caption = "Change Password";
    passwordPanel_.visible = true;
    ClearEntry();
}

void AccessControl::PasswordEnterPressed() {
    const ChangedOnExit changed{host_};
    if (passwordPanel_.visible) Submit();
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
    // With the access panel hidden, every entry is the login password; with it shown, EnterOld
    // checks the old one before a change.
    if (!accessPanel_.visible || step_ == PasswordStep::EnterOld) {
        SendRequest(tag::kPasswordCheck);
    } else if (step_ == PasswordStep::EnterNew) {
        // The first new entry is kept to compare with the re-entry; a mismatch restarts at
        // EnterNew, not at the old password.
        newEntry_ = entry_;
        ClearEntry();
        AskFor(PasswordStep::ReenterNew);
    } else if (step_ == PasswordStep::ReenterNew) {
        if (entry_ == newEntry_) {
            SendRequest(tag::kNewPassword);
        } else {
            host_.ShowBox(BoxKind::Warning, msg::kNewPasswordMismatch);
            ClearEntry();
            AskFor(PasswordStep::EnterNew);
        }
    }
}

bool AccessControl::OnAccessWriteAnswer(Verdict verdict) {
    if (verdict == Verdict::Ok) {
        accessPanel_.visible = false;
        host_.CloseOptionsPanel();
        host_.AccessGranted();
    } else if (verdict == Verdict::No) {
        gate_.StopLivePoll();
        host_.ShowBox(BoxKind::Warning, msg::kAccessRefused);
    }
    // True for both OK and NO, so only an unrecognised answer is left to the caller.
    return verdict != Verdict::Other;
}

bool AccessControl::OnPasswordAnswer(Tag tag, Verdict verdict) {
    if (verdict == Verdict::Other) return false;
    const bool ok = verdict == Verdict::Ok;
    auto& panel = passwordPanel_;
    if (tag == tag::kPasswordCheck) {
        // An accepted password with the access panel already shown is the old one of a change;
        // with it hidden, it was the login.
        if (ok && accessPanel_.visible) {
            AskFor(PasswordStep::EnterNew);
            ClearEntry();
        } else if (ok) {
            panel.visible = false;
            accessPanel_.visible = true;
        } else {
            gate_.StopLivePoll();
            host_.ShowBox(BoxKind::Warning, msg::kPasswordWrong);
            ClearEntry();
        }
        return true;
    }
    // From here the answer is to a new password.
    if (ok) {
        panel.visible = false;
        accessPanel_.visible = false;
        entry_.clear();
        newEntry_.clear();
        // The operator is done with the panels: hand the window and the polling back as
        // leaving them with Cancel does.
        host_.CloseOptionsPanel();
        gate_.ReturnToPolling();
    } else {
        host_.ShowBox(BoxKind::Warning, msg::kNewPasswordRefused);
        ClearEntry();
    }
    return true;
}

}  // namespace rkx
