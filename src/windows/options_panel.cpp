/*
 * Builds the options panel's labels and buttons and copies the screen model into them on each
 * refresh; clicks on OK and Cancel go straight to the engine.
 */
#include "windows/options_panel.h"

#include <QLabel>
#include <QPushButton>

#include "windows/colours.h"

namespace rkx {

namespace {

// Copies visibility, enabled state and caption together, so a button's text comes only from the
// model; the constructor leaves all three buttons without text.
void Apply(QPushButton& button, const Control& control) {
    button.setVisible(control.visible);
    button.setEnabled(control.enabled);
    button.setText(QString::fromStdString(control.caption));
}

}  // namespace

OptionsPanel::OptionsPanel(Engine& engine, QWidget* parent) : QFrame(parent), engine_(engine) {
    setObjectName(QStringLiteral("Panel_Options"));
    setFixedSize(kWidth, kHeight);
    setFrameShape(QFrame::Box);
    PaintBackground(*this, kWindowColour);

    auto* versionCaption = new QLabel(QStringLiteral("Version info:"), this);
    versionCaption->move(12, 12);
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("StaticText_version_info"));
    version_->setGeometry(110, 12, 160, 18);
    auto* serialCaption = new QLabel(QStringLiteral("Serial number:"), this);
    serialCaption->move(300, 12);
    serial_ = new QLabel(this);
    serial_->setObjectName(QStringLiteral("StaticText_Serial_number"));
    serial_->setGeometry(400, 12, 120, 18);

    scaling_ = new QPushButton(this);
    scaling_->setObjectName(QStringLiteral("Button_Scaling"));
    scaling_->setGeometry(12, kHeight - 40, 100, 28);
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("Button_ok_Options_menu"));
    // OK spans x 471 to 576 and Cancel spans 586 to 691, leaving 10 pixels to the right edge of
    // the 701-wide panel; all three buttons sit at y 471.
    ok_->setGeometry(kWidth - 230, kHeight - 40, 105, 28);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("Button_Cancel_Options_menu"));
    cancel_->setGeometry(kWidth - 115, kHeight - 40, 105, 28);

    connect(ok_, &QPushButton::clicked, this, [this] { engine_.Button_ok_Options_menuClick(); });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { engine_.Button_Cancel_Options_menuClick(); });
}

void OptionsPanel::refresh(const ScreenModel& screen) {
    setVisible(screen.options.visible);
    // The version and serial texts are replaced on every refresh, and an empty string blanks the
    // label.
    version_->setText(QString::fromStdString(screen.versionInfo));
    serial_->setText(QString::fromStdString(screen.serialNumber));
    Apply(*scaling_, screen.options.scaling);
    Apply(*ok_, screen.options.ok);
    Apply(*cancel_, screen.options.cancel);
}

}  // namespace rkx
