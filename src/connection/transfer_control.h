// The operator's commands on the controller as a whole (the up/down menu, Up-load,
// Down-load, the lock, the comparison) and the sequences they start: the connect that the
// handshake runs, what follows the access level the controller reports, the block reads and
// the word writes, and how each ends.
#pragma once

#include <string>

#include "connection/access_control.h"
#include "connection/comparison.h"
#include "connection/dialogs.h"
#include "connection/gating.h"
#include "connection/handshake.h"
#include "connection/link_keeper.h"
#include "connection/link_steps.h"
#include "connection/live_poll.h"
#include "connection/outcome.h"
#include "connection/screen_change.h"
#include "connection/screen_model.h"
#include "connection/transfer_sequence.h"
#include "link/link.h"
#include "link/timer_service.h"
#include "settings/controller_settings.h"

namespace rkx {

// The settings in the editor are of this version (the controller's, or the file's it came
// from) and the controller last connected has this serial number. The screen shows both.
struct ControllerIdentity {
    std::string version;
    std::string serial = "000000";
    std::string interfaceVersion;  // the CAN interface's, from the last handshake
    // The controller's own, from the last handshake; empty until a controller answered.
    std::string controllerVersion;
};

// What the operator does with the controller as a whole, from the up/down menu, the keys and
// the comparison. Each command ends by calling onScreenChanged.
class TransferCommands {
  public:
    virtual void OpenUpDownMenu() = 0;
    virtual void CloseUpDownMenu() = 0;
    // The menu's way out where the operator went online by hand.
    virtual void StayOffline() = 0;
    virtual void Upload() = 0;
    virtual void Download() = 0;
    virtual void Lock() = 0;
    // Compare with controller: reads the controller's settings beside the editor's.
    virtual void CompareWithController() = 0;
    virtual void TakeControllerValues() = 0;
    virtual void DownloadFromComparison() = 0;
    virtual void CloseComparison() = 0;

  protected:
    ~TransferCommands() = default;
};

class TransferControl : public TransferCommands,
                        public Handshake::Host,
                        public TransferSequence::Host {
  public:
    // What the sequences need of the rest of the connection: the boxes, the gating, the
    // command a program waits for, and the editor's record and identity.
    class Host : public ScreenChangeSink, public BoxSink, public FunctionButtonsGate {
      public:
        // The command a program waits for now ends in `event`; EndAwaited ends it early.
        virtual void Await(EngineEvent event) = 0;
        virtual void EndAwaited(const Outcome& outcome) = 0;
        virtual void Emit(EngineEvent event, const Outcome& outcome) = 0;
        // The settings stay offered while the connection holds the other commands: they
        // hold the access panel, which the controller's access level may call for.
        virtual void KeepSettingsOffered() = 0;
        virtual void SetEditorVersion(const std::string& version) = 0;
        virtual void SetSerialNumber(const std::string& serial) = 0;
        virtual void LoadIntoEditor(const ControllerSettings& settings, const std::string& version,
                                    const std::string& serial) = 0;

      protected:
        ~Host() = default;
    };

    struct Parts {
        LinkKeeper& keeper;
        Link& link;
        TimerService& timers;
        Handshake& handshake;
        TransferSequence& transfer;
        LinkSteps& steps;
        LivePoll& live;
        AccessControl& access;
        Comparison& compare;
    };
    // The slices of the screen the sequences show themselves on.
    struct View {
        UpDownMenuModel& menu;
        ProgressGauge& progress;
        DashboardModel& dashboard;
        const AccessLevel& access;
        const CanPanelModel& can;
    };

    // `editor` is the settings record an upload reads into and a download writes from;
    // `identity` the editor's version and the controller's serial, as the connect learns them.
    TransferControl(Host& host, Parts parts, View view, ControllerSettings& editor,
                    ControllerIdentity& identity)
        : host_(host), parts_(parts), view_(view), editor_(editor), identity_(identity) {}

    // TransferCommands
    void OpenUpDownMenu() override;
    void CloseUpDownMenu() override;
    void StayOffline() override;
    void Upload() override;
    void Download() override;
    void Lock() override;
    void CompareWithController() override;
    void TakeControllerValues() override;
    void DownloadFromComparison() override;
    void CloseComparison() override;

    // The up/down menu without Cancel: the operator now chooses Up-load, Down-load or to stay
    // offline, and the window's commands wait for that choice.
    void OfferUpDownChoice();
    // The options panel's OK online: the editor's settings written, word by word.
    void StartSettingsWrite();
    // The controller took a new access level: the connection starts again under it.
    void ApplyAccessLevel();
    // The one silent retry when the very first connect after start finds no port.
    void RetryFirstConnect();
    // Warns of a displayed version this tool does not support, and stops the poll for it.
    void CheckDisplayedVersion();

    // Handshake::Host
    BoxAnswer ShowBox(BoxKind kind, const Message& message,
                      BoxButtons buttons = BoxButtons::Ok) override;
    void SetFunctionButtons(bool enable) override { host_.SetFunctionButtons(enable); }
    void ArmLinkStep(LinkStep step) override { parts_.steps.Arm(step); }
    void AccessLevelRead(int word, Tag tag) override;
    void ControllerVersionRead(const std::string& version) override;
    void ControllerSerialRead(const std::string& serial) override;
    void InterfaceVersionRead(const std::string& version) override;
    void EndConnection(bool offline) override;
    void Refused(MessageId why) override { host_.EndAwaited(Outcome::Refused(why)); }
    const std::string& EditorVersion() const override { return identity_.version; }

    // TransferSequence::Host
    void BlockReadsDone() override;
    void WritesAbandoned() override;
    void DownloadEnded() override;

  private:
    void ShowUpDownMenu(bool cancelable);
    void StartUpload(bool compare);
    void BeginConnect(const char* caption);
    void FinishCompare();
    bool RefuseForeignSettings();
    // The branches of a dashboard-only or no-access level; false at full access.
    bool ApplyRestrictedAccess();

    Host& host_;
    Parts parts_;
    View view_;
    ControllerSettings& editor_;
    ControllerIdentity& identity_;
};

}  // namespace rkx
