// The scaling group of the options panel: choose a pixel density, see every window rescaled
// at once, then keep it (sc.ini, in full force after a restart) or return to the saved one.
#pragma once

#include <QGroupBox>

#include "connection/engine.h"

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;

namespace rkx {

class DisplayScale;

class ScalingGroup final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 699;
    static constexpr int kHeight = 147;

    ScalingGroup(Engine& engine, DisplayScale& scale, QWidget* parent = nullptr);

    void refresh(const OptionsPanelModel& model);

    // "Scaling" of the options panel.
    void open();

    // The buttons that Enter and Escape stand for in the state shown; nullptr when none.
    QPushButton* enterTarget() const;
    QPushButton* escapeTarget() const;

    QSpinBox& field() { return *field_; }
    QFrame& progressPanel() { return *progress_; }

  private:
    void change();
    void save();
    void cancelChange();
    void showDecision(bool shown);
    void showField(const OptionsPanelModel& model);

    Engine& engine_;
    DisplayScale& scale_;
    QLabel* caption_;
    QSpinBox* field_;
    QPushButton* change_;
    QPushButton* cancel_;
    QFrame* progress_;
    QLabel* note_;
    QLabel* restart_;
    QPushButton* save_;
    QPushButton* cancelScaling_;
    bool wasVisible_ = false;
};

}  // namespace rkx
