// The connection's composition root: it owns the link, the screen model, the settings record
// and the parts, routes each reply and resend through the request table, keeps the online
// state and the one teardown of a lost link. Three kinds of event drive it: bytes received,
// timer ticks and operator commands. One thread; it never blocks and never waits.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "connection/access_control.h"
#include "connection/comparison.h"
#include "connection/dialogs.h"
#include "connection/engine_events.h"
#include "connection/gating.h"
#include "connection/handshake.h"
#include "connection/link_keeper.h"
#include "connection/link_steps.h"
#include "connection/live_poll.h"
#include "connection/messages.h"
#include "connection/options_control.h"
#include "connection/outcome.h"
#include "connection/port_selection.h"
#include "connection/pump_test.h"
#include "connection/request_table.h"
#include "connection/screen_model.h"
#include "connection/service_records.h"
#include "connection/steps.h"
#include "connection/test_results.h"
#include "connection/transfer_control.h"
#include "connection/transfer_sequence.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/serial_port.h"
#include "link/timer_service.h"
#include "settings/controller_settings.h"
#include "settings/live_data.h"
#include "settings/preset_table.h"
#include "settings/version.h"

namespace rkx {

// Command-line switches and files the engine needs at start.
struct StartupOptions {
    bool autoConnect = true;             // false with "-C"
    std::vector<std::string> arguments;  // command line without the program name
    std::string appFolder;               // with a trailing separator
    char decimalSeparator = '.';         // the locale's, for value texts
    std::string portOverride;            // a port given for this run only (demo, --port)
    bool readPresetTable = false;        // Start reads the CAN preset table (desktop program)
    LocalTimeSource localTime;           // stamps test records; the system's when empty
    // The port without com.ini and what "-1".."-9" name, and why a port fails in the
    // system's own words: the program fills both for the system it runs on.
    PortNaming portNaming;
    PortWording portWording = kLinuxPortWording;
};

// The settings in the editor: mapping files after their dialog was confirmed, edits, and the
// records kept of the controller connected.
class EditorCommands {
  public:
    // Done when the file is in the editor; refused when a newer file was declined.
    virtual Outcome OpenMappingFile(const std::string& path) = 0;
    virtual void SaveMappingFile(const std::string& path) = 0;
    // One field as an editor changed it, or a whole record of a known version and serial.
    virtual void SetSetting(const SettingsField& field, int value) = 0;
    virtual void LoadIntoEditor(const ControllerSettings& settings, const std::string& version,
                                const std::string& serial) = 0;
    // The test records of the controller now connected, as kept from earlier runs; the
    // report shows these until a test of this run replaces them.
    virtual void UseServiceRecords(const ServiceRecords& records) = 0;

  protected:
    ~EditorCommands() = default;
};

// What the serial port and the timers report, as the window's message loop delivers it.
class PortAndTimerEvents {
  public:
    virtual void OnBytesReceived(std::size_t count) = 0;
    virtual void OnLineBreak() = 0;
    virtual void OnLineError() = 0;
    // The cable was pulled: handled like a failed write, once.
    virtual void PortVanished() = 0;
    virtual void OnTimer(TimerId id) = 0;

  protected:
    ~PortAndTimerEvents() = default;
};

// Keys the main window forwards; the engine applies the key table.
enum class Key { F1, F2, F3, F4, F5, F6, F7, F8, F10, S, P, L, H, Other };

// Key-table actions that only the view can carry out (file dialogs, help, windows).
enum class ViewCommand {
    None,
    OpenHelp,
    OpenFile,
    SaveFile,
    ShowShortcuts,
    ShowTrend,
    ShowHistory
};

class Engine : private EditorCommands,
               private PortAndTimerEvents,
               private PumpTest::Host,
               private AccessControl::Host,
               private TransferControl::Host,
               private OptionsControl::Host,
               private PortSelection::Host,
               private LinkSteps::Host,
               private LinkKeeper::Host {
  public:
    Engine(SerialPort& port, TimerService& timers, Dialogs& dialogs, StartupOptions options);

    // What the operator sees, and the settings in the editor; both change only through the
    // commands below and the parts' own commands.
    const ScreenModel& screen() const { return screen_; }
    const ControllerSettings& settings() const { return settings_; }
    const Link& link() const { return link_; }
    const TransferSequence& transfer() const { return transfer_; }
    const Comparison& comparison() const { return compare_; }
    bool online() const { return keeper_.online(); }
    const ControllerIdentity& identity() const { return identity_; }
    // The mapping file last opened or saved; the editor holds changes not saved to it when
    // its settings differ from the file's.
    const MappingFileState& mappingFile() const { return mappingFile_; }
    bool EditorHoldsUnsavedChanges() const {
        return !mappingFile_.open() || settings_ != mappingFile_.inFile;
    }
    const ServiceRecords& records() const { return records_; }
    // Where the tool keeps its small files (com.ini and its neighbours).
    const std::string& dataFolder() const { return options_.appFolder; }

    // The parts the view drives, as their operator commands; each command ends by calling
    // onScreenChanged, so a caller never does.
    AccessCommands& access() { return access_; }
    OptionsCommands& options() { return optionsControl_; }
    PortCommands& ports() { return ports_; }
    PumpTestCommands& pumpTest() { return pumpTest_; }
    // The flow test's volume question and its result.
    FlowResultCommands& testResults() { return testResults_; }
    // The engine's own commands, by what they act on.
    TransferCommands& transfers() { return control_; }
    EditorCommands& editor() { return *this; }
    // Where the program (or a test) delivers the port's and the timers' events.
    PortAndTimerEvents& portAndTimers() { return *this; }

    // Called after every state change that the view should draw.
    std::function<void()> onScreenChanged;
    // The milestones and their outcomes, to every listener subscribed.
    EngineEventListeners& events() { return events_; }
    // Every good live-data reply, decoded, for the trend view and the data log.
    std::function<void(const LiveData&)> onLiveData;

    // Start and end of the main window.
    void Start();
    void Shutdown();

    // Operator commands of the main window that are neither a transfer nor an edit.
    ViewCommand HandleKey(Key key, bool alt);
    void ToggleOnlineFromDashboard();

    // Shows a box; every box of the tool goes through here.
    BoxAnswer ShowBox(BoxKind kind, const Message& message,
                      BoxButtons buttons = BoxButtons::Ok) override;

  private:
    // EditorCommands
    Outcome OpenMappingFile(const std::string& path) override;
    void SaveMappingFile(const std::string& path) override;
    void SetSetting(const SettingsField& field, int value) override;
    void LoadIntoEditor(const ControllerSettings& settings, const std::string& version,
                        const std::string& serial) override;
    void UseServiceRecords(const ServiceRecords& records) override;
    // PortAndTimerEvents
    void OnBytesReceived(std::size_t count) override;
    void OnLineBreak() override;
    void OnLineError() override;
    void PortVanished() override;
    void OnTimer(TimerId id) override;

    // Gating of the main window's commands by access level and online state.
    void SetFunctionButtons(bool enable) override;
    void KeepSettingsOffered() override { gating_.KeepSettingsOffered(); }
    void SetOptionsButtons(bool visible) override;
    void SetOptionsOkCaption() override;

    void ArmLinkStep(LinkStep step) override;
    void ProbeNextPort() override;
    // What the parts that own the requests report.
    void TestWriteNotSent() override;
    void TestWriteAcknowledged() override;
    void TestWriteResent() override;
    void PasswordChanged() override;
    void Locked() override;

    void ToggleOnline();
    void PollTick();
    void QueueTestWrite(int percent) override;
    // What the access dialogue and the options panel ask.
    void AccessGranted() override;
    void MakeRoomForAccessPanels() override;
    void CloseOptionsPanel() override;
    void SendSettings() override;

    void Changed() override;
    void SetEditorVersion(const std::string& version) override;
    void SetSerialNumber(const std::string& serial) override;
    void Emit(EngineEvent event, const Outcome& outcome = {}) override;
    // The command a program waits for now ends in its event with `outcome`.
    void Await(EngineEvent event) override { awaited_ = event; }
    void EndAwaited(const Outcome& outcome) override;

    Link link_;
    TimerService& timers_;
    Dialogs& dialogs_;
    StartupOptions options_;
    ScreenModel screen_;
    Gating gating_{screen_.access, screen_.functions, screen_.options};
    ProgressGauge gauge_{screen_.progress};
    ServiceRecords records_;
    TestResults testResults_{records_,           screen_.pumpTest.flowResult,
                             options_.appFolder, options_.decimalSeparator,
                             options_.localTime, [this] { return identity_.serial; }};
    ControllerSettings settings_;
    // The parts hold references to each other and to the keeper, which holds references to
    // them; none is used before the engine's constructor has run.
    LinkKeeper keeper_{*this,
                       link_,
                       timers_,
                       {transfer_,
                        linkSteps_,
                        live_,
                        pumpTest_,
                        ports_,
                        {&handshake_, &transfer_, &access_, &ports_, &live_, &linkSteps_}},
                       {screen_.dashboard, screen_.functions, gauge_}};
    PumpTest pumpTest_{*this, keeper_, timers_, screen_.pumpTest, testResults_};
    AccessControl access_{
        *this, keeper_, link_, screen_.access, screen_.accessPanel, screen_.passwordPanel};
    OptionsControl optionsControl_{*this,       keeper_,   screen_.options,
                                   screen_.can, settings_, options_.appFolder};
    LinkSteps linkSteps_{*this, keeper_, link_, timers_};
    LivePoll live_{keeper_,
                   link_,
                   timers_,
                   screen_.dashboard,
                   screen_.powerNotice,
                   options_.decimalSeparator,
                   onLiveData};
    TransferSequence transfer_{control_, keeper_, link_, timers_, settings_, gauge_};
    Handshake handshake_{control_, keeper_, link_, transfer_};
    PortSelection ports_{*this,
                         keeper_,
                         link_,
                         screen_.portDialog,
                         screen_.functions.comport.caption,
                         options_.appFolder,
                         options_.portWording};
    ControllerIdentity identity_;
    std::optional<EngineEvent> awaited_;
    Comparison compare_{screen_.compare};
    TransferControl control_{
        *this,
        {keeper_, link_, timers_, handshake_, transfer_, linkSteps_, live_, access_, compare_},
        {screen_.upDownMenu, gauge_, screen_.dashboard, screen_.access, screen_.can},
        settings_,
        identity_};
    MappingFileState mappingFile_;
    EngineEventListeners events_;
};

}  // namespace rkx
