// The user access level overlay: the five access check boxes the controller keeps, the way
// to the password change, and the sending of a new level.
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

    // In the order of the access bits: 1, 2, 4, 8, 16.
    QCheckBox& box(int bit) { return *boxes_[static_cast<std::size_t>(bit)]; }
    QPushButton& changePasswordButton() { return *changePassword_; }
    QPushButton& sendButton() { return *send_; }
    QPushButton& cancelButton() { return *cancel_; }

  private:
    Engine& engine_;
    std::array<QCheckBox*, 5> boxes_{};
    QPushButton* changePassword_;
    QPushButton* send_;
    QPushButton* cancel_;
};

}  // namespace rkx
