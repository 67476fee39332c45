#include "connection/engine.h"

#include <filesystem>
#include <fstream>

#include "connection/messages.h"

namespace rkx {

Engine::Engine(SerialPort& port, TimerService& timers, Dialogs& dialogs, StartupOptions options)
    : link_(port, timers), timers_(timers), dialogs_(dialogs), options_(std::move(options)) {
    link_.setListener(&keeper_);
    if (!options_.localTime) options_.localTime = SystemLocalTime;
    testResults_.onPumpTestRecorded = [this] { Emit(EngineEvent::PumpTestDone); };
    testResults_.onFlowTestRecorded = [this] { Emit(EngineEvent::FlowTestDone); };
    testResults_.onChanged = [this] { Changed(); };
    // Everything starts quiet: no timer runs before the window is shown.
    for (int i = 0; i < kTimerCount; ++i) timers_.setEnabled(static_cast<TimerId>(i), false);
}

void Engine::Start() {
    ports_.LoadPortSetting(options_.arguments, options_.portOverride, options_.portNaming);
    SetEditorVersion(SoftwareVersion());
    live_.SetValuesLive(false);
    settings_.Load_input = 0;
    settings_.Pump_activate_input = 0;
    settings_.Prime_puls = 0;
    SetFunctionButtons(false);
    gauge_.Start("Up_loading");
    linkSteps_.SetNext(LinkStep::IdentifyInterface);
    screen_.windowTitle = "Velmor Fuel pump controller R-KX " + std::string(kProgramVersion);
    // Before the link step is armed: a modal box about the table runs the window's message
    // loop, and a connection started behind it would send while the operator reads it.
    if (options_.readPresetTable) optionsControl_.FillPresetList();
    timers_.setEnabled(TimerId::LinkStep, options_.autoConnect);
    Changed();
}

// A download cut short by closing the tool ends as one the link lost: the controller holds
// part of the new settings, and whoever keeps records must hear of it.
void Engine::Shutdown() {
    keeper_.HaltLink();
    Changed();
}

void Engine::OnBytesReceived(std::size_t count) {
    if (link_.onBytesReceived(count)) Changed();
}

void Engine::OnTimer(TimerId id) {
    switch (id) {
        case TimerId::LivePoll:
            PollTick();
            break;
        case TimerId::ReplyTimeout:
            link_.countError();
            break;
        case TimerId::WritePacing:
            transfer_.OnPacingTick();
            break;
        case TimerId::LinkStep:
            linkSteps_.OnTick();
            break;
        case TimerId::ConnectRetry:
            control_.RetryFirstConnect();
            break;
        case TimerId::FlowTestEnd:
            pumpTest_.EndFlow();
            break;
        case TimerId::FlowCounter:
            pumpTest_.AdvanceFlowCounter();
            break;
    }
    Changed();
}

BoxAnswer Engine::ShowBox(BoxKind kind, const Message& message, BoxButtons buttons) {
    // The view must show the state that led to the box before it blocks in it.
    Changed();
    return dialogs_.showBox(kind, message, buttons);
}

void Engine::SetEditorVersion(const std::string& version) {
    identity_.version = screen_.versionInfo = version;
}

void Engine::SetSerialNumber(const std::string& serial) {
    identity_.serial = screen_.serialNumber = serial;
}

void Engine::ArmLinkStep(LinkStep step) {
    linkSteps_.Arm(step);
}

void Engine::ProbeNextPort() {
    ports_.ProbeStep();
}

void Engine::Changed() {
    if (onScreenChanged) onScreenChanged();
}

void Engine::UseServiceRecords(const ServiceRecords& records) {
    records_ = records;
    Changed();
}

void Engine::Emit(EngineEvent event, const Outcome& outcome) {
    if (awaited_ == event) awaited_.reset();
    events_.notify(event, outcome);
}

void Engine::EndAwaited(const Outcome& outcome) {
    if (awaited_) Emit(*awaited_, outcome);
}

}  // namespace rkx
