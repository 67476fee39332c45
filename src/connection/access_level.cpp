// What follows the access level the controller reports: a restricted level's dashboard or
// nothing, a comparison's block reads, a download's writes, an upload's reads.
#include "connection/engine.h"
#include "connection/messages.h"
#include "settings/version.h"

namespace rkx {

void Engine::AccessLevelRead(int word, Tag tag) {
    access_.TakeControllerLevel(DecodeAccessBits(word));
    if (ApplyRestrictedAccess()) {
        compare_.Cancel();
        return;
    }
    if (compare_.active()) {
        // The editor's version is not the controller's here: judge the controller's own.
        if (!IsControllerVersion(compare_.version())) {
            compare_.Cancel();
            keeper_.StopPolling();
            screen_.progress.visible = false;
            SetFunctionButtons(true);
            ShowBox(BoxKind::Warning,
                    Message{MessageId::VersionNotSupported,
                            std::string(msg::kVersionPrefix) + compare_.version() +
                                std::string(msg::kNotSupportedTail)});
            EndAwaited(Outcome::Refused(MessageId::VersionNotSupported));
            return;
        }
        transfer_.UseBounds(kRkxRegionBounds);
        transfer_.ReadBlocksInto(compare_.ReadTarget(settings_));
        return;
    }
    if (tag == tag::kAccessQueryForDownload) {
        link_.clearReply();
        transfer_.StartWrites();
        return;
    }
    CheckDisplayedVersion();
    if (IsDeviceNewer(identity_.version)) {
        // Only a box closed from its title bar lets the upload go on.
        if (ShowBox(BoxKind::Information, msg::kEcuNewer) != BoxAnswer::ClosedFromTitleBar) {
            EndAwaited(Outcome::Refused(MessageId::ControllerNewer));
            return;
        }
    }
    transfer_.ReadBlocksInto(settings_);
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
    keeper_.StopPolling();
    transfer_.Stop();
    screen_.progress.progress = 0;
    screen_.progress.visible = true;
    handshake_.Restart();
}

}  // namespace rkx
