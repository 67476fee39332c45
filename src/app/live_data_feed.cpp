/*
 * Routes the engine's live data and its going offline to the main window's trend view and live
 * log. The constructor installs the data callback and keeps the event subscription in
 * wentOffline_; the destructor clears the callback.
 */
#include "app/live_data_feed.h"

#include <chrono>

#include "main_window/live_log_control.h"
#include "main_window/main_window.h"
#include "windows/trend_window.h"

namespace rkx {

LiveDataFeed::LiveDataFeed(Engine& engine, MainWindow& window) : engine_(engine) {
    engine_.onLiveData = [&window](const LiveData& data) {
        // One clock reading per sample, so both views get the same stamp.
        const auto now = window.liveClock();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
        window.trendWindow().addSample(ms.count(), data);
        window.liveLog().append(now, data);
    };
    wentOffline_ = engine_.events().subscribe([&window](EngineEvent event, const Outcome&) {
        if (event != EngineEvent::WentOffline) return;
        window.trendWindow().linkDropped();
        window.liveLog().linkWentOffline();
    });
}

LiveDataFeed::~LiveDataFeed() {
    // Cleared so the engine does not call into the window after the feed is gone.
    engine_.onLiveData = nullptr;
}

}  // namespace rkx
