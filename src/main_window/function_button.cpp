/*
 * Draws a push button entirely by hand: a rounded box whose gradient follows the enabled, pressed
 * and hover state, with an outline coloured by focus, then a picture and a caption placed
 * according to the arrangement given at construction. The enter and leave events keep hovered_
 * current and ask for a repaint. paintEvent reads that flag together with Qt's own enabled, down
 * and focus state.
 */
#include "main_window/function_button.h"

#include <QFileInfo>
#include <QPainter>

namespace rkx {

FunctionButton::FunctionButton(const QString& caption, const QPixmap& picture,
                               Arrangement arrangement, QWidget* parent)
    : QAbstractButton(parent), picture_(picture), arrangement_(arrangement) {
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // A button placed outside any layout starts at the hinted 53x35.
    resize(sizeHint());
}

void FunctionButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    // update() schedules the repaint that shows the hover gradient; the base call keeps Qt's own
    // handling of the event.
    update();
    QAbstractButton::enterEvent(event);
}

void FunctionButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QString FunctionButton::shownCaption() const {
    const QString caption = text();
    // "/dev/ttyUSB0" becomes "ttyUSB0": mid(5) drops exactly the five characters of "/dev/".
    if (caption.startsWith(QLatin1String("/dev/"))) return caption.mid(5);
    // Any other absolute path keeps only its last part, so "/a/b/port" shows "port"; a caption
    // such as "COM3" is shown unchanged.
    return caption.startsWith(QLatin1Char('/')) ? QFileInfo(caption).fileName() : caption;
}

void FunctionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel antialiased outline on whole pixels inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    // The order decides the look: disabled wins over pressed, and pressed wins over hovered.
    if (!isEnabled()) {
        fill.setColorAt(0, QColor(78, 78, 78));
        fill.setColorAt(1, QColor(66, 66, 66));
    } else if (isDown()) {
        // When pressed, the top is darker than the bottom, the reverse of the other states.
        fill.setColorAt(0, QColor(44, 44, 44));
        fill.setColorAt(1, QColor(70, 70, 70));
    } else if (hovered_) {
        fill.setColorAt(0, QColor(130, 130, 130));
        fill.setColorAt(1, QColor(84, 84, 84));
    } else {
        fill.setColorAt(0, QColor(108, 108, 108));
        fill.setColorAt(1, QColor(70, 70, 70));
    }
    p.setPen(QPen(hasFocus() ? QColor(224, 160, 48) : QColor(28, 28, 28), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 4, 4);

    // The opacity applies to the picture and the caption drawn after it, dimming both on a
    // disabled button.
    p.setOpacity(isEnabled() ? 1.0 : 0.35);
    QFont font = this->font();
    font.setBold(true);
    const QColor textColour = isEnabled() ? QColor(245, 245, 245) : QColor(200, 200, 200);

    if (arrangement_ == Arrangement::PictureRight) {
        font.setPixelSize(12);
        p.setFont(font);
        // For a height of 35 the picture is 25 pixels square, at x = width - 30 and y = 5. The
        // caption is centred between x = 4 and the picture's left edge.
        const int pictureSize = height() - 10;
        const QRect pictureBox(width() - pictureSize - 5, (height() - pictureSize) / 2, pictureSize,
                               pictureSize);
        p.drawPixmap(pictureBox, picture_);
        p.setPen(textColour);
        p.drawText(QRect(4, 0, pictureBox.left() - 4, height()), Qt::AlignCenter, shownCaption());
    } else {
        // The picture is a fixed 20 pixels, centred at the top. For a 53x35 button the caption box
        // is 51x13 at (1, 21), and the caption loses its middle to fit 51 pixels.
        const int pictureSize = 20;
        p.drawPixmap(QRect((width() - pictureSize) / 2, 1, pictureSize, pictureSize), picture_);
        font.setPixelSize(10);
        p.setFont(font);
        p.setPen(textColour);
        const QRect captionBox(1, pictureSize + 1, width() - 2, height() - pictureSize - 2);
        p.drawText(
            captionBox, Qt::AlignCenter,
            QFontMetrics(font).elidedText(shownCaption(), Qt::ElideMiddle, captionBox.width()));
    }
}

}  // namespace rkx
