// The options panel: the settings editor with its CAN sub-panel and the scaling group, and
// the CAN preset table that fills the three CAN signals. Cancel puts back every setting the
// panel found when it opened; confirming while online sends them to the controller.
#pragma once

#include <string>
#include <utility>

#include "connection/dialogs.h"
#include "connection/gating.h"
#include "connection/link_gate.h"
#include "connection/screen_change.h"
#include "connection/screen_model.h"
#include "settings/controller_settings.h"
#include "settings/preset_table.h"

namespace rkx {

// The options panel as the operator drives it, and the preset table it shows. Reading the
// table at start and the access panels' use of the panel are the engine's.
class OptionsCommands {
  public:
    virtual void Open() = 0;
    virtual void Confirm() = 0;
    virtual void Cancel() = 0;

    virtual void OpenCanSettings() = 0;
    virtual void CloseCanSettings() = 0;
    virtual void SelectLoadInput(int selectedIndex) = 0;

    virtual void OpenScaling(int currentPpi) = 0;
    virtual void CloseScaling() = 0;
    virtual void RevertScaling(int savedPpi) = 0;
    virtual bool SaveScaling(int ppi) = 0;

    virtual void SelectPreset(int selectedIndex) = 0;
    virtual void RefreshModeControls(int signal) = 0;
    // A press on a Mode list brings its drop-down button back; true when it was hidden.
    virtual bool ModeListPressed(int signal) = 0;
    virtual bool SetPresetCell(int column, int row, const std::string& text) = 0;
    virtual const PresetTable& presetTable() const = 0;

  protected:
    ~OptionsCommands() = default;
};

class OptionsControl : public OptionsCommands {
  public:
    // What the panel needs of the rest of the connection.
    // Its operator commands end by telling the host that the screen changed.
    class Host : public ScreenChangeSink,
                 public BoxSink,
                 public FunctionButtonsGate,
                 public OptionsButtonsGate {
      public:
        virtual ~Host() = default;
        virtual void SetOptionsOkCaption() = 0;
        // Writes the settings in the editor to the controller, word by word.
        virtual void SendSettings() = 0;
    };

    // `appFolder` holds the preset table and sc.ini, with a trailing separator.
    // Confirming sends only online; closing hands the link back to the poll.
    OptionsControl(Host& host, LinkGate& gate, OptionsPanelModel& panel, CanPanelModel& can,
                   ControllerSettings& settings, std::string appFolder)
        : host_(host),
          gate_(gate),
          panel_(panel),
          can_(can),
          settings_(settings),
          appFolder_(std::move(appFolder)) {}

    void Open() override;
    void Confirm() override;
    void Cancel() override;

    void OpenCanSettings() override;
    void CloseCanSettings() override;
    void SelectLoadInput(int selectedIndex) override;

    void OpenScaling(int currentPpi) override;
    void CloseScaling() override;
    void RevertScaling(int savedPpi) override;
    bool SaveScaling(int ppi) override;

    // The access panels open over the panel and close it when they are done; neither keeps
    // nor puts back the panel's edits. The access dialogue tells the view itself.
    void MakeRoomForAccessPanels();
    void CloseAfterAccessPanels();
    // The panel goes, its edits kept in the record: the dashboard's online switch.
    void Hide() { panel_.visible = false; }

    // Reads the preset table and applies its first row; a table that cannot be read is
    // reported and leaves the list empty.
    void FillPresetList();
    void SelectPreset(int selectedIndex) override;
    void RefreshModeControls(int signal) override;
    bool ModeListPressed(int signal) override;
    bool SetPresetCell(int column, int row, const std::string& text) override;
    void UsePresetTable(PresetTable table) { presets_ = std::move(table); }
    const PresetTable& presetTable() const override { return presets_; }

  private:
    void ShowScalingFrom(int ppi);
    void ApplyPresetRow(int selectedIndex);

    Host& host_;
    LinkGate& gate_;
    OptionsPanelModel& panel_;
    CanPanelModel& can_;
    ControllerSettings& settings_;
    const std::string appFolder_;
    // Every setting as the panel found it when it opened, for Cancel.
    SettingsSnapshot snapshot_{};
    PresetTable presets_;
};

}  // namespace rkx
