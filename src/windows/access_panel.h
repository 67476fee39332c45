// The user access level overlay: the five access check boxes the controller keeps.
#pragma once

#include <QGroupBox>
#include <array>

#include "connection/engine.h"

class QCheckBox;
class QPushButton;

namespace rkx {

class AccessPanel final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 337;
    static constexpr int kHeight = 201;

    AccessPanel(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

  private:
    Engine& engine_;
    std::array<QCheckBox*, 5> boxes_{};
    QPushButton* send_;
};

}  // namespace rkx
