// The transfer progress overlay: its caption names the transfer, the bar shows the share of
// the bytes moved.
#pragma once

#include <QGroupBox>

#include "connection/screen_model.h"

class QProgressBar;

namespace rkx {

class ProgressGroup final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 580;
    static constexpr int kHeight = 62;

    explicit ProgressGroup(QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);
    QProgressBar& bar() { return *bar_; }

  private:
    QProgressBar* bar_;
};

}  // namespace rkx
