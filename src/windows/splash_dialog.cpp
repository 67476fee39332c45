/*
 * Shows a frameless modal dialog with the product picture, a text label, the program's version and
 * an OK button. The constructor places every child at fixed coordinates and starts a single-shot
 * timer. OK and the timer's timeout both call accept, and the header routes reject to accept as
 * well. paintEvent fills the background and draws the picture on each repaint, and showEvent
 * centres the dialog on the primary screen as it appears.
 */
#include "windows/splash_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "look/colours.h"
#include "look/product_picture.h"
#include "settings/version.h"

namespace rkx {

namespace {

// Off by default; QT_LOGGING_RULES="rkx.*.debug=true" tells when the opening screen is up.
Q_LOGGING_CATEGORY(lcSplash, "rkx.splash", QtWarningMsg)

QLabel* WhiteLabel(const QString& text, int points, QWidget* parent) {
    // The colour is set through the palette's WindowText role, and the label is parented to
    // parent.
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

}  // namespace

SplashDialog::SplashDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("OKBottomDlg_openingsscherm"));
    setModal(true);
    setFixedSize(kWidth, kHeight);

    // label1_ starts empty, and setText and text() write and read it. It sits at y 196, below the
    // picture band that ends at y 190.
    label1_ = WhiteLabel(QString(), 10, this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(14, 196, 520, 20);

    auto* version = WhiteLabel(QStringLiteral("Version:"), 9, this);
    version->setGeometry(14, 220, 60, 18);
    // The version is read with its explicit size, so no terminating null is needed.
    versionLabel_ =
        WhiteLabel(QString::fromLatin1(kProgramVersion.data(), kProgramVersion.size()), 9, this);
    versionLabel_->setObjectName(QStringLiteral("Label_versie"));
    versionLabel_->setGeometry(76, 220, 80, 18);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("OKBtn"));
    // Centred horizontally: 937 / 2 - 37 = 431, so the 75-pixel button spans 431 to 506. Its
    // bottom at 238 leaves 12 pixels to the dialog's edge.
    okButton_->setGeometry(kWidth / 2 - 37, kHeight - 37, 75, 25);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    // The timer starts in the constructor, not on show, so the ten seconds count from
    // construction.
    timer_.setSingleShot(true);
    timer_.setInterval(kCloseAfterMs);
    connect(&timer_, &QTimer::timeout, this, &QDialog::accept);
    timer_.start();
}

void SplashDialog::setText(const QString& text) {
    label1_->setText(text);
}
QString SplashDialog::text() const {
    return label1_->text();
}
QString SplashDialog::versionText() const {
    return versionLabel_->text();
}

void SplashDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FromDesignColour(kSplashColour));
    PaintProductPicture(p, QRectF(0, 6, width(), 184), false);
}

void SplashDialog::showEvent(QShowEvent* event) {
    // With no primary screen, the dialog keeps whatever position the window system gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Moves the dialog so its centre meets the centre of the available area, which excludes
        // areas such as a taskbar.
        move(available.center() - rect().center());
    }
    QDialog::showEvent(event);
    qCDebug(lcSplash) << "opening screen shown";
}

}  // namespace rkx
