/*
 * Converts the design's 0x00BBGGRR values to Qt colours, paints widget backgrounds with them, and
 * supplies the dark style sheet for the working windows.
 */
#include "look/colours.h"

#include <QWidget>

namespace rkx {

// The low byte is red, the next green, the third blue, so 0x0080FF gives red 255, green 128, blue
// 0. The no-colour check must come first, because masking alone would turn 0x1FFFFFFF into opaque
// white.
QColor FromDesignColour(std::uint32_t bbggrr) {
    if (bbggrr == kColourNone) return QColor(0, 0, 0, 0);
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

// Text turns black above lightness 140, so 0xC0C0C0 (lightness 192) gets black text and 0x3C3C3C
// (60) gets white. Without auto-fill, the Window colour would not be painted.
void PaintBackground(QWidget& widget, std::uint32_t bbggrr) {
    const QColor fill = FromDesignColour(bbggrr);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, fill);
    palette.setColor(QPalette::WindowText, fill.lightness() > 140 ? Qt::black : Qt::white);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Group-box titles sit inside the border, and the 16-pixel top padding keeps the contents below
// them.
QString DarkStyleSheet() {
    return QStringLiteral(R"(
QGroupBox {
    color: #f0f0f0; background-color: #4a4a4a; border: 1px solid #8a8a8a;
    border-radius: 4px; margin-top: 0px; padding-top: 16px; font-weight: bold;
}
QGroupBox::title { subcontrol-origin: border; subcontrol-position: top left; left: 8px; top: 3px; }
QLabel { color: #f0f0f0; background: transparent; }
QPushButton {
    color: #f4f4f4; background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,
        stop:0 #6a6a6a, stop:1 #4c4c4c);
    border: 1px solid #2a2a2a; border-radius: 3px; padding: 2px 8px;
}
QPushButton:hover { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,
        stop:0 #7d7d7d, stop:1 #5a5a5a); }
QPushButton:pressed { background-color: #3a3a3a; }
QPushButton:focus { border: 1px solid #e0a030; }
QPushButton:disabled { color: #8c8c8c; background-color: #4a4a4a; }
QLineEdit, QComboBox, QSpinBox, QPlainTextEdit {
    color: #101010; background-color: #f2f2f2; border: 1px solid #2a2a2a; border-radius: 2px;
}
QLineEdit:read-only { background-color: #dcdcdc; }
QComboBox QAbstractItemView { color: #101010; background-color: #f2f2f2; }
QCheckBox { color: #f0f0f0; }
QProgressBar {
    color: #ffffff; background-color: #2c2c2c; border: 1px solid #8a8a8a; border-radius: 3px;
    text-align: center;
}
QProgressBar::chunk { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1,
        stop:0 #5fd35f, stop:1 #2e9a2e); }
QToolTip { color: #101010; background-color: #ffffe1; border: 1px solid #767676; }
)");
}

}  // namespace rkx
