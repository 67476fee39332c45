// The options panel overlay (F4): version and serial number, the pump-settings editor, the
// CAN settings and scaling sub-panels, the way to the user access level, and the OK and
// Cancel buttons whose presence follows the access level.
#pragma once

#include <QFrame>
#include <vector>

#include "connection/engine.h"
#include "main_window/field_editors.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace rkx {

class CanSettingsPanel;
class DisplayScale;
class ScalingGroup;

class OptionsPanel final : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kWidth = 701;
    static constexpr int kHeight = 511;

    OptionsPanel(Engine& engine, DisplayScale& scale, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

    // The buttons that Enter and Escape stand for in the state shown; nullptr when none.
    QPushButton* enterTarget() const;
    QPushButton* escapeTarget() const;

    QGroupBox& pumpSettings() { return *pumpSettings_; }
    CanSettingsPanel& canSettings() { return *can_; }
    ScalingGroup& scalingGroup() { return *scaling_; }
    QComboBox& loadInput() { return *loadInput_; }
    QAbstractButton& inputModeIndicator() { return *indicator_; }
    QPushButton& canSettingsButton() { return *canButton_; }
    QPushButton& scalingButton() { return *scalingButton_; }
    QPushButton& accessButton() { return *access_; }
    QPushButton& okButton() { return *ok_; }
    QPushButton& cancelButton() { return *cancel_; }

  signals:
    // The "?" beside the load input: show or hide the input-mode information.
    void inputModeInfoToggled();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Editor {
        QWidget* widget;
        FieldSlot slot;
    };

    void buildPumpSettings();

    Engine& engine_;
    QLabel* version_;
    QLabel* serial_;
    QGroupBox* pumpSettings_ = nullptr;
    QComboBox* loadInput_ = nullptr;
    QSpinBox* lostReaction_ = nullptr;
    QLabel* lostReactionUnit_ = nullptr;
    QAbstractButton* indicator_ = nullptr;
    QPushButton* canButton_ = nullptr;
    std::vector<Editor> editors_;
    CanSettingsPanel* can_;
    ScalingGroup* scaling_;
    QPushButton* scalingButton_;
    QPushButton* access_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool shown_ = false;
    bool canShown_ = false;
};

}  // namespace rkx
