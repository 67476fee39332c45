// The options panel overlay (F4): version and serial number, the pump-settings editor and
// the Scaling, OK and Cancel buttons whose presence follows the access level.
#pragma once

#include <QFrame>

#include "connection/engine.h"

class QLabel;
class QPushButton;

namespace rkx {

class OptionsPanel final : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kWidth = 701;
    static constexpr int kHeight = 511;

    OptionsPanel(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

  private:
    Engine& engine_;
    QLabel* version_;
    QLabel* serial_;
    QPushButton* scaling_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace rkx
