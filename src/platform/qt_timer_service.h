// The main window's seven timers as QTimers. Ticks go to one receiver with the timer's id.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

#include "link/timer_service.h"

namespace rkx {

class QtTimerService final : public QObject, public TimerService {
    Q_OBJECT
  public:
    explicit QtTimerService(QObject* parent = nullptr);

    std::function<void(TimerId)> onTick;

    // Enabling a running timer leaves its period alone, as the engine relies on.
    void setEnabled(TimerId id, bool enabled) override;
    bool isEnabled(TimerId id) const override;

    const QTimer& timer(TimerId id) const { return timers_[static_cast<int>(id)]; }

  private:
    std::array<QTimer, kTimerCount> timers_;
};

}  // namespace rkx
