// What the operator sees, as plain values: texts, captions, visibility and looks named by
// meaning. The engine writes it; the Qt view draws it and sends the operator's input back
// to the engine as commands. Colours are the view's business: the model says "online" or
// "lamp red", the view picks the paint.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/controller_settings.h"
#include "settings/live_data.h"
#include "settings/settings_diff.h"

namespace rkx {

enum class LampLook { Inactive = 0, Off = 1, Green = 2, Red = 3 };
enum class ValueLook { Live = 10, Stale = 11 };

enum class Lamp { EnablePin, FuelPump, Diagnostic };
inline constexpr int kLampCount = 3;

struct Control {
    bool visible = true;
    bool enabled = true;
    std::string caption;
    bool operator==(const Control&) const = default;
};

struct DashboardModel {
    bool visible = true;
    // Mirrors the connection's online state, which starts online before any port is open.
    bool online = true;
    std::string caption;               // "Communication is offline" when offline
    bool elementsVisible = true;       // value panels, lamps and their labels
    bool offlineLabelVisible = false;  // "Press F10 for online"
    // The dashboard's value texts, one per row of kLiveSignals.
    std::array<std::string, kLiveSignalCount> values = [] {
        std::array<std::string, kLiveSignalCount> zeros;
        zeros.fill("0");
        return zeros;
    }();
    ValueLook valueLook = ValueLook::Stale;
    bool voltageEnabled = false;
    std::array<LampLook, kLampCount> lamps{LampLook::Inactive, LampLook::Inactive,
                                           LampLook::Inactive};
    bool operator==(const DashboardModel&) const = default;
};

struct FunctionColumnModel {
    Control f2{true, true, "F2"};
    Control f3{true, true, "F3"};
    Control f4{true, true, "F4"};
    Control f5{true, true, " F5"};
    Control f7{true, true, "F7"};
    Control comport{true, true, "com3"};  // caption: the port in use
    std::string commErrors = "Comm errors: 0";
    bool operator==(const FunctionColumnModel&) const = default;
};

struct UpDownMenuModel {
    bool visible = false;
    bool stayOfflineVisible = false;
    bool cancelVisible = true;
    bool operator==(const UpDownMenuModel&) const = default;
};

struct ProgressModel {
    bool visible = false;
    std::string caption = "Up-loading";  // design caption; start-up sets "Up_loading"
    int maximum = 66;
    int progress = 0;
    bool operator==(const ProgressModel&) const = default;
};

struct PowerNoticeModel {
    bool visible = false;
    std::string line1 = "Power to the System";
    std::string line2 = "was interruped !!!";
    bool seeManualVisible = true;
    bool operator==(const PowerNoticeModel&) const = default;
};

struct PortDialogModel {
    bool visible = false;
    std::string editCommport;  // the candidate port name
    bool searchingVisible = false;
    bool manualSelectVisible = false;
    std::string manualChoice = "COM1";
    bool operator==(const PortDialogModel&) const = default;
};

struct OptionsPanelModel {
    bool visible = false;
    std::string scalingCaption = "Change from  96 PPI to :";
    int newPpi = 96;
    bool pumpSettingsVisible = true;
    bool canSettingsVisible = false;
    bool scalingGroupVisible = false;
    Control scaling{true, true, "Scaling"};
    Control ok{true, true, "&Ok"};
    Control cancel{true, true, "&Cancel"};
    bool lostReactionEnabled = true;
    bool operator==(const OptionsPanelModel&) const = default;
};

// The Mode list of one CAN signal and the mode fields that depend on it.
struct ModeControlsModel {
    int listWidth = 97;
    bool dropDownVisible = false;  // hidden at design; a mouse press brings it back
    bool numberVisible = false;    // the "M=" number field
    bool modeFieldsEnabled = false;
    bool operator==(const ModeControlsModel&) const = default;
};

struct CanPanelModel {
    std::vector<std::string> presetNames;
    std::array<ModeControlsModel, 3> mode;  // RpmCan, InjCan, PumpCan
    bool operator==(const CanPanelModel&) const = default;
};

struct AccessPanelModel {
    bool visible = false;  // GroupBox_Settings
    bool sendEnabled = true;
    bool operator==(const AccessPanelModel&) const = default;
};

struct PasswordPanelModel {
    bool visible = false;
    std::string caption = "Password";
    std::string prompt = "Enter Password :";
    // Cleared and focused whenever the panel asks for input; the view mirrors it.
    int clearRequests = 0;
    bool operator==(const PasswordPanelModel&) const = default;
};

// After a flow test's 60 s: the volume the technician measured, then the flow. Shown beside
// the pump test, never in its way; the link goes on while it waits for an answer.
struct FlowResultModel {
    bool visible = false;
    bool asking = true;   // the entry with Ok and Skip; otherwise the result with Close
    std::string prompt;   // the test the answer belongs to
    std::string problem;  // why the last entry was refused
    std::string result;   // volume and flow, once answered
    std::string note;     // where the result went, or why it could not be written there
    // Cleared and focused whenever a new test asks; the view mirrors it.
    int clearRequests = 0;
    bool operator==(const FlowResultModel&) const = default;
};

struct PumpTestModel {
    bool visible = false;
    int slider = 0;
    bool continuousRunning = false;
    bool flowRunning = false;
    bool counterVisible = false;
    int counter = 0;
    FlowResultModel flowResult;
    bool operator==(const PumpTestModel&) const = default;
};

// The comparison of the editor with the controller's settings.
struct CompareModel {
    bool visible = false;
    std::string controllerVersion;
    std::string controllerSerial;
    std::vector<FieldDifference> differences;  // left: editor, right: controller
    bool operator==(const CompareModel&) const = default;
};

struct ScreenModel {
    DashboardModel dashboard;
    FunctionColumnModel functions;
    UpDownMenuModel upDownMenu;
    ProgressModel progress;
    PowerNoticeModel powerNotice;
    PortDialogModel portDialog;
    OptionsPanelModel options;
    CanPanelModel can;
    AccessPanelModel accessPanel;
    PasswordPanelModel passwordPanel;
    PumpTestModel pumpTest;
    CompareModel compare;
    AccessLevel access;       // the five access check boxes
    std::string versionInfo;  // the displayed version (StaticText_version_info)
    std::string serialNumber = "000000";
    std::string windowTitle = "Velmor Fuel pump controller";
    bool operator==(const ScreenModel&) const = default;
};

}  // namespace rkx
