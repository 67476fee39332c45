/*
 * Builds a fixed-size, always-on-top window that lists keyboard shortcuts as rows of bold black
 * labels over a background in the shortcuts colour, with a small keyboard drawn above them. The
 * constructor lays the labels out once from a constant table. paintEvent draws the keyboard
 * picture on every repaint. keyPressEvent turns F1 into the helpRequested signal and leaves every
 * other key to QWidget.
 */
#include "windows/shortcuts_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "look/colours.h"

namespace rkx {

namespace {

// One line of the list, where y is its top in window pixels and is shared by the row's key, arrow
// and text labels.
struct ShortcutRow {
    int y;
    const char* key;
    const char* text;
};

// The y values are placed by hand and their gaps are not equal (16, 24, 15 and 16 pixels), so a
// new row needs a y that clears its neighbours.
constexpr ShortcutRow kRows[] = {
    {168, "ALT + S", "Upload         System to PC"}, {184, "ALT + P", "Download    PC to System"},
    {208, "ALT + L", "Lock Program in System"},      {223, "F8", "History of the controllers"},
    {239, "ALT + F4", "Close active window"},
};

// Left x of the three label columns: the key at 8, an arrow at 60 and the description at 85.
constexpr int kKeyColumn = 8;
constexpr int kArrowColumn = 60;
constexpr int kTextColumn = 85;

}  // namespace

ShortcutsWindow::ShortcutsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Shortcuts commands"));
    setFixedSize(kWidth, kHeight);
    PaintBackground(*this, kShortcutsColour);

    QFont font(QStringLiteral("Arial"), 8);
    font.setBold(true);
    for (const ShortcutRow& row : kRows) {
        // Three labels for each of the five rows makes fifteen QLabel children, each parented to
        // this window and sized to its text by adjustSize.
        for (auto [x, text] : {std::pair{kKeyColumn, row.key}, std::pair{kArrowColumn, "--->"},
                               std::pair{kTextColumn, row.text}}) {
            auto* label = new QLabel(QString::fromLatin1(text), this);
            label->setFont(font);
            label->setStyleSheet(QStringLiteral("color: black;"));
            label->move(x, row.y);
            label->adjustSize();
        }
    }
    // StrongFocus lets the window take keyboard focus by click or Tab, which keyPressEvent needs
    // in order to see F1.
    setFocusPolicy(Qt::StrongFocus);
}

void ShortcutsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        emit helpRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShortcutsWindow::paintEvent(QPaintEvent*) {
    // A keyboard with the Alt key lit, above the list.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF board(40, 24, 222, 110);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(70, 70, 74));
    p.drawRoundedRect(board, 8, 8);
    const double key = 17.0;
    const double gap = 3.0;
    p.setPen(QPen(QColor(30, 30, 30), 1));
    // Four rows of keys, each indented 6 px more than the one above, and the fourth row holds at
    // most seven. The break ends a row whose next key would come within 8 px of the board's right
    // edge at 262, so a key at x must satisfy x + 17 <= 254. Row 2 therefore stops at nine keys,
    // because its tenth key at 242 would reach 259.
    for (int row = 0; row < 4; ++row) {
        const double y = board.top() + 10 + row * (key + gap);
        const double indent = row * 6.0;
        for (int col = 0; col < 10 - (row == 3 ? 3 : 0); ++col) {
            const double x = board.left() + 10 + indent + col * (key + gap);
            if (x + key > board.right() - 8) break;
            p.setBrush(QColor(225, 225, 228));
            p.drawRoundedRect(QRectF(x, y, key, key), 3, 3);
        }
    }
    // Alt and a space bar form a fifth row at 24 + 10 + 4 * 20 = 114, and their bottom at 131
    // stays inside the board's bottom at 134.
    const double bottom = board.top() + 10 + 4 * (key + gap);
    const QRectF alt(board.left() + 10, bottom, key * 2, key);
    p.setBrush(QColor(255, 170, 40));
    p.drawRoundedRect(alt, 3, 3);
    p.setBrush(QColor(225, 225, 228));
    p.drawRoundedRect(QRectF(alt.right() + gap, bottom, 120, key), 3, 3);
    QFont font(QStringLiteral("Arial"), 7);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(alt, Qt::AlignCenter, QStringLiteral("Alt"));
}

}  // namespace rkx
