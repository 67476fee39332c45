/*
 * Checks the editor's displayed version before a download: a controller version sets the region
 * bounds the transfer sequencer uses, while an unsupported version or one outside the software
 * family stops the poll, hides the gauge and shows a warning.
 */
#include "connection/engine.h"
#include "connection/messages.h"

namespace rkx {

void Engine::CheckDisplayedVersion() {
    const std::string& displayed = identity_.version;
    if (IsControllerVersion(displayed)) transfer_.UseBounds(kRkxRegionBounds);
    if (IsUnsupportedVersion(displayed)) {
        keeper_.StopPolling();
        screen_.progress.visible = false;
        ShowBox(BoxKind::Warning, Message{MessageId::VersionNotSupported,
                                          std::string(msg::kVersionPrefix) + displayed +
                                              std::string(msg::kWithSerial) + identity_.serial +
                                              std::string(msg::kNotSupportedTail)});
    }
    // Independent of the check above, so one version can raise both warnings in turn.
    if (!displayed.starts_with(kSoftwareFamily)) {
        keeper_.StopPolling();
        screen_.progress.visible = false;
        ShowBox(BoxKind::Warning, msg::kRkxOnly);
    }
}

}  // namespace rkx
