/*
 * Paints a scalable picture of the controller wired to a fuel pump and a USB adapter, with an
 * optional caption. PaintProductPicture fits a fixed canvas into the requested area, then draws
 * the cables, the controller and the pump in that order. Each routine draws in canvas units, and
 * later parts cover the cable ends. The controller and the pump share DrawShadow.
 */
#include "look/product_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace rkx {

namespace {

// The drawing is laid out on this canvas and scaled into the area asked for.
constexpr double kCanvasWidth = 680.0;
// When the caption is drawn, 40 units are added below this height and the caption fills them.
constexpr double kCanvasHeight = 470.0;

// A radial gradient is round, so the painter is squashed vertically by height/width about the
// centre before a circle of radius width/2 is drawn. For (60, 215, 340, 50) that is radius 170
// squashed to a half-height of 25. save and restore stop the squash from reaching later drawing.
void DrawShadow(QPainter& p, const QRectF& ellipse) {
    QRadialGradient shade(ellipse.center(), ellipse.width() / 2);
    shade.setColorAt(0, QColor(0, 0, 0, 120));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    p.translate(ellipse.center());
    p.scale(1.0, ellipse.height() / ellipse.width());
    p.translate(-ellipse.center());
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(ellipse.center(), ellipse.width() / 2, ellipse.width() / 2);
    p.restore();
}

void DrawController(QPainter& p) {
    const QRectF body(70, 70, 300, 170);
    DrawShadow(p, QRectF(60, 215, 340, 50));

    // Cooling fins along the top edge.
    for (int i = 0; i < 13; ++i) {
        // The fins start 18 units in and repeat every 21.5, so the last ends at x = 356, inside
        // the body's right edge at 370. Each fin reaches 8 units below the body's top, and the
        // body, drawn afterwards, hides that part.
        const QRectF fin(body.left() + 18 + i * 21.5, body.top() - 22, 10, 30);
        QLinearGradient metal(fin.topLeft(), fin.topRight());
        metal.setColorAt(0, QColor(95, 95, 100));
        metal.setColorAt(0.5, QColor(150, 150, 158));
        metal.setColorAt(1, QColor(60, 60, 66));
        p.setPen(QPen(QColor(25, 25, 28), 1));
        p.setBrush(metal);
        p.drawRoundedRect(fin, 2, 2);
    }

    QLinearGradient anodised(body.topLeft(), body.bottomLeft());
    anodised.setColorAt(0, QColor(78, 78, 84));
    anodised.setColorAt(0.45, QColor(44, 44, 48));
    anodised.setColorAt(1, QColor(22, 22, 25));
    p.setPen(QPen(QColor(12, 12, 14), 2));
    p.setBrush(anodised);
    p.drawRoundedRect(body, 12, 12);

    // A lighter bevel on the upper edge.
    p.setPen(QPen(QColor(130, 130, 138), 1.5));
    p.drawLine(QPointF(body.left() + 12, body.top() + 3),
               QPointF(body.right() - 12, body.top() + 3));

    // Mounting lugs.
    p.setPen(QPen(QColor(20, 20, 22), 1));
    p.setBrush(QColor(70, 70, 76));
    // The lugs at x = 56 and 364 stick out past both sides of the body. The brush turns dark for
    // the hole and back to grey so the next lug is filled correctly.
    for (double x : {body.left() - 14, body.right() - 6}) {
        p.drawRoundedRect(QRectF(x, body.bottom() - 34, 20, 26), 5, 5);
        p.setBrush(QColor(15, 15, 15));
        p.drawEllipse(QPointF(x + 10, body.bottom() - 21), 4, 4);
        p.setBrush(QColor(70, 70, 76));
    }

    // Name plate.
    const QRectF plate(body.left() + 24, body.top() + 28, 196, 84);
    QLinearGradient brushed(plate.topLeft(), plate.bottomRight());
    brushed.setColorAt(0, QColor(226, 226, 230));
    brushed.setColorAt(1, QColor(168, 170, 176));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(brushed);
    p.drawRoundedRect(plate, 5, 5);
    // Each of the three lines gets its own horizontal band of the plate through adjusted: the
    // brand the top 44 units, the model 40 to 68, the description 64 to 82.
    QFont brand("DejaVu Sans");
    brand.setPixelSize(30);
    brand.setBold(true);
    brand.setItalic(true);
    p.setFont(brand);
    p.setPen(QColor(236, 112, 0));
    p.drawText(plate.adjusted(12, 4, 0, -40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Velmor"));
    QFont model("DejaVu Sans");
    model.setPixelSize(22);
    model.setBold(true);
    p.setFont(model);
    p.setPen(QColor(30, 30, 34));
    p.drawText(plate.adjusted(12, 40, 0, -16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("R-KX"));
    QFont small("DejaVu Sans");
    small.setPixelSize(10);
    p.setFont(small);
    p.drawText(plate.adjusted(12, 64, 0, -2), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Fuel pump controller"));

    // Status lights beside the plate.
    const QColor lights[] = {QColor(40, 230, 60), QColor(40, 230, 60), QColor(230, 40, 30)};
    for (int i = 0; i < 3; ++i) {
        const QPointF c(body.left() + 248, body.top() + 44 + i * 26);
        // The gradient radius of 9 exceeds the drawn radius of 7, so the darkest stop is never
        // reached.
        QRadialGradient glow(c, 9);
        glow.setColorAt(0, lights[i].lighter(170));
        glow.setColorAt(0.5, lights[i]);
        glow.setColorAt(1, lights[i].darker(300));
        p.setPen(QPen(QColor(10, 10, 10), 1));
        p.setBrush(glow);
        p.drawEllipse(c, 7, 7);
    }

    // Screws in the corners.
    p.setBrush(QColor(150, 150, 156));
    for (QPointF c :
         {QPointF(body.left() + 12, body.top() + 14), QPointF(body.right() - 12, body.top() + 14),
          QPointF(body.left() + 12, body.bottom() - 12),
          QPointF(body.right() - 12, body.bottom() - 12)}) {
        // The 1-unit near-black pen left by the light loop draws each screw's outline and slot.
        p.drawEllipse(c, 4, 4);
        p.drawLine(c - QPointF(2.5, 0), c + QPointF(2.5, 0));
    }

    // Harness connector on the right side.
    const QRectF plug(body.right() - 2, body.top() + 86, 34, 44);
    // The plug starts 2 units inside the body's edge, so the two meet without a gap. It also
    // covers the start of the harness at (400, 178), which DrawCable drew earlier.
    QLinearGradient plastic(plug.topLeft(), plug.bottomLeft());
    plastic.setColorAt(0, QColor(60, 60, 64));
    plastic.setColorAt(1, QColor(20, 20, 22));
    p.setPen(QPen(QColor(5, 5, 5), 1));
    p.setBrush(plastic);
    p.drawRoundedRect(plug, 4, 4);
    p.setBrush(QColor(236, 112, 0));
    p.drawRect(QRectF(plug.left() + 6, plug.top() - 5, 12, 5));
}

// Each cable is stroked twice: first a wide dark line, then a thin lighter one shifted up and left
// as a highlight. The harness ends under the pump's terminal block, and the USB line starts at the
// controller's left edge, so parts drawn later hide both ends.
void DrawCable(QPainter& p) {
    QPainterPath harness;
    harness.moveTo(400, 178);
    harness.cubicTo(470, 178, 430, 300, 452, 306);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(10, 10, 10), 11, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(harness);
    p.setPen(QPen(QColor(85, 85, 90), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(harness.translated(-2, -2));

    // The line to the PC's USB-serial cable.
    QPainterPath usb;
    usb.moveTo(70, 200);
    usb.cubicTo(20, 220, 40, 340, 110, 370);
    p.setPen(QPen(QColor(15, 15, 15), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(usb);
    p.setPen(QPen(QColor(90, 90, 95), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(usb.translated(-1.5, -1.5));
    const QRectF adapter(100, 356, 56, 28);
    QLinearGradient grey(adapter.topLeft(), adapter.bottomLeft());
    grey.setColorAt(0, QColor(220, 220, 225));
    grey.setColorAt(1, QColor(130, 130, 138));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(grey);
    p.drawRoundedRect(adapter, 6, 6);
    p.setBrush(QColor(180, 180, 186));
    p.drawRect(QRectF(adapter.right(), adapter.top() + 7, 20, 14));
    QFont tiny("DejaVu Sans");
    tiny.setPixelSize(9);
    tiny.setBold(true);
    p.setFont(tiny);
    p.setPen(QColor(40, 40, 40));
    p.drawText(adapter, Qt::AlignCenter, QStringLiteral("CAN"));
}

void DrawPump(QPainter& p) {
    const QRectF body(300, 318, 280, 84);
    DrawShadow(p, QRectF(280, 390, 340, 40));

    // Fuel hoses at both ends.
    p.setBrush(Qt::NoBrush);
    QPainterPath inlet;
    inlet.moveTo(body.left() - 38, body.center().y());
    inlet.cubicTo(body.left() - 90, body.center().y(), body.left() - 80, 450, body.left() - 140,
                  452);
    // The outlet reuses this wide pen; the highlights are shifted up on the inlet and left on the
    // outlet.
    p.setPen(QPen(QColor(20, 20, 22), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(inlet);
    QPainterPath outlet;
    outlet.moveTo(body.right() + 40, body.center().y());
    outlet.cubicTo(body.right() + 90, body.center().y(), body.right() + 60, 250, body.right() + 84,
                   210);
    p.drawPath(outlet);
    p.setPen(QPen(QColor(90, 90, 96), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(inlet.translated(0, -4));
    p.drawPath(outlet.translated(-4, 0));

    // Fittings.
    for (const QRectF& fitting : {QRectF(body.left() - 40, body.center().y() - 11, 44, 22),
                                  QRectF(body.right() - 4, body.center().y() - 11, 46, 22)}) {
        // The fittings come before the cylinder, which then covers the inner 4 units of each one.
        QLinearGradient brass(fitting.topLeft(), fitting.bottomLeft());
        brass.setColorAt(0, QColor(250, 226, 140));
        brass.setColorAt(0.5, QColor(206, 160, 60));
        brass.setColorAt(1, QColor(120, 86, 20));
        p.setPen(QPen(QColor(80, 56, 10), 1));
        p.setBrush(brass);
        p.drawRoundedRect(fitting, 3, 3);
    }

    // The cylinder, lit from above.
    QLinearGradient steel(body.topLeft(), body.bottomLeft());
    // The bright stop at 0.18 puts the highlight just below the top edge.
    steel.setColorAt(0, QColor(120, 124, 132));
    steel.setColorAt(0.18, QColor(240, 242, 246));
    steel.setColorAt(0.55, QColor(160, 164, 172));
    steel.setColorAt(1, QColor(70, 72, 78));
    p.setPen(QPen(QColor(40, 40, 44), 1.5));
    p.setBrush(steel);
    p.drawRoundedRect(body, 10, 10);

    // End caps and crimp rings.
    for (double x : {body.left() + 18, body.right() - 30}) {
        // The caps reach 3 units past the cylinder's top and bottom and keep its 1.5-unit outline
        // pen.
        QLinearGradient cap(QPointF(0, body.top()), QPointF(0, body.bottom()));
        cap.setColorAt(0, QColor(90, 92, 100));
        cap.setColorAt(0.2, QColor(200, 202, 210));
        cap.setColorAt(1, QColor(50, 50, 56));
        p.setBrush(cap);
        p.drawRect(QRectF(x, body.top() - 3, 12, body.height() + 6));
    }

    // Label band.
    const QRectF band(body.left() + 70, body.top() + 16, 130, body.height() - 32);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(28, 28, 32));
    p.drawRect(band);
    QFont font("DejaVu Sans");
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(236, 112, 0));
    p.drawText(band.adjusted(0, 4, 0, -22), Qt::AlignCenter, QStringLiteral("FUEL PUMP"));
    font.setPixelSize(10);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(220, 220, 220));
    p.drawText(band.adjusted(0, 26, 0, 0), Qt::AlignCenter, QStringLiteral("12 V  \u2192 flow"));

    // Electrical terminals on top, where the harness ends.
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(36, 36, 40));
    // The terminal block spans y = 302 to 322, overlapping the cylinder's top edge at 318, and
    // hides the harness end at (452, 306).
    p.drawRoundedRect(QRectF(430, body.top() - 16, 46, 20), 3, 3);
    p.setBrush(QColor(200, 40, 30));
    p.drawEllipse(QPointF(442, body.top() - 6), 5, 5);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(464, body.top() - 6), 5, 5);
}

}  // namespace

void PaintProductPicture(QPainter& p, const QRectF& area, bool withTitle) {
    const double canvasHeight = withTitle ? kCanvasHeight + 40 : kCanvasHeight;
    const double scale = std::min(area.width() / kCanvasWidth, area.height() / canvasHeight);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(area.center().x() - kCanvasWidth * scale / 2,
                area.center().y() - canvasHeight * scale / 2);
    p.scale(scale, scale);

    DrawCable(p);
    DrawController(p);
    DrawPump(p);

    if (withTitle) {
        QFont title("DejaVu Sans");
        title.setPixelSize(26);
        title.setBold(true);
        p.setFont(title);
        p.setPen(QColor(255, 255, 255, 200));
        p.drawText(QRectF(0, kCanvasHeight, kCanvasWidth, 40), Qt::AlignCenter,
                   QStringLiteral("Velmor R-KX  Fuel pump controller"));
    }
    p.restore();
}

}  // namespace rkx
