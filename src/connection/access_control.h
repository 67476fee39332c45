// The operator's access to the controller's settings: the five access boxes and the
// password dialogues that guard them. The tool never judges a password itself: it sends the
// entry and the controller answers "OK" or "NO".
#pragma once

#include <string>

#include "connection/dialogs.h"
#include "connection/link_gate.h"
#include "connection/request_owner.h"
#include "connection/screen_change.h"
#include "connection/screen_model.h"
#include "connection/steps.h"
#include "link/link.h"

namespace rkx {

// The access panels as the operator drives them. The controller's answers, and the entry
// again for a resend, are the engine's to take from AccessControl itself.
class AccessCommands {
  public:
    virtual void OpenAccessLevels() = 0;
    virtual void SetAccessBox(bool AccessLevel::*box, bool ticked) = 0;
    virtual void SetAccessBoxes(const AccessLevel& level) = 0;
    virtual void SendAccessLevel() = 0;
    virtual void CloseAccessPanels() = 0;
    virtual void StartPasswordChange() = 0;
    virtual void SubmitPassword() = 0;
    virtual void PasswordEnterPressed() = 0;
    // The entry as typed (already upper case); kept only for the running dialogue.
    virtual void SetPasswordEntry(const std::string& text) = 0;

  protected:
    ~AccessCommands() = default;
};

class AccessControl : public AccessCommands, public RequestOwner {
  public:
    // What the dialogues need of the rest of the connection.
    // Its operator commands end by telling the host that the screen changed.
    class Host : public ScreenChangeSink, public BoxSink {
      public:
        virtual ~Host() = default;
        // The panels open over the options panel: its buttons and pump settings make room.
        virtual void MakeRoomForAccessPanels() = 0;
        // The dialogue is over: the options panel it opened from closes with it, and the
        // window's commands come back.
        virtual void CloseOptionsPanel() = 0;
        // The controller took the new level: the connection applies it.
        virtual void AccessGranted() = 0;
        // The controller took the new password.
        virtual void PasswordChanged() = 0;
    };

    // `access` is the level the boxes show and the gating reads.
    AccessControl(Host& host, LinkGate& gate, Link& link, AccessLevel& access,
                  AccessPanelModel& accessPanel, PasswordPanelModel& passwordPanel)
        : host_(host),
          gate_(gate),
          link_(link),
          access_(access),
          accessPanel_(accessPanel),
          passwordPanel_(passwordPanel) {}

    void OpenAccessLevels() override;
    void SetAccessBox(bool AccessLevel::*box, bool ticked) override;
    void SetAccessBoxes(const AccessLevel& level) override;
    void SendAccessLevel() override;
    void CloseAccessPanels() override;
    void StartPasswordChange() override;
    void SubmitPassword() override;
    void PasswordEnterPressed() override;
    void SetPasswordEntry(const std::string& text) override { entry_ = text; }

    // The controller's answers; false for an answer that is neither "OK" nor "NO".
    bool OnAccessWriteAnswer(Verdict verdict);
    bool OnPasswordAnswer(Tag tag, Verdict verdict);

    // The access write and the password requests, as the request table routes them.
    void SendRequest(Tag tag) override;
    bool OnReply(Tag tag, const Bytes& reply) override;

    // The entry as it goes on the wire, for a resend.
    std::string PaddedEntry() const;

    // The level the controller reported; the gating decides on it from now on.
    void TakeControllerLevel(const AccessLevel& level) { access_ = level; }
    const AccessLevel& level() const { return access_; }
    // The panels go without a word to the controller: the dashboard's online switch.
    void HidePanels();

  private:
    // Each request opens the port where it is closed and takes the link from the poll and
    // from a running download.
    void Send(Tag tag, const Bytes& frame);
    void Submit();
    void AskFor(PasswordStep step);
    void ClearEntry();
    // A dashboard-only level is always read-only too.
    void KeepDashboardOnlyReadOnly();

    Host& host_;
    LinkGate& gate_;
    Link& link_;
    AccessLevel& access_;
    AccessPanelModel& accessPanel_;
    PasswordPanelModel& passwordPanel_;
    PasswordStep step_ = PasswordStep::EnterPassword;
    std::string entry_;
    std::string newEntry_;
};

}  // namespace rkx
