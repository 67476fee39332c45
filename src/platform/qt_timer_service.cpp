/*
 * Keeps one QTimer per timer id, indexed by the id and set to IntervalMs for it, and sends every
 * timeout to onTick with that id.
 */
#include "platform/qt_timer_service.h"

namespace rkx {

QtTimerService::QtTimerService(QObject* parent) : QObject(parent) {
    for (int i = 0; i < kTimerCount; ++i) {
        QTimer& timer = timers_[i];
        const auto id = static_cast<TimerId>(i);
        // The 30 ms and 80 ms steps pace the protocol; coarse timers would stretch them.
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(IntervalMs(id));
        connect(&timer, &QTimer::timeout, this, [this, id] {
            if (onTick) onTick(id);
        });
    }
}

void QtTimerService::setEnabled(TimerId id, bool enabled) {
    QTimer& timer = timers_[static_cast<int>(id)];
    // Starting an active timer would restart its countdown, so only a stopped one is started.
    if (enabled && !timer.isActive()) {
        timer.start();
    } else if (!enabled) {
        timer.stop();
    }
}

bool QtTimerService::isEnabled(TimerId id) const {
    return timers_[static_cast<int>(id)].isActive();
}

}  // namespace rkx
