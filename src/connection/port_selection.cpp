/*
 * Turns the link's open failures into the operator's words, and runs the port overlay: the
 * start-up port name, Save, Cancel and the automatic search. The search walks list_ by
 * searchIndex_: each ProbeNextPort step closes the link, then Probe opens the next port through
 * the gate, notes any refusal in refused_, and either sends an identify frame or arms the next
 * step. A reply carrying the interface version ends the search; a lost probe counts as NoReply and
 * moves on. portInUse_ is a reference the port button shares.
 */
#include "connection/port_selection.h"

#include <filesystem>
#include <system_error>

#include "settings/small_files.h"
#include "settings/utf8_path.h"
#include "settings/version.h"

namespace rkx {

// OpenFailure values without a problem of their own, None included, end as PortProblem::Other.
PortProblem ProblemOf(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::PermissionDenied:
            return PortProblem::PermissionDenied;
        case OpenFailure::NoSuchDevice:
            return PortProblem::NoSuchDevice;
        case OpenFailure::Busy:
            return PortProblem::Busy;
        case OpenFailure::None:
        case OpenFailure::Other:
            break;
    }
    return PortProblem::Other;
}

std::string PortProblemWords(PortProblem problem, const PortWording& wording) {
    switch (problem) {
        case PortProblem::PermissionDenied:
            return std::string(wording.permissionDenied);
        case PortProblem::NoSuchDevice:
            return std::string(wording.noSuchDevice);
        case PortProblem::Busy:
            return std::string(wording.busy);
        case PortProblem::NoReply:
            return std::string(wording.noReply);
        case PortProblem::Other:
            break;
    }
    return std::string(wording.other);
}

// With the Linux wording, /dev/ttyUSB0, Busy and system text "Device or resource busy" give
// "/dev/ttyUSB0: busy, another program holds the port (Device or resource busy)." and, on the next
// line, "Close that program and try again."
std::string PortProblemDetail(const std::string& port, PortProblem problem,
                              const std::string& systemText, const PortWording& wording) {
    const std::string name = port.empty() ? std::string("(no port name)") : port;
    std::string detail = name + ": " + PortProblemWords(problem, wording);
    if (!systemText.empty()) detail += " (" + systemText + ")";
    detail += ".";
    std::string_view fix;
    switch (problem) {
        case PortProblem::PermissionDenied:
            fix = wording.permissionFix;
            break;
        case PortProblem::NoSuchDevice:
            fix = wording.noSuchDeviceFix;
            break;
        case PortProblem::Busy:
            fix = wording.busyFix;
            break;
        case PortProblem::NoReply:
            fix = wording.noReplyFix;
            break;
        case PortProblem::Other:
            break;
    }
    // Other, and any fix the wording leaves empty, adds no second line.
    if (!fix.empty()) detail += "\n" + std::string(fix);
    return detail;
}

std::string KernelPortName(const std::string& port) {
    std::error_code ec;
    const std::filesystem::path path(port);
    // A name that does not exist, or any error while checking it, counts as no link and comes back
    // unchanged; so does a link that cannot be resolved.
    if (!std::filesystem::is_symlink(path, ec)) return port;
    const std::filesystem::path target = std::filesystem::canonical(path, ec);
    return ec ? port : target.string();
}

void PortSelection::LoadPortSetting(std::span<const std::string> arguments,
                                    const std::string& portOverride, const PortNaming& naming) {
    const auto file = ReadComIni(PathFromUtf8(appFolder_) / com_ini::kFileName);
    // Without edit text from the file or the switches, the overlay's field and portInUse_ keep
    // what they held.
    const PortSetting setting = ResolvePortSetting(file, arguments, naming);
    link_.setPortName(setting.comPortName);
    if (setting.editText) {
        dialog_.editCommport = *setting.editText;
        portInUse_ = *setting.editText;
    }
    if (!portOverride.empty()) {
        // A port given for this run only: used and shown, never written to com.ini.
        link_.setPortName(portOverride);
        dialog_.editCommport = portOverride;
        portInUse_ = portOverride;
    }
    gate_.RefreshCommErrors();
}

void PortSelection::OpenDialog() {
    const ChangedOnExit changed{host_};
    host_.SetOptionsButtons(false);
    dialog_.visible = true;
}

void PortSelection::StartSearch() {
    const ChangedOnExit changed{host_};
    // The link is halted and taken offline first so nothing else sends while ports are probed;
    // refused_ starts empty so the closing warning lists only this search.
    gate_.TakeLinkForSearch();
    searchIndex_ = 0;
    refused_.clear();
    dialog_.searchingVisible = true;
    host_.ArmLinkStep(LinkStep::ProbeNextPort);
}

void PortSelection::ShowManualList() {
    const ChangedOnExit changed{host_};
    dialog_.manualSelectVisible = true;
}

void PortSelection::TakeManualChoice(const std::string& port) {
    const ChangedOnExit changed{host_};
    dialog_.manualChoice = port;
    dialog_.editCommport = port;
    dialog_.manualSelectVisible = false;
}

void PortSelection::HideManualList() {
    const ChangedOnExit changed{host_};
    dialog_.manualSelectVisible = false;
}

void PortSelection::Save() {
    const ChangedOnExit changed{host_};
    if (dialog_.editCommport.empty()) {
        host_.ShowBox(BoxKind::Warning, msg::kSavePortFirst);
        return;
    }
    if (dialog_.editCommport.size() > com_ini::kMaxText) {
        // Cut to 20 characters the name would open another port, or none, at the next
        // start; the overlay stays open for a shorter one.
        Message tooLong = msg::kPortNameTooLong;
        tooLong.detail = dialog_.editCommport;
        // Only a resolved name that differs and fits the limit is offered; otherwise the operator
        // gets the general short-name hint.
        const std::string shortName = KernelPortName(dialog_.editCommport);
        if (shortName != dialog_.editCommport && shortName.size() <= com_ini::kMaxText) {
            tooLong.detail += "\nChoose its short name instead: " + shortName;
        } else {
            tooLong.detail += "\nChoose the port by its short name, such as /dev/ttyUSB0.";
        }
        host_.ShowBox(BoxKind::Warning, tooLong);
        return;
    }
    bool openFailed = false;
    if (WriteComIni(PathFromUtf8(appFolder_) / com_ini::kFileName, dialog_.editCommport)) {
        // Read before the rename, because the rename reopens an open port and isOpen afterwards
        // tells only whether that reopen worked.
        const bool wasOpen = link_.isOpen();
        link_.setPortName(dialog_.editCommport);
        link_.aimPortAtPortInUse();
        portInUse_ = dialog_.editCommport;
        // An open port is reopened under the new name at once; when that fails the link
        // is gone, exactly as if the connect had failed.
        openFailed = wasOpen && !link_.isOpen();
    } else {
        // When com.ini cannot be written, the link keeps its old name and portInUse_ is untouched,
        // yet the overlay still closes.
        host_.ShowBox(BoxKind::Plain, msg::kComIniWriteError);
    }
    dialog_.visible = false;
    host_.SetOptionsButtons(true);
    // The error box comes after the overlay has closed, and its detail names the port and the
    // system's reason for the failed reopen.
    if (openFailed) {
        gate_.DropLinkAfterOpenFailure();
        gate_.RefreshCommErrors();
        host_.ShowBox(BoxKind::Error, OpenFailureMessage(msg::kPortNotAvailable));
    }
}

void PortSelection::Cancel() {
    const ChangedOnExit changed{host_};
    // OnProbeReply also sets portInUse_, so after a successful search Cancel leaves the found port
    // in the field.
    dialog_.editCommport = portInUse_;
    dialog_.visible = false;
    host_.SetOptionsButtons(true);
}

void PortSelection::ProbeStep() {
    // Closing first makes Probe open the port at searchIndex_ afresh; a Probe called again through
    // SendRequest with the port still open only resends the frame.
    link_.close();
    Probe();
}

void PortSelection::Probe() {
    if (!link_.isOpen()) {
        const auto index = static_cast<std::size_t>(searchIndex_);
        bool opened = false;
        if (index < list_.size()) {
            link_.aimPortAt(list_[index]);
            opened = gate_.OpenPort();
            // The refusal keeps the link's own reason for this port, for the warning at the
            // search's end.
            if (!opened) refused_.emplace_back(list_[index], ProblemOf(link_.openFailure()));
        }
        if (!opened) {
            gate_.DropLinkAfterOpenFailure();
            // searchIndex_ may equal list_.size(): that step tries nothing and fails. With two
            // ports that both fail, steps run for indices 0, 1 and 2, and the third brings
            // searchIndex_ to 3, over 2, and so the warning; an empty list warns on its first
            // step.
            searchIndex_ += 1;
            if (searchIndex_ <= static_cast<int>(list_.size())) {
                host_.ArmLinkStep(LinkStep::ProbeNextPort);
            } else {
                ShowSearchExhausted();
            }
            return;
        }
        link_.purge();
    }
    link_.unmute();
    // The identify frame goes out with space parity under kSearchProbe; its reply comes back
    // through OnReply to OnProbeReply.
    link_.setParity(Parity::Space);
    link_.send(tag::kSearchProbe, IdentifyFrame());
}

void PortSelection::OnProbeReply() {
    if (!IsCanInterfaceVersion(ReplyText(link_.reply()))) return;  // the search stops here
    link_.clearReply();
    const auto index = static_cast<std::size_t>(searchIndex_);
    const std::string found = index < list_.size() ? list_[index] : link_.aimedPortName();
    dialog_.editCommport = found;
    portInUse_ = found;
    dialog_.searchingVisible = false;
}

void PortSelection::OnProbeLost() {
    const auto index = static_cast<std::size_t>(searchIndex_);
    // The lost probe is noted as NoReply, and the next port is tried within this call rather than
    // on a new link step.
    if (index < list_.size()) refused_.emplace_back(list_[index], PortProblem::NoReply);
    link_.close();
    searchIndex_ += 1;
    Probe();
}

void PortSelection::ShowSearchExhausted() {
    dialog_.searchingVisible = false;
    Message warning = msg::kNoPortFound;
    bool permission = false;
    // Each refused port gives one line such as "COM3: access denied", and the permission fix is
    // added once however many ports lacked rights.
    for (const auto& [port, problem] : refused_) {
        warning.detail += port + ": " + PortProblemWords(problem, wording_) + "\n";
        permission = permission || problem == PortProblem::PermissionDenied;
    }
    if (list_.empty()) warning.detail = "The system reports no serial ports.\n";
    if (permission) warning.detail += wording_.searchPermissionFix;
    while (!warning.detail.empty() && warning.detail.back() == '\n') warning.detail.pop_back();
    host_.ShowBox(BoxKind::Warning, warning);
}

Message PortSelection::OpenFailureMessage(const Message& base) const {
    // The detail names the port the link last aimed at, the kind of its open failure and the
    // system's error text.
    Message message = base;
    message.detail = PortProblemDetail(link_.aimedPortName(), ProblemOf(link_.openFailure()),
                                       link_.openError(), wording_);
    return message;
}

Message PortSelection::NoReplyMessage() const {
    Message message = msg::kPortNotAvailable;
    // No system text is passed, so the detail carries no parenthesis: only the port, the no-reply
    // words and the fix.
    message.detail = PortProblemDetail(link_.aimedPortName(), PortProblem::NoReply, {}, wording_);
    return message;
}

}  // namespace rkx
