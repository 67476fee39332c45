// The small pictures of the function buttons, drawn rather than loaded so that they stay
// sharp at every size and need no image files.
#pragma once

#include <QPixmap>

namespace rkx {

enum class ButtonPicture {
    Help,          // F1
    OpenFolder,    // F2
    Floppy,        // F3
    Gear,          // F4
    MeasuringCup,  // F5
    UpDownArrows,  // F7
    Port,          // port button
    UpArrow,       // Up-load (system to PC)
    DownArrow,     // Down-load (PC to system)
};

// A square picture of `size` pixels on a transparent background.
QPixmap DrawButtonPicture(ButtonPicture picture, int size);

}  // namespace rkx
