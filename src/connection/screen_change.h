// How a part's operator command tells the view that the screen may have changed: once, on
// every way out of the command, so that a caller never has to remember it.
#pragma once

namespace rkx {

// The one change notification a part's host gives the view.
class ScreenChangeSink {
  public:
    virtual void Changed() = 0;

  protected:
    ~ScreenChangeSink() = default;
};

// Held for the length of an operator command; its end tells the sink.
class ChangedOnExit {
  public:
    explicit ChangedOnExit(ScreenChangeSink& sink) : sink_(sink) {}
    ~ChangedOnExit() { sink_.Changed(); }
    ChangedOnExit(const ChangedOnExit&) = delete;
    ChangedOnExit& operator=(const ChangedOnExit&) = delete;

  private:
    ScreenChangeSink& sink_;
};

}  // namespace rkx
