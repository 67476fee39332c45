// The settings in the editor: F2 and F3 (mapping files, with the version checks around
// them), an edit of one field, a whole record loaded.
#include "connection/engine.h"
#include "settings/mapping_file.h"
#include "settings/utf8_path.h"

namespace rkx {

Outcome Engine::OpenMappingFile(const std::string& path) {
    // The whole file is read and checked before anything changes, so a short or broken
    // file never leaves the editor half-loaded.
    const MappingFileLoad load = LoadMappingFile(PathFromUtf8(path));
    Outcome outcome;
    if (!load) {
        ShowBox(BoxKind::Plain, Message{MessageId::MappingFileUnreadable,
                                        std::string(mapping_file::kErrorReadingFile)});
        outcome = Outcome::Failed(MessageId::MappingFileUnreadable, load.detail);
    } else {
        SetEditorVersion(load.file.version);
        control_.CheckDisplayedVersion();
        const bool newer = IsDeviceNewer(identity_.version);
        if (!newer ||
            ShowBox(BoxKind::Information,
                    Message{MessageId::FileNewer, std::string(mapping_file::kFileNewerOnLoad)}) ==
                BoxAnswer::ClosedFromTitleBar) {
            load.file.ApplyRegions(settings_);
            mappingFile_ = MappingFileState{path, settings_};
        } else {
            outcome = Outcome::Refused(MessageId::FileNewer);
        }
    }
    // Whatever the outcome, the operator now decides whether to download or stay offline.
    keeper_.SetOnline(false);
    link_.clearReply();
    timers_.setEnabled(TimerId::LivePoll, false);
    link_.cancelTimeout();
    // A transfer still running would go on behind the menu that asks what to do next.
    transfer_.Stop();
    linkSteps_.Cancel();
    control_.OfferUpDownChoice();
    Changed();
    return outcome;
}

void Engine::SaveMappingFile(const std::string& path) {
    control_.CheckDisplayedVersion();
    if (IsDeviceNewer(identity_.version) &&
        ShowBox(BoxKind::Information,
                Message{MessageId::ControllerNewer, std::string(mapping_file::kEcuNewerOnSave)},
                BoxButtons::CancelIgnore) != BoxAnswer::Ignore) {
        Changed();
        return;
    }
    if (!rkx::SaveMappingFile(PathFromUtf8(path), settings_, identity_.version)) {
        ShowBox(BoxKind::Plain, Message{MessageId::MappingFileNotSaved,
                                        std::string(mapping_file::kErrorSavingData)});
    } else if (!CheckMappingFileReadBack(PathFromUtf8(path))) {
        ShowBox(BoxKind::Plain, Message{MessageId::MappingFileCheckFailed,
                                        std::string(mapping_file::kErrorBccData)});
    } else {
        mappingFile_ = MappingFileState{path, settings_};
    }
    Changed();
}

void Engine::SetSetting(const SettingsField& field, int value) {
    field.in(settings_) = value;
}

void Engine::LoadIntoEditor(const ControllerSettings& settings, const std::string& version,
                            const std::string& serial) {
    settings_ = settings;
    SetEditorVersion(version);
    SetSerialNumber(serial);
}

}  // namespace rkx
