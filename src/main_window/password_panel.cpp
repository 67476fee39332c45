/*
 * Builds the password overlay and redraws it from the screen model. Typed text is upper-cased in
 * place and sent to the engine on each edit. OK, Cancel and Enter only send commands. refresh sets
 * visibility and texts, and empties the entry when the panel is closed or when a new clear-request
 * count arrives.
 */
#include "main_window/password_panel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "link/protocol.h"

namespace rkx {

namespace {

// Every character of the entry shows as "*". A style sheet could say so too, but the
// window's own style sheet keeps it from reaching the entry.
class AsteriskStyle final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

}  // namespace

PasswordPanel::PasswordPanel(Engine& engine, QWidget* parent) : QGroupBox(parent), engine_(engine) {
    setObjectName(QStringLiteral("GroupBox_Change_password"));
    setFixedSize(kWidth, kHeight);

    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("Label_custompassword_txt"));
    prompt_->setGeometry(24, 34, 273, 22);

    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("MaskEdit_Password"));
    auto* style = new AsteriskStyle;
    // The entry is made the style's parent so the style is deleted with it; setStyle does not take
    // ownership.
    style->setParent(entry_);
    entry_->setStyle(style);
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setMaxLength(static_cast<int>(kPasswordLength));
    // The controller keeps ten bytes: one printable ASCII character each.
    entry_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), entry_));
    entry_->setGeometry(24, 62, 200, 26);
    entry_->installEventFilter(this);
    // Upper-cases after each edit and puts the cursor back where it was, so typing in the middle
    // does not jump to the end. setText emits no textEdited, so this runs once per edit.
    connect(entry_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = entry_->cursorPosition();
            entry_->setText(upper);
            entry_->setCursorPosition(cursor);
        }
        // The engine always gets the upper-cased text.
        engine_.access().SetPasswordEntry(entry_->text().toStdString());
    });

    ok_ = new QPushButton(QStringLiteral("&Ok"), this);
    ok_->setObjectName(QStringLiteral("Button_Change_password_OK"));
    ok_->setGeometry(kWidth - 206, kHeight - 44, 90, 28);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Button_Change_password_Cancel"));
    cancel_->setGeometry(kWidth - 106, kHeight - 44, 90, 28);
    connect(ok_, &QPushButton::clicked, this, [this] { engine_.access().SubmitPassword(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { engine_.access().CloseAccessPanels(); });
}

bool PasswordPanel::eventFilter(QObject* watched, QEvent* event) {
    // Return and Enter in the entry are consumed here and not passed on; the engine decides what
    // Enter does.
    if (watched == entry_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            engine_.access().PasswordEnterPressed();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void PasswordPanel::refresh(const ScreenModel& screen) {
    const PasswordPanelModel& model = screen.passwordPanel;
    setVisible(model.visible);
    setTitle(QString::fromStdString(model.caption));
    prompt_->setText(QString::fromStdString(model.prompt));
    // A closed panel keeps nothing of what was typed.
    if (!model.visible && !entry_->text().isEmpty()) entry_->clear();
    // The count is compared for change, not order: any new value clears the entry once and gives
    // it focus if the panel is shown.
    if (model.clearRequests != clearRequestsSeen_) {
        clearRequestsSeen_ = model.clearRequests;
        entry_->clear();
        if (model.visible) entry_->setFocus();
    }
}

}  // namespace rkx
