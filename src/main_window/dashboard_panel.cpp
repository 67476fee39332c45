/*
 * Draws the dashboard: a rounded panel whose gradient depends on whether the tool is online, a row
 * of value gauges for the first kShownGauges live signals, three status lamps with two-line
 * labels, and an offline hint. DashboardPanel::refresh compares the new DashboardModel with the
 * one kept from the last call and touches only the widgets whose part changed. paintEvent draws
 * the background and caption from that kept model. Every gauge, lamp and label passes a left click
 * on as the panel's clicked signal. GaugePanel caches its frame, caption and unit in a pixmap and
 * repaints only its value box when the value changes.
 */
#include "main_window/dashboard_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "look/colours.h"
#include "settings/live_data.h"

namespace rkx {

namespace {

struct LampText {
    const char* object;
    const char* line1;
    const char* line2;
};

// In the order of the Lamp enumeration.
constexpr LampText kLamps[kLampCount] = {
    {"Panel_Enable_pin_active_Led", "Enable", "pin"},
    {"Panel_Fuel_pump_led", "Pump", "on"},
    {"Panel_diagnostic_Led", "Error", "."},
};

constexpr int kGaugeLeft = 10;
constexpr int kGaugeTop = 12;
constexpr int kGaugeHeight = 132;
constexpr int kLampLeft = 658;
// The value displays share the room left of the lamps; seven take their design places.
constexpr int kGaugeStep =
    std::min(91, (kLampLeft - kGaugeLeft - 8) / DashboardPanel::kShownGauges);
// With seven gauges the step is min(91, (658 − 10 − 8) / 7) = 91 and the width is min(84, 84) =
// 84, leaving 7 pixels between gauges. More gauges would shrink both, so the row still ends before
// the lamps.
constexpr int kGaugeWidth = std::min(84, kGaugeStep - 7);
constexpr int kLampTop = 20;
constexpr int kLampStep = 44;
constexpr int kLampSize = 26;

// Fills `box` as the panels of the design do: Color to ColorTo over the upper half,
// ColorMirror to ColorMirrorTo over the lower half (or the upper gradient all the way when
// the mirror has no colour).
void PaintFill(QPainter& p, const QPainterPath& shape, const QRectF& box, const PanelFill& fill) {
    // The gradient runs from the top to the bottom of box, not of shape, so any outline drawn
    // within that box takes the same bands.
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    if (fill.colorMirror == kColourNone) {
        g.setColorAt(0, FromDesignColour(fill.color));
        g.setColorAt(1, FromDesignColour(fill.colorTo));
    } else {
        g.setColorAt(0, FromDesignColour(fill.color));
        g.setColorAt(0.5, FromDesignColour(fill.colorTo));
        // Stops at 0.5 and 0.5001 make a hard edge at mid-height instead of a blend between the
        // two halves.
        g.setColorAt(0.5001, FromDesignColour(fill.colorMirror));
        g.setColorAt(1, FromDesignColour(fill.colorMirrorTo));
    }
    p.setPen(QPen(FromDesignColour(fill.border), 1));
    p.setBrush(g);
    p.drawPath(shape);
}

}  // namespace

PanelFill LampFill(LampLook look) {
    switch (look) {
        case LampLook::Inactive:
            return {0, 0xC0C0C0, 0xC0C0C0, 0, 0};
        case LampLook::Off:
            return {0, 0, 0, 0, 0x999999};
        case LampLook::Green:
            return {0x00FF00, 0x00FF00, kColourNone, kColourNone, 0};
        case LampLook::Red:
            return {0x0000FF, 0x0000FF, kColourNone, kColourNone, 0};
    }
    // Reached only for a value outside the enumeration; it gives a value-initialised fill.
    return {};
}

std::pair<Colour, Colour> ValueColours(ValueLook look) {
    // Live values get the same colour at both ends, so their gradient shows no change; any other
    // look gets two different ends for the value gradient in paintEvent.
    return look == ValueLook::Live ? std::pair<Colour, Colour>{0xFFFFFF, 0xFFFFFF}
                                   : std::pair<Colour, Colour>{0x292929, 0x808080};
}

// ---- GaugePanel ---------------------------------------------------------------------------

GaugePanel::GaugePanel(const QString& caption, const QString& unit, QWidget* parent)
    : QWidget(parent), caption_(caption), unit_(unit) {
    setCursor(Qt::PointingHandCursor);
}

void GaugePanel::setValue(const QString& value, ValueLook look, bool enabled) {
    // An unchanged value is not repainted. Otherwise only the value box is invalidated, since the
    // face pixmap covers the rest.
    if (value == value_ && look == look_ && enabled == valueEnabled_) return;
    value_ = value;
    look_ = look;
    valueEnabled_ = enabled;
    update(valueBox());
}

void GaugePanel::setCaptionDensity(int percent) {
    if (percent == captionDensity_) return;
    captionDensity_ = percent;
    update();
}

void GaugePanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

namespace {

int Pixels(double v) {
    // Rounds and never returns less than 1, so a very small gauge still gets a usable pixel size.
    return std::max(1, static_cast<int>(std::lround(v)));
}

}  // namespace

QRect GaugePanel::valueBox() const {
    const double size = static_cast<double>(height()) / kGaugeHeight;
    // Scaled from the 132-pixel design height: at that height the box starts 34 pixels down, is 60
    // high, and spans the full width less 2 pixels on each side.
    return {2, Pixels(34 * size), width() - 4, Pixels(60 * size)};
}

const QPixmap& GaugePanel::face() {
    const qreal ratio = devicePixelRatioF();
    // The cached face is reused while size, device pixel ratio, caption density and font all match
    // what it was drawn with. Any change redraws it.
    if (!face_.isNull() && face_.deviceIndependentSize() == QSizeF(size()) &&
        face_.devicePixelRatio() == ratio && faceDensity_ == captionDensity_ &&
        faceFont_ == font()) {
        return face_;
    }
    // The pixmap is made in device pixels and tagged with the ratio, so it stays sharp on
    // high-density screens and is still drawn at widget size.
    face_ = QPixmap(size() * ratio);
    face_.setDevicePixelRatio(ratio);
    face_.fill(Qt::transparent);
    faceDensity_ = captionDensity_;
    faceFont_ = font();

    QPainter p(&face_);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(50, 50, 52));
    fill.setColorAt(1, QColor(24, 24, 26));
    p.setPen(QPen(QColor(140, 140, 140), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 6, 6);

    // Text follows the panel's size, and the caption also its font density.
    const double size = static_cast<double>(height()) / kGaugeHeight;
    // captionDensity_ is a percentage: at design size, 100 gives a 12-pixel caption and 50 gives
    // 6.
    const double caption = size * captionDensity_ / 100.0;
    QFont captionFont = font();
    captionFont.setPixelSize(Pixels(12 * caption));
    p.setFont(captionFont);
    p.setPen(QColor(215, 215, 215));
    p.drawText(QRectF(2, 6 * size, width() - 4, 18 * size), Qt::AlignCenter, caption_);
    p.setPen(QPen(QColor(90, 90, 94), 1));
    // The half-pixel y puts the one-pixel separator on a single pixel row rather than spreading it
    // across two.
    p.drawLine(QPointF(8, 27.5 * size), QPointF(width() - 8, 27.5 * size));

    QFont unitFont = font();
    unitFont.setPixelSize(Pixels(13 * size));
    p.setFont(unitFont);
    p.setPen(QColor(235, 180, 60));
    // The unit band is 22 × size high and starts 32 × size above the bottom edge.
    p.drawText(QRectF(2, height() - 32 * size, width() - 4, 22 * size), Qt::AlignCenter, unit_);
    return face_;
}

void GaugePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, face());

    const double size = static_cast<double>(height()) / kGaugeHeight;
    const double caption = size * captionDensity_ / 100.0;
    QFont valueFont = font();
    valueFont.setBold(true);
    const QRect valueBox = this->valueBox();
    // Large while it fits; long values (five significant digits of the injection time,
    // five-digit speeds) step down rather than lose digits.
    int valuePixels = Pixels(26 * caption);
    // Tries sizes from 26 × caption pixels downwards and stops at the first that fits the box less
    // 6 pixels. If none above the 12 × caption floor fits, the floor is used and the text is
    // elided instead.
    for (; valuePixels > Pixels(12 * caption); --valuePixels) {
        valueFont.setPixelSize(valuePixels);
        if (QFontMetrics(valueFont).horizontalAdvance(value_) <= valueBox.width() - 6) break;
    }
    valueFont.setPixelSize(valuePixels);
    const QFontMetrics metrics(valueFont);
    const QString shown = metrics.elidedText(value_, Qt::ElideRight, valueBox.width());
    const int x = valueBox.left() + (valueBox.width() - metrics.horizontalAdvance(shown)) / 2;
    // Centres the text vertically on the glyphs' ascent and descent rather than on the full line
    // height.
    const int y = valueBox.top() + (valueBox.height() + metrics.ascent() - metrics.descent()) / 2;
    // Through the glyph cache: outlines turned into a path would be rasterised anew by
    // FreeType at every change of a live value.
    const auto [start, end] = ValueColours(look_);
    QLinearGradient colour(valueBox.topLeft(), valueBox.bottomLeft());
    colour.setColorAt(0, FromDesignColour(start));
    colour.setColorAt(1, FromDesignColour(end));
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(valueFont);
    p.setPen(QPen(QBrush(colour), 0));
    // A disabled reading is dimmed only in the live look; the other looks already carry their own
    // colours.
    if (!valueEnabled_ && look_ == ValueLook::Live) p.setOpacity(0.6);
    p.drawText(QPoint(x, y), shown);
}

// ---- LampWidget ---------------------------------------------------------------------------

LampWidget::LampWidget(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void LampWidget::setLook(LampLook look) {
    if (look == look_) return;
    look_ = look;
    update();
}

void LampWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the antialiased circle and its border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath circle;
    circle.addEllipse(box);
    PaintFill(p, circle, box, LampFill(look_));
    // A glint, so that the lamp reads as a lens whatever its colour.
    QRadialGradient glint(box.center() - QPointF(box.width() / 5, box.height() / 5),
                          box.width() / 3);
    glint.setColorAt(0, QColor(255, 255, 255, 150));
    glint.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glint);
    p.drawEllipse(box);
}

// ---- ClickableLabel -----------------------------------------------------------------------

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

// ---- DashboardPanel -----------------------------------------------------------------------

DashboardPanel::DashboardPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel_dashbord"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);

    for (int i = 0; i < kShownGauges; ++i) {
        const LiveSignalInfo& signal = kLiveSignals[static_cast<std::size_t>(i)];
        auto* gauge = new GaugePanel(QString::fromUtf8(signal.caption),
                                     QString::fromUtf8(signal.dashboardUnit), this);
        gauge->setObjectName(QString::fromLatin1(signal.gaugeName));
        gauge->setGeometry(kGaugeLeft + i * kGaugeStep, kGaugeTop, kGaugeWidth, kGaugeHeight);
        connect(gauge, &GaugePanel::clicked, this, &DashboardPanel::clicked);
        gauges_[i] = gauge;
    }

    QFont lampFont = font();
    lampFont.setPixelSize(11);
    lampFont.setBold(true);
    for (int i = 0; i < kLampCount; ++i) {
        const int top = kLampTop + i * kLampStep;
        auto* lamp = new LampWidget(this);
        lamp->setObjectName(QString::fromLatin1(kLamps[i].object));
        lamp->setGeometry(kLampLeft, top, kLampSize, kLampSize);
        connect(lamp, &LampWidget::clicked, this, &DashboardPanel::clicked);
        lamps_[i] = lamp;
        for (int line = 0; line < 2; ++line) {
            auto* label = new ClickableLabel(
                QString::fromLatin1(line == 0 ? kLamps[i].line1 : kLamps[i].line2), this);
            label->setFont(lampFont);
            label->setStyleSheet(QStringLiteral("color: white;"));
            label->setGeometry(kLampLeft + kLampSize + 8, top - 1 + line * 13, 60, 14);
            connect(label, &ClickableLabel::clicked, this, &DashboardPanel::clicked);
            lampLabels_[2 * i + line] = label;
        }
    }

    offlineLabel_ = new ClickableLabel(QStringLiteral("Press F10 for online"), this);
    offlineLabel_->setObjectName(QStringLiteral("Label_Panel_dashboard_offline"));
    QFont offlineFont = font();
    offlineFont.setPixelSize(14);
    offlineFont.setBold(true);
    offlineLabel_->setFont(offlineFont);
    offlineLabel_->setStyleSheet(QStringLiteral("color: white;"));
    offlineLabel_->setAlignment(Qt::AlignCenter);
    offlineLabel_->setGeometry(0, 96, kWidth, 24);
    offlineLabel_->hide();
    connect(offlineLabel_, &ClickableLabel::clicked, this, &DashboardPanel::clicked);
}

void DashboardPanel::refresh(const DashboardModel& model) {
    // The first call has nothing to compare with, so everything is applied once regardless of
    // model_.
    const bool all = !drawn_;
    drawn_ = true;
    if (all || model.visible != model_.visible) setVisible(model.visible);
    if (all || model.elementsVisible != model_.elementsVisible) {
        for (GaugePanel* gauge : gauges_) gauge->setVisible(model.elementsVisible);
        for (LampWidget* lamp : lamps_) lamp->setVisible(model.elementsVisible);
        for (ClickableLabel* label : lampLabels_) label->setVisible(model.elementsVisible);
    }
    // A change of value look or of the voltage flag rewrites every gauge, since a gauge's
    // colouring or dimming can change even when its text does not.
    const bool looks =
        all || model.valueLook != model_.valueLook || model.voltageEnabled != model_.voltageEnabled;
    for (int i = 0; i < kShownGauges; ++i) {
        if (!looks && model.values[i] == model_.values[i]) continue;
        const bool enabled =
            i == static_cast<int>(LiveSignal::InputVoltage) ? model.voltageEnabled : true;
        gauges_[i]->setValue(QString::fromStdString(model.values[i]), model.valueLook, enabled);
    }
    // Lamps are set every time, and setLook itself ignores an unchanged look.
    for (int i = 0; i < kLampCount; ++i) lamps_[i]->setLook(model.lamps[i]);
    if (all || model.offlineLabelVisible != model_.offlineLabelVisible) {
        offlineLabel_->setVisible(model.offlineLabelVisible);
    }
    // update only schedules a repaint, and model_ is replaced on the next line before paintEvent
    // runs, so the background and caption are drawn from the new model.
    if (all || model.online != model_.online || model.caption != model_.caption) update();
    model_ = model;
}

void DashboardPanel::setCaptionDensity(int percent) {
    // The density is kept for the panel's own caption and passed to each gauge, which redraws its
    // face only if the value differs.
    captionDensity_ = percent;
    for (GaugePanel* gauge : gauges_) gauge->setCaptionDensity(percent);
    update();
}

void DashboardPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void DashboardPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    PanelFill fill = model_.online ? kOnlineFill : kOfflineFill;
    // A zero border is swapped for a fixed colour, so the outline is never drawn with colour zero.
    if (fill.border == 0) fill.border = 0x202020;
    PaintFill(p, shape, box, fill);

    if (!model_.caption.empty()) {
        const double size = static_cast<double>(height()) / kHeight;
        QFont captionFont = font();
        // The caption is scaled like the gauges: 26 pixels at full height and density 100, and
        // never below 1.
        captionFont.setPixelSize(
            std::max(1, static_cast<int>(std::lround(26 * size * captionDensity_ / 100.0))));
        captionFont.setBold(true);
        p.setFont(captionFont);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 40 * size, width(), 44 * size), Qt::AlignCenter,
                   QString::fromStdString(model_.caption));
    }
}

}  // namespace rkx
