/*
 * Builds the access level overlay: one check box per kAccessBoxes entry, stacked 24 pixels apart,
 * plus the password, send and cancel buttons. Every control only passes the operator's action on
 * to engine_.access(). refresh then copies the screen model back into the boxes, the panel's
 * visibility and the send button's enabled state.
 */
#include "main_window/access_panel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "main_window/field_editors.h"
#include "settings/field_ranges.h"

namespace rkx {

namespace {

// With the 201-pixel panel height the buttons sit at y 161, below the fifth box, which starts at
// 28 + 4 × 24 = 124.
constexpr int kButtonTop = AccessPanel::kHeight - 40;

}  // namespace

AccessPanel::AccessPanel(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("User Access level settings"), parent), engine_(engine) {
    setObjectName(QStringLiteral("GroupBox_Settings"));
    setFixedSize(kWidth, kHeight);
    for (std::size_t i = 0; i < kAccessBoxes.size(); ++i) {
        const AccessBoxInfo& info = kAccessBoxes[i];
        auto* box = new QCheckBox(ViewText(info.caption), this);
        box->setObjectName(ViewText(info.control));
        box->setGeometry(20, 28 + static_cast<int>(i) * 24, 300, 22);
        // clicked fires only on the operator's action, not on setChecked, so refresh never echoes
        // a value back into the engine. The captured member pointer names which access flag to
        // set.
        connect(box, &QCheckBox::clicked, this, [this, member = info.member](bool checked) {
            engine_.access().SetAccessBox(member, checked);
        });
        boxes_[i] = box;
    }

    changePassword_ = new QPushButton(QStringLiteral("Change &Password"), this);
    changePassword_->setObjectName(QStringLiteral("Button_Change_password"));
    changePassword_->setStyleSheet(QStringLiteral("QPushButton { color: #5c9dff; }"));
    changePassword_->setGeometry(10, kButtonTop, 134, 28);
    send_ = new QPushButton(QStringLiteral("&Send to ECU"), this);
    send_->setObjectName(QStringLiteral("Button_Send_to_ECU"));
    send_->setGeometry(152, kButtonTop, 100, 28);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Button_user_access_lever_settings"));
    cancel_->setGeometry(260, kButtonTop, 67, 28);

    connect(changePassword_, &QPushButton::clicked, this,
            [this] { engine_.access().StartPasswordChange(); });
    connect(send_, &QPushButton::clicked, this, [this] { engine_.access().SendAccessLevel(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { engine_.access().CloseAccessPanels(); });
}

void AccessPanel::refresh(const ScreenModel& screen) {
    setVisible(screen.accessPanel.visible);
    for (std::size_t i = 0; i < kAccessBoxes.size(); ++i) {
        const bool checked = screen.access.*kAccessBoxes[i].member;
        // Unchanged boxes are skipped, and the blocker keeps toggled handlers quiet while the
        // model's value is written.
        if (boxes_[i]->isChecked() == checked) continue;
        const QSignalBlocker block(boxes_[i]);
        boxes_[i]->setChecked(checked);
    }
    send_->setEnabled(screen.accessPanel.sendEnabled);
}

}  // namespace rkx
