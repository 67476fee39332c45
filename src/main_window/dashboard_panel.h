// The dashboard along the bottom of the main window: seven value displays, three lamps and
// the offline notice. Its fill is the system's online flag made visible. Every element
// reports a click, which the window hands to the online/offline toggle.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <array>

#include "connection/screen_model.h"
#include "look/colours.h"

namespace rkx {

// Fill of a lamp in each of its looks.
PanelFill LampFill(LampLook look);

// Text colours (start, end) of a value display in each look.
std::pair<Colour, Colour> ValueColours(ValueLook look);

// One value display: caption above, value in the middle, unit below.
class GaugePanel final : public QWidget {
    Q_OBJECT
  public:
    GaugePanel(const QString& caption, const QString& unit, QWidget* parent = nullptr);

    void setValue(const QString& value, ValueLook look, bool enabled);
    // Percent of the design size for the caption and value texts.
    void setCaptionDensity(int percent);
    QString value() const { return value_; }
    QString caption() const { return caption_; }
    QString unit() const { return unit_; }
    ValueLook look() const { return look_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // Where the value is drawn; a new value repaints this and nothing else.
    QRect valueBox() const;
    // The frame, caption and unit: they change with the size and the density only, so they
    // are drawn once into a picture and the live values are drawn over it.
    const QPixmap& face();

    QString caption_;
    QString unit_;
    QString value_ = QStringLiteral("0");
    ValueLook look_ = ValueLook::Stale;
    bool valueEnabled_ = false;
    int captionDensity_ = 100;
    QPixmap face_;
    int faceDensity_ = 0;
    QFont faceFont_;
};

class LampWidget final : public QWidget {
    Q_OBJECT
  public:
    explicit LampWidget(QWidget* parent = nullptr);

    void setLook(LampLook look);
    LampLook look() const { return look_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    LampLook look_ = LampLook::Inactive;
};

class ClickableLabel final : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class DashboardPanel final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 756;
    static constexpr int kHeight = 157;
    // One value display per row of the table of live values.
    static constexpr int kShownGauges = static_cast<int>(kLiveSignalCount);

    explicit DashboardPanel(QWidget* parent = nullptr);

    // Touches only the elements whose part of the model differs from the last one drawn.
    void refresh(const DashboardModel& model);

    // The font density of the captions and values, in percent of their design size.
    void setCaptionDensity(int percent);
    int captionDensity() const { return captionDensity_; }

    GaugePanel& gauge(LiveSignal which) { return *gauges_[static_cast<int>(which)]; }
    LampWidget& lamp(Lamp which) { return *lamps_[static_cast<int>(which)]; }
    ClickableLabel& offlineLabel() { return *offlineLabel_; }
    const PanelFill& fill() const { return model_.online ? kOnlineFill : kOfflineFill; }
    QString caption() const { return QString::fromStdString(model_.caption); }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    std::array<GaugePanel*, kShownGauges> gauges_{};
    std::array<LampWidget*, kLampCount> lamps_{};
    std::array<ClickableLabel*, 2 * kLampCount> lampLabels_{};
    ClickableLabel* offlineLabel_;
    DashboardModel model_;  // as last drawn
    bool drawn_ = false;
    int captionDensity_ = 100;
};

}  // namespace rkx
