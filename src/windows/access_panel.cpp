/*
 * Builds the access level group box with its five check boxes and send button, then mirrors the
 * screen model onto them on each refresh.
 */
#include "windows/access_panel.h"

#include <QCheckBox>
#include <QPushButton>

namespace rkx {

AccessPanel::AccessPanel(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("User Access level settings"), parent), engine_(engine) {
    setObjectName(QStringLiteral("GroupBox_Settings"));
    setFixedSize(kWidth, kHeight);
    const char* captions[] = {"Motor + system diagnostics visible",
                              "Motor + system diagnostics resetable", "ECU settings Readonly",
                              "Display dashboard only", "No Access to ECU"};
    // The boxes stack 24 pixels apart from y 26, so the fifth sits at y 122 and ends at 142, clear
    // of the button at y 161 (kHeight 201 minus 40).
    for (int i = 0; i < 5; ++i) {
        boxes_[i] = new QCheckBox(QString::fromLatin1(captions[i]), this);
        boxes_[i]->setGeometry(16, 26 + i * 24, 300, 20);
    }
    boxes_[3]->setObjectName(QStringLiteral("CheckBox_Display_dashboard_only"));
    boxes_[4]->setObjectName(QStringLiteral("CheckBox_No_access_to_ECU"));
    send_ = new QPushButton(QStringLiteral("Send to ECU"), this);
    send_->setObjectName(QStringLiteral("Button_Send_to_ECU"));
    send_->setGeometry(16, kHeight - 40, 120, 28);
}

void AccessPanel::refresh(const ScreenModel& screen) {
    setVisible(screen.accessPanel.visible);
    const AccessLevel& a = screen.access;
    const bool states[] = {a.diagnostics_visible, a.diagnostics_resetable, a.readonly,
                           a.dashboard_only, a.no_access};
    // The box order must match the caption order in the constructor; each refresh sets all five
    // from the model, replacing any tick made since.
    for (int i = 0; i < 5; ++i) boxes_[i]->setChecked(states[i]);
    send_->setEnabled(screen.accessPanel.sendEnabled);
}

}  // namespace rkx
