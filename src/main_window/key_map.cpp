/*
 * Maps a Qt key code and its modifiers to the Key value the key table understands.
 */
#include "main_window/key_map.h"

namespace rkx {

Key KeyTableKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    switch (qtKey) {
        case Qt::Key_F1:
            return Key::F1;
        case Qt::Key_F2:
            return Key::F2;
        case Qt::Key_F3:
            return Key::F3;
        case Qt::Key_F4:
            return Key::F4;
        case Qt::Key_F5:
            return Key::F5;
        case Qt::Key_F6:
            return Key::F6;
        case Qt::Key_F7:
            return Key::F7;
        case Qt::Key_F8:
            return Key::F8;
        case Qt::Key_F10:
            return Key::F10;
        default:
            break;
    }
    // Function keys match whatever modifiers are held, but letters need Alt: Alt+S gives Key::S,
    // while a plain S gives Other. F9, absent from the first switch, reaches Other either way.
    if (!(modifiers & Qt::AltModifier)) return Key::Other;
    switch (qtKey) {
        case Qt::Key_S:
            return Key::S;
        case Qt::Key_P:
            return Key::P;
        case Qt::Key_L:
            return Key::L;
        case Qt::Key_H:
            return Key::H;
        default:
            return Key::Other;
    }
}

}  // namespace rkx
