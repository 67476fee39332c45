// F2 and F3: opening and saving mapping files, with the version checks around them.
#include "connection/engine.h"
#include "settings/mapping_file.h"

namespace rkx {

void Engine::OpenMappingFile(const std::string& path) {
    // The whole file is read and checked before anything changes, so a short or broken
    // file never leaves the editor half-loaded.
    const MappingFileLoad load = LoadMappingFile(path);
    if (!load) {
        ShowBox(BoxKind::Plain, std::string(mapping_file::kErrorReadingFile));
    } else {
        screen_.versionInfo = load.file.version;
        CheckDisplayedVersion();
        const bool newer = IsDeviceNewer(screen_.versionInfo);
        if (!newer || ShowBox(BoxKind::Information, std::string(mapping_file::kFileNewerOnLoad)) ==
                          BoxAnswer::ClosedFromTitleBar) {
            load.file.ApplyRegions(settings_);
        }
    }
    // Whatever the outcome, the operator now decides whether to download or stay offline.
    SetOnline(false);
    ClearRx();
    timers_.setEnabled(TimerId::LivePoll, false);
    timers_.setEnabled(TimerId::ReplyTimeout, false);
    // A transfer still running would go on behind the menu that asks what to do next.
    StopTransferSteps();
    timers_.setEnabled(TimerId::LinkStep, false);
    SetFunctionButtons(false);
    auto& menu = screen_.upDownMenu;
    menu.visible = true;
    menu.cancelVisible = false;
    menu.stayOfflineVisible = true;
    Changed();
}

void Engine::SaveMappingFile(const std::string& path) {
    CheckDisplayedVersion();
    if (IsDeviceNewer(screen_.versionInfo) &&
        ShowBox(BoxKind::Information, std::string(mapping_file::kEcuNewerOnSave),
                BoxButtons::CancelIgnore) != BoxAnswer::Ignore) {
        Changed();
        return;
    }
    if (!rkx::SaveMappingFile(path, settings_, screen_.versionInfo)) {
        ShowBox(BoxKind::Plain, std::string(mapping_file::kErrorSavingData));
    } else if (!CheckMappingFileReadBack(path)) {
        ShowBox(BoxKind::Plain, std::string(mapping_file::kErrorBccData));
    }
    Changed();
}

}  // namespace rkx
