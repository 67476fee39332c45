// The CAN sub-panel of the options panel: the preset list and the three CAN input signals,
// each with its twelve fields, and the Mode lists whose choice decides which mode fields
// can be edited.
#pragma once

#include <QGroupBox>
#include <array>
#include <vector>

#include "connection/engine.h"
#include "main_window/field_editors.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace rkx {

class CanSettingsPanel final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 663;
    static constexpr int kHeight = 416;

    CanSettingsPanel(Engine& engine, QWidget* parent = nullptr);

    // Shows the record and the model; `reset` also gives up text typed into the preset list.
    void refresh(const ScreenModel& screen, bool reset);

    QComboBox& presetList() { return *presets_; }
    QComboBox& modeList(int signal) { return *signals_[static_cast<std::size_t>(signal)].mode; }
    QSpinBox& modeNumber(int signal) { return *signals_[static_cast<std::size_t>(signal)].number; }
    QPushButton& okButton() { return *ok_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Editor {
        QWidget* widget;
        FieldSlot slot;
        bool modeField;  // flag_Mode_Format, Mode_Startbit, Mode_Length
    };
    struct SignalControls {
        QComboBox* mode = nullptr;
        QSpinBox* number = nullptr;
        int width = 0;  // design pixels
        bool dropDownShown = true;
    };

    void buildSignal(int signal, QWidget* group);
    void showModeControls(int signal, const ModeControlsModel& model);
    void presetListLeft();

    Engine& engine_;
    QComboBox* presets_;
    QPushButton* ok_;
    std::array<SignalControls, 3> signals_{};
    std::vector<Editor> editors_;
    std::vector<std::string> presetNames_;
};

}  // namespace rkx
