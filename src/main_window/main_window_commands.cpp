// The file, help, device and window commands.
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

// Converts with the view's explicit length, so the text need not end in a null character; the size
// is cast because QString counts in qsizetype.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Overlay positions inside the window, as start-up places them.

}  // namespace

// The returned launcher holds only a guarded pointer: when the window is gone or `launchDocument`
// is unset, it answers `done(false)` at once instead of launching.
DocumentLauncher MainWindow::guardedLauncher() {
    // The desktop's answer may come after the window (and the engine) are gone.
    return [self = QPointer<MainWindow>(this)](const QUrl& url, DocumentDone done) {
        if (!self || !self->launchDocument) {
            if (done) done(false);
            return;
        }
        // The desktop's reply is checked against the window again, because it can arrive later;
        // once the window is gone, `done` is not called at all.
        self->launchDocument(url, [self, done](bool opened) {
            if (self && done) done(opened);
        });
    };
}

// Runs through `act`, so every part is redrawn after the engine's help step; `showQuickStart` is
// handed over as the fallback that draws the page in the tool's own window.
void MainWindow::openHelp() {
    act([this] {
        OpenHelp(settings_.appFolder, engine_, guardedLauncher(), quickStartFolders,
                 [this](const QString& path) { return showQuickStart(path); });
    });
}

void MainWindow::showPortDetails() {
    // Built on first use with this window as parent, then kept; the port list is read again on
    // each call, from `listPorts` when it is set, else from the engine.
    if (portDetails_ == nullptr) portDetails_ = new PortDetailsWindow(this);
    portDetails_->setPorts(DescribePorts(listPorts ? listPorts() : engine_.ports().list()));
    portDetails_->show();
    portDetails_->raise();
    portDetails_->activateWindow();
}

bool MainWindow::showQuickStart(const QString& path) {
    if (quickStart_ == nullptr) quickStart_ = new QuickStartWindow(this);
    // On a failed load nothing is shown and false goes back to the caller; the window already
    // created stays for the next try.
    if (!quickStart_->load(path)) return false;
    quickStart_->show();
    quickStart_->raise();
    quickStart_->activateWindow();
    return true;
}

void MainWindow::openDeviceList() {
    // An empty `programFolder` means the batch file is looked for in `appFolder`.
    const QString folder =
        settings_.programFolder.isEmpty() ? settings_.appFolder : settings_.programFolder;
    // With `deviceListBatchOnly` set, the batch file is run even when it is not found there;
    // otherwise a missing file leads to the tool's own port window instead.
    if (deviceListBatchOnly || QFileInfo(folder + QString::fromLatin1(kDeviceListBatch)).isFile()) {
        OpenDeviceList(folder, engine_, guardedLauncher());
    } else {
        showPortDetails();
    }
    // Whether found or not, the manual choice is over.
    engine_.ports().HideManualList();
    redrawAll();
}

// `trend_` and `liveLog_` are dereferenced unchecked, so the live tools must be built before this
// is called; an up/down menu built later takes `files_` when it is built.
void MainWindow::setFileChooser(FileChooser& files) {
    files_ = &files;
    trend_->setFileChooser(files);
    liveLog_->setFileChooser(files);
    if (auto* menu = builtPanel<UpDownMenu>()) menu->setFileChooser(files);
}

QString MainWindow::chooseMappingFile(bool open) {
    FileQuestion question;
    question.kind = open ? FileQuestion::Kind::Open : FileQuestion::Kind::Save;
    question.title = FromView(open ? mapping_file::kOpenTitle : mapping_file::kSaveTitle);
    question.filter = QStringLiteral("Velmor R-KX mapping (*.Rkx)");
    question.defaultSuffix = FromView(mapping_file::kDefaultExtension);
    // Neither dialog asks before overwriting, nor checks that an opened file exists: the
    // load reports a missing file itself.
    question.askBeforeReplacing = false;
    question.mustExist = false;
    // Open and save each remember their own last path. The first open starts in `appFolder` with
    // no name; the first save also starts there, with the initial save name filled in.
    const QString& last = open ? lastOpenPath_ : lastSavePath_;
    question.folder = settings_.appFolder;
    if (!last.isEmpty()) {
        question.folder = QFileInfo(last).absolutePath();
        question.name = QFileInfo(last).fileName();
    } else if (!open) {
        question.name = FromView(mapping_file::kInitialSaveName);
    }
    return files_->choose(this, question);
}

void MainWindow::openMappingFile() {
    const QString path = chooseMappingFile(true);
    // An empty path from the chooser ends the command with nothing loaded.
    if (path.isEmpty()) return;
    loadMappingFile(path);
}

void MainWindow::loadMappingFile(const QString& path) {
    // Stored before the load, so the next open dialog starts at this file even when the load
    // fails.
    lastOpenPath_ = path;
    act([&] { engine_.editor().OpenMappingFile(path.toStdString()); });
}

void MainWindow::saveMappingFile() {
    const QString path = chooseMappingFile(false);
    if (path.isEmpty()) return;
    lastSavePath_ = path;
    act([&] { engine_.editor().SaveMappingFile(path.toStdString()); });
}

void MainWindow::showShortcuts() {
    // Nothing happens until `setAuxiliaryWindows` has been called, or after that window has been
    // destroyed.
    if (!shortcuts_) return;
    shortcuts_->show();
    shortcuts_->raise();
    shortcuts_->activateWindow();
}

void MainWindow::showPresetWindow() {
    if (!presets_) return;
    presets_->show();
    // Raised but not activated, unlike the other windows, so keyboard focus stays where it was.
    presets_->raise();
}

void MainWindow::showTrend() {
    trend_->show();
    trend_->raise();
    trend_->activateWindow();
}

void MainWindow::toggleInputModeInfo() {
    // The info window is placed using this window's position and the dashboard's top edge.
    if (info_) info_->toggle(pos(), dashboard_->y());
}

}  // namespace rkx
