// The port in use: where its name comes from at start, and the port selection overlay.
#include <filesystem>

#include "connection/engine.h"
#include "connection/messages.h"
#include "settings/small_files.h"

namespace rkx {

void Engine::LoadPortSetting() {
    const auto file = ReadComIni(std::filesystem::path(options_.appFolder) / com_ini::kFileName);
    const PortSetting setting = ResolvePortSetting(file, options_.arguments);
    link_.setPortName(setting.comPortName);
    if (setting.editText) {
        screen_.portDialog.editCommport = *setting.editText;
        screen_.functions.comport.caption = *setting.editText;
    }
    if (!options_.portOverride.empty()) {
        // A port given for this run only: used and shown, never written to com.ini.
        link_.setPortName(options_.portOverride);
        screen_.portDialog.editCommport = options_.portOverride;
        screen_.functions.comport.caption = options_.portOverride;
    }
    RefreshCommErrors();
}

void Engine::OpenPortDialog() {
    SetOptionsButtons(false);
    screen_.portDialog.visible = true;
    Changed();
}

void Engine::SearchPorts() {
    // The search probes one port after the other; whatever ran on the link (a connect
    // retrying, the poll) would interleave its requests with the probes.
    HaltLink();
    if (online()) SetOnline(false);
    portSearchIndex_ = 0;
    screen_.portDialog.searchingVisible = true;
    ArmLinkStep(LinkStep::ProbeNextPort);
    Changed();
}

void Engine::ShowManualPortList() {
    screen_.portDialog.manualSelectVisible = true;
    Changed();
}

void Engine::TakeManualPortChoice(const std::string& port) {
    screen_.portDialog.manualChoice = port;
    screen_.portDialog.editCommport = port;
    screen_.portDialog.manualSelectVisible = false;
    Changed();
}

void Engine::HideManualPortList() {
    screen_.portDialog.manualSelectVisible = false;
    Changed();
}

void Engine::SavePortChoice() {
    auto& dialog = screen_.portDialog;
    if (dialog.editCommport.empty()) {
        ShowBox(BoxKind::Warning, msg::kSavePortFirst);
        Changed();
        return;
    }
    if (WriteComIni(std::filesystem::path(options_.appFolder) / com_ini::kFileName,
                    dialog.editCommport)) {
        link_.setPortName(dialog.editCommport);
        link_.aimPortAtPortInUse();
        screen_.functions.comport.caption = dialog.editCommport;
    } else {
        ShowBox(BoxKind::Plain, msg::kComIniWriteError);
    }
    dialog.visible = false;
    SetOptionsButtons(true);
    Changed();
}

void Engine::CancelPortDialog() {
    screen_.portDialog.editCommport = screen_.functions.comport.caption;
    screen_.portDialog.visible = false;
    SetOptionsButtons(true);
    Changed();
}

}  // namespace rkx
