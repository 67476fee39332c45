/*
 * Draws the two test-button pictures into transparent square pixmaps of any requested size. Each
 * function scales the painter so that its shapes are laid out in 24-unit coordinates whatever the
 * size, then strokes and fills them in the single colour it is given. The pump's body is filled
 * with a faint version of that colour and the cup's fuel with a stronger one. Callers draw one
 * pixmap per colour.
 */
#include "main_window/pump_test_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace rkx {

namespace {

// Drawn on a 24 x 24 grid, like the function buttons' pictures.
constexpr double kGrid = 24.0;

// The scale maps the 24-unit grid onto the pixmap: at 96 pixels the factor is 4, so a 1.4-unit pen
// is 5.6 pixels wide.
void Begin(QPainter& p, int size) {
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);
}

}  // namespace

QPixmap DrawPumpPicture(const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so it is cleared to transparent first; around the
    // shapes the button's own background shows.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    Begin(p, size);
    QColor body = colour;
    // The body is filled with the colour at alpha 70 of 255, so the outline stands out against it.
    body.setAlpha(70);
    const QPen line(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // Outlet pipe bending to the right.
    QPainterPath outlet;
    outlet.moveTo(12, 5);
    outlet.lineTo(12, 2.5);
    outlet.quadTo(12, 1.5, 13, 1.5);
    outlet.lineTo(17, 1.5);
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(outlet);
    // Terminals.
    p.setPen(line);
    p.setBrush(colour);
    p.drawRect(QRectF(7.5, 3, 2, 2));
    p.drawRect(QRectF(14.5, 3, 2, 2));
    // Body with its bands.
    p.setBrush(body);
    p.drawRoundedRect(QRectF(6, 5, 12, 13), 2.5, 2.5);
    // Two bands across the body, at y 8.5 and y 14.5.
    for (double y : {8.5, 14.5}) p.drawLine(QPointF(6, y), QPointF(18, y));
    // Strainer sock under the inlet.
    p.drawLine(QPointF(12, 18), QPointF(12, 19.5));
    p.drawRoundedRect(QRectF(5, 19.5, 14, 3.5), 1.7, 1.7);
    // Four slits in the strainer, at x 7, 10, 13 and 16.
    for (double x : {8.0, 11.0, 14.0, 17.0}) p.drawLine(QPointF(x - 1, 20.2), QPointF(x - 1, 22.3));
    return pixmap;
}

QPixmap DrawCupPicture(const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    Begin(p, size);
    const QPen line(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    QPainterPath fuel;
    // The fuel is drawn first and without an outline, so the glass's outline lies on top of it.
    fuel.moveTo(5.6, 9);
    fuel.lineTo(18.4, 9);
    fuel.lineTo(17.6, 21.5);
    fuel.lineTo(6.4, 21.5);
    fuel.closeSubpath();
    QColor fill = colour;
    fill.setAlpha(110);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(fuel);

    QPainterPath glass;
    glass.moveTo(3.5, 2.5);
    glass.lineTo(5, 2.5);
    glass.lineTo(6.5, 21.5);
    glass.lineTo(17.5, 21.5);
    glass.lineTo(19, 3.5);
    glass.lineTo(21, 2);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);
    // Four scale marks at y 6, 10, 14 and 18, alternating long (to x 13) and short (to x 11).
    for (int i = 0; i < 4; ++i) {
        const double y = 6 + i * 4;
        p.drawLine(QPointF(9, y), QPointF(i % 2 == 0 ? 13 : 11, y));
    }
    return pixmap;
}

}  // namespace rkx
