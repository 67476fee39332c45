// One panel the operator opens over the window's centre, as the main window builds, places
// and draws it: a row of its panel table (main_window_panels.cpp).
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

#include "connection/screen_model.h"

namespace rkx {

struct PanelRow {
    // Under the progress group, above the panels built before it: the order they would have
    // had, built with the window. The comparison lies over the progress group instead, and
    // under the live tools.
    enum class Layer { UnderProgress, UnderLiveTools };

    QPoint at;
    Layer layer = Layer::UnderProgress;
    bool (*shown)(const ScreenModel&) = nullptr;
    // Whether the parts of the model it draws differ between what was drawn and now.
    bool (*differs)(const ScreenModel& drawn, const ScreenModel& now) = nullptr;
    // Panels with editors are drawn after every event while shown: the editors show the
    // settings record, which is no part of the screen model, and their edits reach the
    // engine through commands that redraw nothing, so what was last drawn no longer says
    // what they show. Their refreshes set only what differs.
    bool drawnWhileShown = false;
    // Builds the panel as a child of `parent`, connected to the window.
    std::function<QWidget*(QWidget* parent)> build;
    void (*draw)(QWidget* panel, const ScreenModel& s) = nullptr;
};

// A panel shown where its part of the model says so.
template <auto Part>
bool ShownBy(const ScreenModel& s) {
    return (s.*Part).visible;
}

// Whether any of the parts a panel draws differs between two models.
template <auto... Parts>
bool AnyDiffers(const ScreenModel& drawn, const ScreenModel& now) {
    return ((drawn.*Parts != now.*Parts) || ...);
}

template <typename Panel>
void DrawPanel(QWidget* panel, const ScreenModel& s) {
    static_cast<Panel*>(panel)->refresh(s);
}

}  // namespace rkx
