// Drawing the screen model: each part of the window redrawn where its part of the model
// changed.
#include <QLabel>
#include <utility>

#include "main_window/dashboard_panel.h"
#include "main_window/function_button.h"
#include "main_window/glance_line.h"
#include "main_window/main_window.h"
#include "main_window/power_notice.h"
#include "main_window/progress_group.h"
#include "windows/trend_window.h"

namespace rkx {

namespace {

void Apply(FunctionButton& button, const Control& control) {
    button.setVisible(control.visible);
    button.setEnabled(control.enabled);
    button.setText(QString::fromStdString(control.caption));
}

}  // namespace

void MainWindow::redrawAll() {
    drawn_.reset();
    refresh();
}

void MainWindow::refresh() {
    refreshFrom(engine_.screen());
}

void MainWindow::refreshFrom(const ScreenModel& s) {
    const bool all = !drawn_;
    const ScreenModel& d = all ? s : *drawn_;
    // True when a part differs from what was drawn.
    const auto changed = [all, &d, &s](auto ScreenModel::*part) {
        return all || !(d.*part == s.*part);
    };

    if (changed(&ScreenModel::windowTitle)) {
        setWindowTitle(QString::fromStdString(s.windowTitle));
    }
    if (changed(&ScreenModel::functions)) {
        for (const KeyButton& b : keyButtons_) {
            if (b.control != nullptr) Apply(*b.button, s.functions.*b.control);
        }
        Apply(*port_, s.functions.comport);
        // F1, the port button, "mmu" and the error count are never disabled.
        port_->setEnabled(true);
        port_->setVisible(true);
        commErrors_->setText(QString::fromStdString(s.functions.commErrors));
    }
    if (changed(&ScreenModel::dashboard)) dashboard_->refresh(s.dashboard);
    if (changed(&ScreenModel::powerNotice)) powerNotice_->refresh(s);
    if (changed(&ScreenModel::progress)) progress_->refresh(s);
    if (changed(&ScreenModel::serialNumber)) {
        trend_->setSerialNumber(QString::fromStdString(s.serialNumber));
    }

    // A panel to be shown is built now. Not built, the panels are still taken as drawn, so
    // that building them later draws them from the model last drawn.
    if (!panelsBuilt() && anyPanelShown(s)) buildPanels();
    if (panelsBuilt()) {
        const bool allPanels = all || std::exchange(panelsStale_, false);
        for (std::size_t i = 0; i < panelRows_.size(); ++i) {
            const PanelRow& row = panelRows_[i];
            // Hidden, a panel waits for its parts to change, which opening it does.
            if (allPanels || row.differs(d, s) || (row.drawnWhileShown && row.shown(s))) {
                row.draw(panels_[i], s);
            }
        }
    }
    if (all) {
        drawn_.emplace(s);
    } else {
        *drawn_ = s;
    }
    // No part of the screen model: read from the engine, drawn only where it differs.
    glance_->refresh(GlanceOf(engine_, settings_.demo));
}

}  // namespace rkx
