/*
 * Shows the password prompt and a masked entry whose user edits go to the engine in upper case;
 * refresh clears the entry whenever the model asks for it.
 */
#include "windows/password_panel.h"

#include <QLabel>
#include <QLineEdit>

namespace rkx {

PasswordPanel::PasswordPanel(Engine& engine, QWidget* parent) : QGroupBox(parent), engine_(engine) {
    setObjectName(QStringLiteral("GroupBox_Change_password"));
    setFixedSize(kWidth, kHeight);
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("Label_custompassword_txt"));
    prompt_->setGeometry(16, 30, 280, 18);
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("MaskEdit_Password"));
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setGeometry(16, 54, 200, 24);
    // textEdited fires only for the user's typing, so the clear in refresh sends nothing to the
    // engine.
    connect(entry_, &QLineEdit::textEdited, this, [this](const QString& text) {
        engine_.MaskEdit_PasswordChange(text.toUpper().toStdString());
    });
}

void PasswordPanel::refresh(const ScreenModel& screen) {
    const PasswordPanelModel& model = screen.passwordPanel;
    setVisible(model.visible);
    setTitle(QString::fromStdString(model.caption));
    prompt_->setText(QString::fromStdString(model.prompt));
    // A change in the counter, not its value, requests a clear: a first refresh with 0 clears
    // nothing, and each new count clears once.
    if (model.clearRequests != clearRequestsSeen_) {
        clearRequestsSeen_ = model.clearRequests;
        entry_->clear();
        if (model.visible) entry_->setFocus();
    }
}

}  // namespace rkx
