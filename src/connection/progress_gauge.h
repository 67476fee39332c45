// The transfer gauge: the one writer of the screen model's progress part. The connect, the
// transfers and the link's teardown say what happened; the gauge keeps the figures.
#pragma once

#include <string>
#include <string_view>

#include "connection/screen_model.h"

namespace rkx {

class ProgressGauge {
  public:
    explicit ProgressGauge(ProgressModel& model) : model_(model) {}

    // Shown at zero under `caption`, out of the maximum it had.
    void Start(std::string_view caption) {
        model_.caption = std::string(caption);
        ShowAtZero();
    }
    // Named for the transfer to come while it may still be refused; shown by ShowAtZero.
    void SetCaption(std::string_view caption) { model_.caption = std::string(caption); }
    void ShowAtZero() {
        model_.progress = 0;
        model_.visible = true;
    }
    void ShowAtZero(int maximum) {
        model_.maximum = maximum;
        ShowAtZero();
    }
    // Back at zero of `maximum`, shown or not as it was.
    void Rewind(int maximum) {
        model_.maximum = maximum;
        model_.progress = 0;
    }
    void Advance(int steps) { model_.progress += steps; }
    void Hide() { model_.visible = false; }

  private:
    ProgressModel& model_;
};

}  // namespace rkx
