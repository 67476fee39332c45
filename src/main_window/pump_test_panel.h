// The pump test overlay (F5): output slider, continuous test, 60-second flow test.
#pragma once

#include <QGroupBox>

#include "connection/engine.h"

class QLabel;
class QPushButton;
class QSlider;

namespace rkx {

class ArcCounter;
class FlowResultPanel;
class PictureButton;

class PumpTestPanel final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 684;
    static constexpr int kHeight = 426;

    PumpTestPanel(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

    QSlider& slider() { return *slider_; }
    QLabel& sliderValue() { return *sliderValue_; }
    PictureButton& pumpButton() { return *pump_; }
    PictureButton& flowButton() { return *flow_; }
    ArcCounter& counter() { return *counter_; }
    QPushButton& closeButton() { return *close_; }
    // The volume question after a flow test, on the panel's lower left.
    FlowResultPanel& flowResult() { return *flowResult_; }

  private:
    Engine& engine_;
    QSlider* slider_;
    QLabel* sliderValue_;
    PictureButton* pump_;
    PictureButton* flow_;
    ArcCounter* counter_;
    QPushButton* close_;
    FlowResultPanel* flowResult_;
};

}  // namespace rkx
