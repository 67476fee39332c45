// The password overlay: entry of the controller's password and the change dialogue. What
// is typed lives in the entry and, for the running dialogue, in the engine; it is never
// shown, logged or written.
#pragma once

#include <QGroupBox>

#include "connection/engine.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rkx {

class PasswordPanel final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 321;
    static constexpr int kHeight = 163;

    PasswordPanel(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

    QLabel& prompt() { return *prompt_; }
    QLineEdit& entry() { return *entry_; }
    QPushButton& okButton() { return *ok_; }
    QPushButton& cancelButton() { return *cancel_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Engine& engine_;
    QLabel* prompt_;
    QLineEdit* entry_;
    QPushButton* ok_;
    QPushButton* cancel_;
    int clearRequestsSeen_ = 0;
};

}  // namespace rkx
