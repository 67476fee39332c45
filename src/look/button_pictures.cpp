/*
 * Draws the function-button pictures with QPainter instead of loading image files.
 * DrawButtonPicture prepares a transparent square pixmap, scales the painter so the 24-unit grid
 * fills it, and hands the painter to one routine per picture. The arrow pictures share DrawArrow,
 * each with its own box and colours. Every routine draws in grid units, and later shapes cover
 * earlier ones.
 */
#include "look/button_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace rkx {

namespace {

// Every picture is drawn on a 24 x 24 grid and scaled to the size asked.
constexpr double kGrid = 24.0;

// The gradient centre sits up and left of the disc centre, so the highlight falls in that corner.
// The disc is inset by 1.5 so its 1-unit pen stays inside the grid, and the font's pixel size is
// in grid units, so it grows with the painter's scale.
void DrawHelp(QPainter& p) {
    QRadialGradient fill(QPointF(9, 8), 14);
    fill.setColorAt(0, QColor(120, 180, 255));
    fill.setColorAt(1, QColor(20, 80, 190));
    p.setPen(QPen(QColor(10, 40, 110), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 21, 21), Qt::AlignCenter, QStringLiteral("?"));
}

// Painted back to front: the back with its tab, then the sheet, then the front flap. The flap
// hides the sheet below y = 11, so only the strip above it shows.
void DrawOpenFolder(QPainter& p) {
    p.setPen(QPen(QColor(120, 80, 10), 1));
    QPainterPath back;
    back.moveTo(2, 6);
    back.lineTo(9, 6);
    back.lineTo(11, 8);
    back.lineTo(20, 8);
    back.lineTo(20, 20);
    back.lineTo(2, 20);
    back.closeSubpath();
    p.setBrush(QColor(214, 160, 40));
    p.drawPath(back);
    // A sheet of paper peeking out.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 4, 12, 10));
    QPainterPath flap;
    flap.moveTo(5, 11);
    flap.lineTo(23, 11);
    flap.lineTo(19, 20);
    flap.lineTo(2, 20);
    flap.closeSubpath();
    QLinearGradient gold(0, 11, 0, 20);
    gold.setColorAt(0, QColor(255, 216, 96));
    gold.setColorAt(1, QColor(236, 176, 40));
    p.setBrush(gold);
    p.drawPath(flap);
}

// The body's top-right corner is cut off. The shutter, its dark window and the label are filled
// without an outline, and the window must come after the shutter to lie on top of it.
void DrawFloppy(QPainter& p) {
    QPainterPath body;
    body.moveTo(2, 2);
    body.lineTo(19, 2);
    body.lineTo(22, 5);
    body.lineTo(22, 22);
    body.lineTo(2, 22);
    body.closeSubpath();
    p.setPen(QPen(QColor(10, 20, 60), 1));
    p.setBrush(QColor(40, 70, 160));
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(6, 2.5, 11, 7));
    p.setBrush(QColor(40, 70, 160));
    p.drawRect(QRectF(13, 3.5, 2.5, 5));
    p.setBrush(QColor(245, 245, 240));
    p.drawRect(QRectF(5, 13, 14, 8.5));
    p.setPen(QPen(QColor(150, 150, 170), 0.8));
    for (double y : {15.5, 17.5, 19.5}) p.drawLine(QPointF(7, y), QPointF(17, y));
}

// The rim is 16 chords of 22.5 degrees each, alternating between radius 11 (tooth) and 8 (gap).
// One chord ends at the angle where the next begins at the other radius, so each join becomes a
// radial flank; for i = 0 the chord runs from (23, 12) to about (22.2, 16.2). The added circle of
// radius 3.5, with the odd-even rule, leaves a hole in the middle.
void DrawGear(QPainter& p) {
    constexpr int kTeeth = 8;
    QPainterPath gear;
    const QPointF c(12, 12);
    for (int i = 0; i < kTeeth * 2; ++i) {
        const double a0 = i * std::numbers::pi / kTeeth;
        const double a1 = (i + 1) * std::numbers::pi / kTeeth;
        const double r = (i % 2 == 0) ? 11.0 : 8.0;
        const QPointF p0 = c + QPointF(r * std::cos(a0), r * std::sin(a0));
        const QPointF p1 = c + QPointF(r * std::cos(a1), r * std::sin(a1));
        if (i == 0) gear.moveTo(p0);
        gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    gear.addEllipse(c, 3.5, 3.5);
    gear.setFillRule(Qt::OddEvenFill);
    QLinearGradient steel(0, 0, 24, 24);
    steel.setColorAt(0, QColor(230, 230, 235));
    steel.setColorAt(1, QColor(120, 125, 135));
    p.setPen(QPen(QColor(50, 50, 60), 1));
    p.setBrush(steel);
    p.drawPath(gear);
}

// The glass gets a faint translucent fill, then the fuel is laid over it. The outline is stroked
// last so it stays visible over the fuel, and the spout uses that same light pen.
void DrawMeasuringCup(QPainter& p) {
    QPainterPath glass;
    glass.moveTo(4, 3);
    glass.lineTo(19, 3);
    glass.lineTo(18, 22);
    glass.lineTo(5, 22);
    glass.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 240, 255, 90));
    p.drawPath(glass);
    // The fuel up to the 3/4 mark.
    QPainterPath fuel;
    fuel.moveTo(4.6, 10);
    fuel.lineTo(18.4, 10);
    fuel.lineTo(18, 22);
    fuel.lineTo(5, 22);
    fuel.closeSubpath();
    QLinearGradient amber(0, 10, 0, 22);
    amber.setColorAt(0, QColor(255, 210, 60));
    amber.setColorAt(1, QColor(220, 140, 0));
    p.setBrush(amber);
    p.drawPath(fuel);
    p.setPen(QPen(QColor(230, 235, 245), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);
    // Spout and scale.
    p.drawLine(QPointF(19, 3), QPointF(21.5, 1.8));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    for (int i = 0; i < 4; ++i) {
        const double y = 6 + i * 4;
        p.drawLine(QPointF(5.5, y), QPointF(i % 2 == 0 ? 10.5 : 8.5, y));
    }
}

// Fills `box` with a block arrow. Pointing up, the head takes the top 45 % of the height and the
// shaft the middle 40 % of the width; pointing down mirrors this. For the box (4, 1, 16, 22), the
// up arrow's tip is at (12, 1), its head ends at y = 10.9 and its shaft spans x = 8.8 to 15.2.
void DrawArrow(QPainter& p, const QRectF& box, bool up, const QColor& light, const QColor& dark) {
    const double w = box.width();
    const double h = box.height();
    QPainterPath arrow;
    const double x = box.left();
    const double y = box.top();
    if (up) {
        arrow.moveTo(x + w / 2, y);
        arrow.lineTo(x + w, y + h * 0.45);
        arrow.lineTo(x + w * 0.7, y + h * 0.45);
        arrow.lineTo(x + w * 0.7, y + h);
        arrow.lineTo(x + w * 0.3, y + h);
        arrow.lineTo(x + w * 0.3, y + h * 0.45);
        arrow.lineTo(x, y + h * 0.45);
    } else {
        arrow.moveTo(x + w / 2, y + h);
        arrow.lineTo(x + w, y + h * 0.55);
        arrow.lineTo(x + w * 0.7, y + h * 0.55);
        arrow.lineTo(x + w * 0.7, y);
        arrow.lineTo(x + w * 0.3, y);
        arrow.lineTo(x + w * 0.3, y + h * 0.55);
        arrow.lineTo(x, y + h * 0.55);
    }
    arrow.closeSubpath();
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    p.setPen(QPen(dark.darker(160), 1));
    p.setBrush(fill);
    p.drawPath(arrow);
}

// The cable is drawn first, so the shell lies over its top end. The lower row of four pins is
// shifted by half the 3.5 spacing, which puts them between the five upper pins.
void DrawPort(QPainter& p) {
    // A nine-pin D connector seen from the front, with its cable going down.
    p.setPen(QPen(QColor(30, 30, 40), 1));
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(QRectF(10, 14, 4, 9));
    QPainterPath shell;
    shell.moveTo(1.5, 3);
    shell.lineTo(22.5, 3);
    shell.lineTo(19.5, 14);
    shell.lineTo(4.5, 14);
    shell.closeSubpath();
    QLinearGradient metal(0, 3, 0, 14);
    metal.setColorAt(0, QColor(235, 235, 240));
    metal.setColorAt(1, QColor(140, 145, 155));
    p.setBrush(metal);
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 40));
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(5 + i * 3.5, 6.5), 1.1, 1.1);
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(6.75 + i * 3.5, 10.5), 1.1, 1.1);
}

}  // namespace

// With size 48 the scale is 2, so the grid point (12, 12) lands on pixel (24, 24). A picture value
// that matches no case leaves the pixmap fully transparent.
QPixmap DrawButtonPicture(ButtonPicture picture, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);
    switch (picture) {
        case ButtonPicture::Help:
            DrawHelp(p);
            break;
        case ButtonPicture::OpenFolder:
            DrawOpenFolder(p);
            break;
        case ButtonPicture::Floppy:
            DrawFloppy(p);
            break;
        case ButtonPicture::Gear:
            DrawGear(p);
            break;
        case ButtonPicture::MeasuringCup:
            DrawMeasuringCup(p);
            break;
        case ButtonPicture::UpDownArrows:
            DrawArrow(p, QRectF(1, 1, 10, 22), true, QColor(140, 240, 140), QColor(20, 140, 20));
            DrawArrow(p, QRectF(13, 1, 10, 22), false, QColor(255, 150, 140), QColor(190, 30, 20));
            break;
        case ButtonPicture::Port:
            DrawPort(p);
            break;
        case ButtonPicture::UpArrow:
            DrawArrow(p, QRectF(4, 1, 16, 22), true, QColor(140, 240, 140), QColor(20, 140, 20));
            break;
        case ButtonPicture::DownArrow:
            DrawArrow(p, QRectF(4, 1, 16, 22), false, QColor(255, 150, 140), QColor(190, 30, 20));
            break;
    }
    return pixmap;
}

}  // namespace rkx
