// Drawing the screen model: each panel refreshed where its part of the model changed.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "history_window/history_window.h"
#include "look/button_pictures.h"
#include "look/colours.h"
#include "look/product_picture.h"
#include "main_window/access_panel.h"
#include "main_window/compare_panel.h"
#include "main_window/dashboard_panel.h"
#include "main_window/display_scale.h"
#include "main_window/flow_result_panel.h"
#include "main_window/function_button.h"
#include "main_window/glance_line.h"
#include "main_window/help.h"
#include "main_window/key_map.h"
#include "main_window/live_log_control.h"
#include "main_window/main_window.h"
#include "main_window/options_panel.h"
#include "main_window/password_panel.h"
#include "main_window/port_details_window.h"
#include "main_window/port_dialog.h"
#include "main_window/power_notice.h"
#include "main_window/progress_group.h"
#include "main_window/pump_test_panel.h"
#include "main_window/up_down_menu.h"
#include "platform/port_list.h"
#include "settings/mapping_file.h"
#include "settings/small_files.h"
#include "settings/utf8_path.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"
#include "windows/quickstart_window.h"
#include "windows/shortcuts_window.h"
#include "windows/trend_window.h"

namespace rkx {

namespace {

bool AnyPanelShown(const ScreenModel& s) {
    return s.options.visible || s.pumpTest.visible || s.accessPanel.visible ||
           s.passwordPanel.visible || s.portDialog.visible || s.upDownMenu.visible ||
           s.compare.visible;
}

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
    if (all) drawn_.emplace(s);
    ScreenModel& d = *drawn_;
    // True when a part differs from what was drawn, which then takes the new one.
    const auto changed = [all](auto& drawn, const auto& now) {
        if (!all && drawn == now) return false;
        drawn = now;
        return true;
    };

    if (changed(d.windowTitle, s.windowTitle)) {
        setWindowTitle(QString::fromStdString(s.windowTitle));
    }
    if (changed(d.functions, s.functions)) {
        Apply(*f2_, s.functions.f2);
        Apply(*f3_, s.functions.f3);
        Apply(*f4_, s.functions.f4);
        Apply(*f5_, s.functions.f5);
        Apply(*f7_, s.functions.f7);
        Apply(*port_, s.functions.comport);
        // F1, the port button, "mmu" and the error count are never disabled.
        port_->setEnabled(true);
        port_->setVisible(true);
        commErrors_->setText(QString::fromStdString(s.functions.commErrors));
    }
    if (changed(d.dashboard, s.dashboard)) dashboard_->refresh(s.dashboard);

    const bool versionChanged = changed(d.versionInfo, s.versionInfo);
    const bool serialChanged = changed(d.serialNumber, s.serialNumber);
    if (changed(d.powerNotice, s.powerNotice)) powerNotice_->refresh(s);
    if (changed(d.progress, s.progress)) progress_->refresh(s);

    // A panel to be shown is built now; not built, the panels' parts are still taken as
    // drawn, so that building them later draws them from the model last drawn.
    if (!panelsBuilt() && AnyPanelShown(s)) buildPanels();
    const bool panels = panelsBuilt();
    const bool allPanels = all || (panels && std::exchange(panelsStale_, false));
    const auto panelChanged = [allPanels](auto& drawn, const auto& now) {
        if (!allPanels && drawn == now) return false;
        drawn = now;
        return true;
    };
    // A panel that is shown follows every event, whether its part changed or not: its
    // editors show the settings record, which is no part of the screen model, and their
    // edits reach the engine through commands that redraw nothing, so what was last drawn
    // no longer says what they show. Their refreshes set only what differs; hidden, they
    // wait for their part to change, which opening them does. Bitwise |, not ||: every part
    // that changed is taken as drawn.
    const bool optionsChanged = panelChanged(d.options, s.options) | panelChanged(d.can, s.can) |
                                versionChanged | serialChanged;
    const bool pumpTestChanged = panelChanged(d.pumpTest, s.pumpTest);
    const bool accessChanged =
        panelChanged(d.accessPanel, s.accessPanel) | panelChanged(d.access, s.access);
    const bool passwordChanged = panelChanged(d.passwordPanel, s.passwordPanel);
    const bool portDialogChanged = panelChanged(d.portDialog, s.portDialog);
    const bool upDownMenuChanged = panelChanged(d.upDownMenu, s.upDownMenu);
    const bool compareChanged = panelChanged(d.compare, s.compare) | versionChanged;
    if (panels) {
        if (optionsChanged || s.options.visible) options_->refresh(s);
        if (pumpTestChanged || s.pumpTest.visible) pumpTest_->refresh(s);
        // The question after a flow test keeps its entry's text to itself until Ok.
        if (pumpTestChanged) flowResult_->refresh(s.pumpTest.flowResult);
        if (accessChanged || s.accessPanel.visible) access_->refresh(s);
        if (passwordChanged || s.passwordPanel.visible) password_->refresh(s);
        if (portDialogChanged || s.portDialog.visible) portDialog_->refresh(s);
        // These show the model and take no input beyond their buttons.
        if (upDownMenuChanged) upDownMenu_->refresh(s);
        if (compareChanged) compare_->refresh(s);
    }
    if (serialChanged) trend_->setSerialNumber(QString::fromStdString(s.serialNumber));
    // No part of the screen model: read from the engine, drawn only where it differs.
    glance_->refresh(GlanceOf(engine_, settings_.demo));
}

}  // namespace rkx
