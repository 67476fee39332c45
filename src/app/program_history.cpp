/*
 * Builds the desktop program's history: a local SQLite store in the data folder, a recorder
 * attached to the engine that writes points into it, optional sharing with a server given by URL
 * or read from ini files, and the history window, whose callbacks reach back into the engine and
 * the main window. Problems found while starting collect in startNotice_ for tellStartNotice() to
 * show; later ones go through tell() as non-modal warning boxes. Each kept point nudges sharing
 * and refreshes a visible window.
 */
#include "app/program_history.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSysInfo>

#include "history/history_recorder.h"
#include "history_store/history_sharing.h"
#include "history_store/shared_server.h"
#include "history_store/sqlite_history_store.h"
#include "history_window/history_window.h"
#include "main_window/main_window.h"
#include "platform/account_name.h"

namespace rkx {

namespace {

// Who is at the bench, as the system names the user and the computer.
PointOrigin ThisOrigin(bool demo) {
    return {AccountName(), QSysInfo::machineHostName().toStdString(), demo};
}

}  // namespace

ProgramHistory::ProgramHistory(Engine& engine, MainWindow& main, const QString& folder,
                               const QString& serverUrl, const QStringList& iniFolders, bool demo)
    : engine_(engine), main_(main) {
    const QString path = QDir(folder).filePath(QLatin1String(kHistoryFileName));
    // The store receives startNotice_, where the reason for a history that cannot be opened ends
    // up.
    store_ = std::make_unique<SqliteHistoryStore>(path, &startNotice_);
    store_->onNotice = [this](const QString& notice) { tell(notice); };
    recorder_ = std::make_unique<HistoryRecorder>(engine_, *store_, ThisOrigin(demo));
    // A history that could not be opened is told once, with its reason, by the start notice.
    recorder_->onNotKept = [this, toldAtStart = !store_->usable()](const std::string& message) {
        if (!toldAtStart) tell(QString::fromStdString(message));
    };
    // After the main window's own listener, so that a point is kept before the window acts.
    recorder_->attach();

    // The data folder is searched too, unless already listed; a URL from the command line skips
    // the files altogether.
    QStringList folders = iniFolders;
    if (!folders.contains(folder)) folders << folder;
    const SharedServerSetting server =
        serverUrl.isEmpty() ? ReadSharedServerSetting(folders) : ParseSharedServer(serverUrl);
    if (!server.problem.isEmpty()) {
        // A blank line between two notices.
        if (!startNotice_.isEmpty()) startNotice_ += QStringLiteral("\n\n");
        startNotice_ +=
            QStringLiteral("The history is kept on this computer only: ") + server.problem;
    }
    // Sharing needs both an address and a usable local store, and it works from the same file
    // path.
    if (server.address && store_->usable()) {
        sharing_ = std::make_unique<HistorySharing>(path, *server.address);
    }

    window_ = std::make_unique<HistoryWindow>(*store_);
    window_->sharing = sharing_ != nullptr;
    window_->connectedSerial = [this] {
        // No controller version means no controller identified, so no serial.
        return engine_.identity().controllerVersion.empty() ? std::string()
                                                            : engine_.identity().serial;
    };
    window_->presetNames = [this] { return engine_.screen().can.presetNames; };
    window_->openInEditor = [this](const RestorePoint& point) -> QString {
        // As F2: not while a transfer or a panel holds the window.
        if (!engine_.screen().functions.f2.enabled) {
            return QStringLiteral(
                "The editor is busy (F2 is not available now); try again when it is.");
        }
        const auto settings = SettingsOf(point);
        if (!settings) return QStringLiteral("This point holds no settings.");
        // The point's settings, their version and its serial go to the editor, then the main
        // window is redrawn.
        engine_.editor().LoadIntoEditor(settings->settings, settings->version, point.serial);
        main_.refresh();
        return {};
    };
    window_->chooseSaveFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(window_.get(), QStringLiteral("Save as"), suggested,
                                            QStringLiteral("Velmor R-KX mapping (*.Rkx)"));
    };
    window_->setSharingNote(sharingNote());
    if (sharing_) {
        connect(sharing_.get(), &HistorySharing::statusChanged, this,
                [this] { window_->setSharingNote(sharingNote()); });
        connect(sharing_.get(), &HistorySharing::pointsTaken, this, [this] {
            if (window_->isVisible()) window_->search();
        });
    }
    // A window that is not visible is not searched.
    recorder_->onKept = [this](const RestorePoint&) {
        if (sharing_) sharing_->nudge();
        if (window_->isVisible()) window_->search();
    };
    main_.showHistory = [this] { showWindow(); };
}

ProgramHistory::~ProgramHistory() {
    main_.showHistory = nullptr;
}

QString ProgramHistory::sharingNote() const {
    if (!store_->usable()) return QStringLiteral("The history cannot be kept this run.");
    if (!sharing_) return QStringLiteral("History kept on this computer: %1").arg(store_->path());
    const SharingStatus& status = sharing_->status();
    QString note = QStringLiteral("Shared with %1").arg(sharing_->address().shown);
    // For example, three points waiting and a server timing out give "Shared with X — 3 point(s)
    // not yet shared (server not reachable: timeout)". Only the problem's first line is shown, and
    // a refusal takes precedence over other problems.
    if (status.waiting > 0) {
        note += QStringLiteral(" — %1 point(s) not yet shared").arg(status.waiting);
    }
    if (!status.reachable && status.refused) {
        note += QStringLiteral(" (the server refused this computer, check the address: %1)")
                    .arg(status.problem.section(QLatin1Char('\n'), 0, 0));
    } else if (!status.reachable && !status.problem.isEmpty()) {
        note += QStringLiteral(" (server not reachable: %1)")
                    .arg(status.problem.section(QLatin1Char('\n'), 0, 0));
    }
    return note;
}

void ProgramHistory::showWindow() {
    // Called before show() so the window opens already on the connected controller.
    window_->showConnectedController();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void ProgramHistory::tellStartNotice() {
    if (!startNotice_.isEmpty()) tell(startNotice_);
}

void ProgramHistory::tell(const QString& text) {
    // Not modal: the operator reads it while the link goes on.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("History"), text,
                                QMessageBox::Ok, &main_);
    // Parented to the main window and deleted on close, so boxes do not pile up.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

}  // namespace rkx
