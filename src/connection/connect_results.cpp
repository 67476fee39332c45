// What the connect learns and what follows it: the versions and the serial number into the
// editor or the comparison, and after the controller's access level a restricted level's
// dashboard or nothing, a comparison's block reads, a download's writes, an upload's reads.
#include "connection/messages.h"
#include "connection/transfer_control.h"
#include "settings/version.h"

namespace rkx {

void TransferControl::ControllerVersionRead(const std::string& version) {
    identity_.controllerVersion = version;
    if (parts_.compare.active()) {
        parts_.compare.TakeVersion(version);
    } else {
        host_.SetEditorVersion(version);
    }
}

void TransferControl::ControllerSerialRead(const std::string& serial) {
    if (parts_.compare.active()) {
        parts_.compare.TakeSerial(serial);
    } else {
        host_.SetSerialNumber(serial);
    }
}

void TransferControl::InterfaceVersionRead(const std::string& version) {
    identity_.interfaceVersion = version;
}

void TransferControl::EndConnection(bool offline) {
    parts_.keeper.StopPolling();
    if (offline) parts_.keeper.SetOnline(false);
    view_.progress.Hide();
}

void TransferControl::AccessLevelRead(int word, Tag tag) {
    parts_.access.TakeControllerLevel(DecodeAccessBits(word));
    if (ApplyRestrictedAccess()) {
        parts_.compare.Cancel();
        return;
    }
    if (parts_.compare.active()) {
        // The editor's version is not the controller's here: judge the controller's own.
        if (!IsControllerVersion(parts_.compare.version())) {
            parts_.compare.Cancel();
            parts_.keeper.StopPolling();
            view_.progress.Hide();
            SetFunctionButtons(true);
            ShowBox(BoxKind::Warning,
                    Message{MessageId::VersionNotSupported,
                            std::string(msg::kVersionPrefix) + parts_.compare.version() +
                                std::string(msg::kNotSupportedTail)});
            host_.EndAwaited(Outcome::Refused(MessageId::VersionNotSupported));
            return;
        }
        parts_.transfer.UseBounds(kRkxRegionBounds);
        parts_.transfer.ReadBlocksInto(parts_.compare.ReadTarget(editor_));
        return;
    }
    if (tag == tag::kAccessQueryForDownload) {
        parts_.link.clearReply();
        parts_.transfer.StartWrites();
        return;
    }
    CheckDisplayedVersion();
    if (IsDeviceNewer(identity_.version)) {
        // Only a box closed from its title bar lets the upload go on.
        if (ShowBox(BoxKind::Information, msg::kEcuNewer) != BoxAnswer::ClosedFromTitleBar) {
            host_.EndAwaited(Outcome::Refused(MessageId::ControllerNewer));
            return;
        }
    }
    parts_.transfer.ReadBlocksInto(editor_);
}

bool TransferControl::ApplyRestrictedAccess() {
    const AccessLevel& a = view_.access;
    if (!a.restricted()) return false;
    // Under a restricted level the gating offers the settings alone.
    SetFunctionButtons(true);
    view_.progress.Hide();
    if (a.no_access) {
        // Nothing more is sent; only the options, help and port commands stay usable.
        view_.dashboard.visible = false;
        return true;
    }
    CheckDisplayedVersion();
    view_.dashboard.visible = true;
    ArmLinkStep(LinkStep::StartDashboardPoll);
    return true;
}

void TransferControl::ApplyAccessLevel() {
    if (ApplyRestrictedAccess()) return;
    host_.KeepSettingsOffered();
    parts_.keeper.StopPolling();
    parts_.transfer.Stop();
    view_.progress.ShowAtZero();
    parts_.handshake.Restart();
}

void TransferControl::CheckDisplayedVersion() {
    const std::string& displayed = identity_.version;
    if (IsControllerVersion(displayed)) parts_.transfer.UseBounds(kRkxRegionBounds);
    if (IsUnsupportedVersion(displayed)) {
        parts_.keeper.StopPolling();
        view_.progress.Hide();
        ShowBox(BoxKind::Warning, Message{MessageId::VersionNotSupported,
                                          std::string(msg::kVersionPrefix) + displayed +
                                              std::string(msg::kWithSerial) + identity_.serial +
                                              std::string(msg::kNotSupportedTail)});
    }
    if (!displayed.starts_with(kSoftwareFamily)) {
        parts_.keeper.StopPolling();
        view_.progress.Hide();
        ShowBox(BoxKind::Warning, msg::kRkxOnly);
    }
}

}  // namespace rkx
