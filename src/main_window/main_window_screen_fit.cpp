// The first show: the saved pixel density, and the fit to the screen's work area.
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "main_window/dashboard_panel.h"
#include "main_window/display_scale.h"
#include "main_window/main_window.h"
#include "main_window/port_dialog.h"
#include "settings/small_files.h"
#include "settings/utf8_path.h"
#include "windows/input_mode_info_window.h"
#include "windows/preset_window.h"

namespace rkx {

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The density of sc.ini before anything is painted, then the dashboard captions' own.
    const ScIniRead density =
        ReadScIni(PathFromUtf8(settings_.appFolder.toStdString()) / sc_ini::kFileName);
    scale_->setSavedPpi(density.ppi);
    scale_->apply(density.ppi);
    fitScreen();
    dashboard_->setCaptionDensity(DashboardFontDensity(scale_->ppi(), MonitorPpi(this)));
    // Start reads the preset table into the preset list; its window shows the same table.
    engine_.Start();
    if (presets_) presets_->setTable(engine_.options().presetTable());
    // The port list may have been set after the window was built.
    if (auto* dialog = builtPanel<PortDialog>()) dialog->setPortList(engine_.ports().list());
    if (info_) info_->placeOver(pos(), dashboard_->y());
    redrawAll();
}

void MainWindow::fitScreen() {
    const QRect area = workArea              ? workArea()
                       : screen() != nullptr ? screen()->availableGeometry()
                                             : QRect();
    if (area.isEmpty()) return;
    // The desktop may frame the window only after it is first shown: at least a title bar
    // and borders as Windows draws them at 100 % are assumed.
    const QSize frame = (frameGeometry().size() - size()).expandedTo(kAssumedFrame);
    const int fitting =
        FittingPpi(scale_->ppi(), QSize(kClientWidth, kClientHeight), frame, area.size());
    if (fitting == scale_->ppi()) return;
    scale_->apply(fitting);
    move(area.topLeft());
    // Said once, beside the window and without holding up the connect that follows.
    auto* note = new QMessageBox(
        QMessageBox::Information, windowTitle(),
        QStringLiteral("The window is drawn at %1 PPI so that it fits the screen (%2 x %3).")
            .arg(fitting)
            .arg(area.width())
            .arg(area.height()),
        QMessageBox::Ok, this);
    note->setObjectName(QStringLiteral("WindowScaledToFit"));
    note->setInformativeText(
        QStringLiteral("This holds for this run. Options > Scaling changes the density; only a "
                       "density saved there is kept for the next start."));
    note->setModal(false);
    note->setAttribute(Qt::WA_DeleteOnClose);
    fitNote_ = note;
    QTimer::singleShot(0, note, &QWidget::show);
}

QMessageBox* MainWindow::fitNote() {
    return qobject_cast<QMessageBox*>(fitNote_.data());
}

}  // namespace rkx
