/*
 * Three custom-painted widgets for the pump-test panel. TestSlider keeps all of QSlider's
 * behaviour and only repaints it, taking the handle and groove rectangles from the style so that
 * the drawing matches where mouse presses land. PictureButton draws a bevelled box and one of two
 * pixmaps, chosen by a running flag that its owner sets through setRunning. ArcCounter draws a
 * ring filled in proportion to its value over a fixed maximum of 60, with the number in the
 * middle. Both setters repaint only when the value actually changes.
 */
#include "main_window/pump_test_controls.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "main_window/pump_test_pictures.h"

namespace rkx {

// ---- TestSlider -----------------------------------------------------------------------------

TestSlider::TestSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void TestSlider::paintEvent(QPaintEvent*) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style decides where the thumb sits, so that mouse presses land where it is drawn.
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // Sizes follow the widget's height on a 40-pixel design, so at a height of 40 the track is 6
    // pixels tall and scales with it.
    const double unit = height() / 40.0;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double trackHeight = 6 * unit;
    // The track runs from the handle's centre at the minimum to its centre at the maximum, which
    // is why it is inset by half a handle width at each end.
    const QRectF track(groove.left() + handle.width() / 2.0, handle.center().y() - trackHeight / 2,
                       groove.width() - handle.width(), trackHeight);
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    // The orange part ends at the thumb's centre, so it grows with the value from the track's left
    // end.
    QRectF filled = track;
    filled.setRight(handle.center().x());
    QLinearGradient orange(filled.topLeft(), filled.bottomLeft());
    orange.setColorAt(0, QColor(255, 170, 60));
    orange.setColorAt(1, QColor(230, 110, 0));
    p.setBrush(orange);
    p.drawRoundedRect(filled, trackHeight / 2, trackHeight / 2);

    // Ticks are drawn only for a positive interval; an interval of 0 would never advance the loop.
    if (tickInterval() > 0) {
        p.setPen(QPen(QColor(200, 200, 200), 1));
        for (int v = minimum(); v <= maximum(); v += tickInterval()) {
            // Each tick uses the same span as the track: for the range 0 to 100 with an interval
            // of 10 there are 11 ticks, and the value 50 lands at the span's centre. The
            // half-pixel offset keeps each 1-pixel line sharp under antialiasing.
            const int x = QStyle::sliderPositionFromValue(minimum(), maximum(), v,
                                                          groove.width() - handle.width()) +
                          groove.left() + handle.width() / 2;
            p.drawLine(QPointF(x + 0.5, handle.bottom() + 2), QPointF(x + 0.5, height() - 1));
        }
    }

    // The thumb sits one pixel inside the style's handle rectangle. It is darker on top while
    // dragged and has an orange outline while it has focus.
    const QRectF thumb = QRectF(handle).adjusted(1, 1, -1, -1);
    QLinearGradient metal(thumb.topLeft(), thumb.bottomLeft());
    metal.setColorAt(0, isSliderDown() ? QColor(190, 190, 190) : QColor(240, 240, 240));
    metal.setColorAt(1, QColor(150, 150, 150));
    p.setPen(QPen(hasFocus() ? QColor(224, 160, 48) : QColor(40, 40, 40), 1));
    p.setBrush(metal);
    p.drawRoundedRect(thumb, 3, 3);
}

// ---- PictureButton --------------------------------------------------------------------------

PictureButton::PictureButton(QPixmap idle, QPixmap running, QWidget* parent)
    : QAbstractButton(parent), idle_(std::move(idle)), runningPicture_(std::move(running)) {
    // Strong focus lets the button be reached by Tab and by clicking, which is when the orange
    // focus outline in paintEvent appears.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::setRunning(bool running) {
    // Returns without a repaint when nothing changed, so the owner can call this on every refresh.
    if (running == running_) return;
    running_ = running;
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Drawn sunken both while its test runs and while the mouse holds it down.
    const bool sunken = running_ || isDown();
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, sunken ? QColor(40, 40, 40) : QColor(110, 110, 110));
    fill.setColorAt(1, sunken ? QColor(70, 70, 70) : QColor(62, 62, 62));
    p.setPen(QPen(hasFocus() ? QColor(224, 160, 48) : QColor(20, 20, 20), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);
    // The bevel: light above and left when raised, the other way round when pressed.
    const QColor light(255, 255, 255, 70);
    const QColor dark(0, 0, 0, 110);
    p.setPen(QPen(sunken ? dark : light, 1));
    p.drawLine(box.topLeft() + QPointF(3, 1), box.topRight() + QPointF(-3, 1));
    p.setPen(QPen(sunken ? light : dark, 1));
    p.drawLine(box.bottomLeft() + QPointF(3, -1), box.bottomRight() + QPointF(-3, -1));

    // The picture takes 4/5 of the shorter side and is centred. A 50 by 50 button gives a 40-pixel
    // square at (5, 5), moved to (6, 6) when sunken.
    const int side = std::min(width(), height()) * 4 / 5;
    const int shift = sunken ? 1 : 0;
    const QRect picture((width() - side) / 2 + shift, (height() - side) / 2 + shift, side, side);
    p.drawPixmap(picture, running_ ? runningPicture_ : idle_);
}

// ---- ArcCounter -----------------------------------------------------------------------------

ArcCounter::ArcCounter(QWidget* parent) : QWidget(parent) {}

void ArcCounter::setValue(int value) {
    // Same early return as PictureButton::setRunning: an unchanged value causes no repaint.
    if (value == value_) return;
    value_ = value;
    update();
}

void ArcCounter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // The line width scales as 10 of 100 design pixels, so a 100-pixel counter draws a 10-pixel
    // ring. The ring is inset by half a line so the stroke stays inside the widget.
    const double line = kDesignLineWidth * side / kDesignSize;
    const QRectF ring((width() - side) / 2 + line / 2, (height() - side) / 2 + line / 2,
                      side - line, side - line);
    p.setPen(QPen(QColor(90, 90, 90), line, Qt::SolidLine, Qt::FlatCap));
    // Qt arc angles are in sixteenths of a degree; this is the full grey background circle.
    p.drawArc(ring, 0, 360 * 16);
    // The share is clamped to 0 to 1. A value of 30 of 60 gives 0.5, a half ring, while negative
    // values or values above 60 draw an empty or full ring; the number in the middle still shows
    // the raw value.
    const double share = std::clamp(static_cast<double>(value_) / maximum_, 0.0, 1.0);
    p.setPen(QPen(kRunningPicture, line, Qt::SolidLine, Qt::FlatCap));
    // From the top, clockwise.
    p.drawArc(ring, 90 * 16, -static_cast<int>(share * 360 * 16));

    QFont digits = font();
    digits.setBold(true);
    // The digits are 30 % of the shorter side, at least 8 pixels: a 100-pixel counter gets
    // 30-pixel digits.
    digits.setPixelSize(std::max(8, static_cast<int>(side * 0.3)));
    p.setFont(digits);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QString::number(value_));
}

}  // namespace rkx
