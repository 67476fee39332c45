// Which serial port the tool uses: its name at start (com.ini, the "-1".."-9" switches, a
// port given for this run only), the "Communication port" overlay with its automatic
// search and manual list, Save and Cancel, and what the operator is told when a port
// cannot be used.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection/dialogs.h"
#include "connection/gating.h"
#include "connection/link_gate.h"
#include "connection/messages.h"
#include "connection/request_owner.h"
#include "connection/screen_change.h"
#include "connection/screen_model.h"
#include "connection/steps.h"
#include "link/link.h"
#include "settings/small_files.h"

namespace rkx {

// The automatic port search walks this list. On Windows it is COM1..COM10; on Linux the
// desktop program fills it from the ports the system reports.
using PortList = std::vector<std::string>;

// Why a port could not be used: the open failed, or it opened and nothing answered.
enum class PortProblem { PermissionDenied, NoSuchDevice, Busy, NoReply, Other };

PortProblem ProblemOf(OpenFailure failure);

// The fix for a port this user may not open (Linux: serial ports belong to "dialout").
inline constexpr std::string_view kDialoutAdvice =
    "Add your user to the dialout group:\n    sudo usermod -aG dialout $USER\nthen log out and "
    "log in again.";

// How the operator is told why a port cannot be used, in the words of the system the tool
// runs on: the reason in a few words and the fix, by problem. The program picks the table.
struct PortWording {
    std::string_view permissionDenied, noSuchDevice, busy, noReply, other;
    std::string_view permissionFix, noSuchDeviceFix, busyFix, noReplyFix;
    // Said once under a search's list when some port was refused for lack of rights.
    std::string_view searchPermissionFix;
};

inline constexpr PortWording kLinuxPortWording{
    "permission denied",
    "no such device",
    "busy, another program holds the port",
    "no reply, the port opened but the interface did not answer",
    "cannot be opened",
    kDialoutAdvice,
    "Plug in the USB cable or choose another port.",
    "Close that program and try again.",
    "Check that the interface is on this port and the controller has power (12 V).",
    kDialoutAdvice,
};

// Windows refuses a port that another program has open with "access denied"; it has no
// group to join, and its ports are named COM1, COM2...
inline constexpr PortWording kWindowsPortWording{
    "access denied",
    "no such port",
    "access denied, the port is in use by another program",
    "no reply, the port opened but the interface did not answer",
    "cannot be opened",
    "Close any program that may use the port and try again.",
    "Plug in the USB cable, or choose the COM port that Device Manager shows for it.",
    "Close that program (a terminal, another service tool) and try again.",
    "Check that the interface is on this port and the controller has power (12 V).",
    {},
};

// The reason in a few words: "no such device".
std::string PortProblemWords(PortProblem problem, const PortWording& wording = kLinuxPortWording);

// The informative text under a port error: the port's name, the reason in plain words, the
// system's own text where it has one, and the fix where there is one.
std::string PortProblemDetail(const std::string& port, PortProblem problem,
                              const std::string& systemText,
                              const PortWording& wording = kLinuxPortWording);

// The kernel's name for a port given by one of its symbolic links (/dev/serial/by-id/...);
// the name itself when it is no link or the link is broken.
std::string KernelPortName(const std::string& port);

// The "Communication port" overlay as the operator drives it, and the list its search walks,
// which the program fills. The search's link step and the probe's replies are the engine's
// to pass to PortSelection itself.
class PortCommands {
  public:
    virtual void SetList(PortList ports) = 0;
    virtual const PortList& list() const = 0;

    virtual void OpenDialog() = 0;
    virtual void StartSearch() = 0;
    virtual void ShowManualList() = 0;
    virtual void TakeManualChoice(const std::string& port) = 0;
    virtual void HideManualList() = 0;
    virtual void Save() = 0;
    virtual void Cancel() = 0;

  protected:
    ~PortCommands() = default;
};

class PortSelection : public PortCommands, public RequestOwner {
  public:
    // What the port dialog and the search need of the rest of the connection.
    // Its operator commands end by telling the host that the screen changed.
    class Host : public ScreenChangeSink, public BoxSink, public OptionsButtonsGate {
      public:
        virtual ~Host() = default;
        virtual void ArmLinkStep(LinkStep step) = 0;
    };

    // `portInUse` is what the port button shows: the port in use, as this part last set it.
    // The search takes the link through the gate, and opens each port it probes there.
    PortSelection(Host& host, LinkGate& gate, Link& link, PortDialogModel& dialog,
                  std::string& portInUse, std::string appFolder,
                  const PortWording& wording = kLinuxPortWording)
        : host_(host),
          gate_(gate),
          link_(link),
          dialog_(dialog),
          portInUse_(portInUse),
          appFolder_(std::move(appFolder)),
          wording_(wording) {}

    void SetList(PortList ports) override { list_ = std::move(ports); }
    const PortList& list() const override { return list_; }

    // Start-up: the port in use and what the port button shows.
    void LoadPortSetting(std::span<const std::string> arguments, const std::string& portOverride,
                         const PortNaming& naming = {});

    // The overlay.
    void OpenDialog() override;
    void StartSearch() override;
    void ShowManualList() override;
    void TakeManualChoice(const std::string& port) override;
    void HideManualList() override;
    void Save() override;
    void Cancel() override;

    // The search's link step and what the link reports while a probe is in flight.
    void ProbeStep();
    void Probe();
    void OnProbeReply();
    // The probe, as the request table routes it.
    void SendRequest(Tag) override { Probe(); }
    bool OnReply(Tag, const Bytes&) override {
        OnProbeReply();
        return true;
    }
    void OnProbeLost();

    // A port error box for the port the link last tried to open: `base` names it, the
    // system says why.
    Message OpenFailureMessage(const Message& base) const;
    // The port opened, but the interface never answered.
    Message NoReplyMessage() const;

  private:
    void ShowSearchExhausted();

    Host& host_;
    LinkGate& gate_;
    Link& link_;
    PortDialogModel& dialog_;
    std::string& portInUse_;
    std::string appFolder_;
    const PortWording& wording_;
    PortList list_;
    int searchIndex_ = 0;
    // Each port the search gave up on, and why, for the warning at its end.
    std::vector<std::pair<std::string, PortProblem>> refused_;
};

}  // namespace rkx
