// Where the live data go in the desktop program: each good reply, stamped once with the
// main window's clock, to the trend view and to the data log; a dropped link ends the lines
// of both. The engine has one listener for each; this is it, for as long as it lives.
#pragma once

#include "connection/engine.h"

namespace rkx {

class MainWindow;

class LiveDataFeed {
  public:
    LiveDataFeed(Engine& engine, MainWindow& window);
    ~LiveDataFeed();
    LiveDataFeed(const LiveDataFeed&) = delete;
    LiveDataFeed& operator=(const LiveDataFeed&) = delete;

  private:
    Engine& engine_;
    EventSubscription wentOffline_;
};

}  // namespace rkx
