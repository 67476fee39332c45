// The password overlay: entry of the controller's password and the change dialogue.
#pragma once

#include <QGroupBox>

#include "connection/engine.h"

class QLabel;
class QLineEdit;

namespace rkx {

class PasswordPanel final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 321;
    static constexpr int kHeight = 163;

    PasswordPanel(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

  private:
    Engine& engine_;
    QLabel* prompt_;
    QLineEdit* entry_;
    int clearRequestsSeen_ = 0;
};

}  // namespace rkx
