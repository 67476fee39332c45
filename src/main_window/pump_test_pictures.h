// The pictures of the two test buttons, drawn in the colour that says whether the test
// runs: white while idle, orange while running.
#pragma once

#include <QColor>
#include <QPixmap>

namespace rkx {

inline const QColor kIdlePicture(245, 245, 245);
inline const QColor kRunningPicture(255, 128, 0);

// An in-tank fuel pump: body, outlet on top, terminals, strainer below.
QPixmap DrawPumpPicture(const QColor& colour, int size);
// A measuring cup with its scale, filled to three quarters.
QPixmap DrawCupPicture(const QColor& colour, int size);

}  // namespace rkx
