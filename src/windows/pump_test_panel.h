// The pump test overlay (F5): output slider, continuous test, 60-second flow test.
#pragma once

#include <QGroupBox>

#include "connection/engine.h"

class QLabel;
class QPushButton;
class QSlider;

namespace rkx {

class PumpTestPanel final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 684;
    static constexpr int kHeight = 426;

    PumpTestPanel(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

  private:
    Engine& engine_;
    QSlider* slider_;
    QLabel* sliderValue_;
    QPushButton* pump_;
    QPushButton* flow_;
    QLabel* counter_;
    QPushButton* close_;
};

}  // namespace rkx
