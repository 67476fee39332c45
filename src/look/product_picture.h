// The product picture: the R-KX controller box wired to an in-line fuel pump. The main
// window shows it in its centre and the splash fills itself with it.
#pragma once

#include <QRectF>

class QPainter;

namespace rkx {

// Paints the picture into `area`, keeping its proportions and centring it. `withTitle`
// adds the product name beneath the drawing.
void PaintProductPicture(QPainter& painter, const QRectF& area, bool withTitle = true);

}  // namespace rkx
