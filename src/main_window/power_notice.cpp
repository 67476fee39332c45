/*
 * Builds the power-interruption notice as a fixed-size framed panel with three centred white text
 * lines and two buttons, and keeps it in step with the screen model. The constructor places every
 * child at fixed pixel positions and wires Upload and Download straight to the engine's transfers.
 * refresh then takes the panel's visibility, the two headline texts and the "(see manual)" line's
 * visibility from screen.powerNotice. The headline labels start empty, so nothing readable shows
 * until refresh has run once.
 */
#include "main_window/power_notice.h"

#include <QLabel>
#include <QPushButton>

#include "look/button_pictures.h"
#include "look/colours.h"

namespace rkx {

namespace {

// Each label is parented to `parent`, so Qt deletes it with the panel. The font size is set in
// pixels to match the fixed pixel geometry the panel is laid out in.
QLabel* NoticeLabel(const QString& text, int pixels, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

}  // namespace

PowerNotice::PowerNotice(Engine& engine, QWidget* parent) : QFrame(parent), engine_(engine) {
    // The style sheet below selects the panel by this object name, so renaming one without the
    // other loses the background colour and the rounded border.
    setObjectName(QStringLiteral("Panel_power_to_system_was_interrupted"));
    setFixedSize(kWidth, kHeight);
    setFrameShape(QFrame::Box);
    // Inside the window's style sheet a palette colour would be overridden; say it here.
    setStyleSheet(QStringLiteral("#Panel_power_to_system_was_interrupted { background-color: %1; "
                                 "border: 2px solid #ffffff; border-radius: 6px; }")
                      .arg(FromDesignColour(kPowerNoticeColour).name()));

    // Both headline lines are created empty; only refresh gives them text, from the model.
    line1_ = NoticeLabel(QString(), 18, true, this);
    line1_->setObjectName(QStringLiteral("Label_power_to_the_system"));
    line1_->setGeometry(0, 14, kWidth, 26);
    line2_ = NoticeLabel(QString(), 18, true, this);
    line2_->setObjectName(QStringLiteral("Label_was_interruped"));
    line2_->setGeometry(0, 40, kWidth, 26);
    seeManual_ = NoticeLabel(QStringLiteral("(see manual)"), 13, false, this);
    seeManual_->setObjectName(QStringLiteral("Label_see_manual"));
    seeManual_->setGeometry(0, 68, kWidth, 20);

    // The two row captions override NoticeLabel's centring so that they line up on the left beside
    // their buttons.
    auto* uploadLabel = NoticeLabel(QStringLiteral("Up-load :"), 14, true, this);
    uploadLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    uploadLabel->setGeometry(22, 106, 100, 36);
    upload_ = new QPushButton(this);
    upload_->setObjectName(QStringLiteral("sBitBtn_Upload2"));
    upload_->setIcon(QIcon(DrawButtonPicture(ButtonPicture::UpArrow, 48)));
    upload_->setIconSize(QSize(24, 24));
    upload_->setToolTip(QStringLiteral("System \u2192 PC"));
    upload_->setGeometry(140, 104, 100, 38);

    auto* downloadLabel = NoticeLabel(QStringLiteral("Down-load :"), 14, true, this);
    downloadLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    downloadLabel->setGeometry(22, 156, 110, 36);
    download_ = new QPushButton(this);
    download_->setObjectName(QStringLiteral("sBitBtn_Download2"));
    download_->setIcon(QIcon(DrawButtonPicture(ButtonPicture::DownArrow, 48)));
    download_->setIconSize(QSize(24, 24));
    download_->setToolTip(QStringLiteral("PC \u2192 System"));
    download_->setGeometry(140, 154, 100, 38);

    // The clicks keep no state here: they go straight to the engine, and whatever the notice shows
    // afterwards comes from the next refresh.
    connect(upload_, &QPushButton::clicked, this, [this] { engine_.transfers().Upload(); });
    connect(download_, &QPushButton::clicked, this, [this] { engine_.transfers().Download(); });
}

void PowerNotice::refresh(const ScreenModel& screen) {
    const PowerNoticeModel& model = screen.powerNotice;
    // The texts are written even while the panel is hidden, so it already shows the current ones
    // when the model makes it visible again.
    setVisible(model.visible);
    line1_->setText(QString::fromStdString(model.line1));
    line2_->setText(QString::fromStdString(model.line2));
    seeManual_->setVisible(model.seeManualVisible);
}

}  // namespace rkx
