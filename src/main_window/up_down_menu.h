// The "Up / Down load" overlay: Up-load, Down-load, Compare, and either Cancel (from F7) or
// "Stay Offline" (after going online by hand or opening a mapping file). Below them, Report
// writes the printable service report of what the editor holds.
#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>
#include <optional>

#include "connection/engine.h"
#include "main_window/report_details_dialog.h"
#include "platform/file_chooser.h"

class QLabel;
class QPushButton;

namespace rkx {

class UpDownMenu final : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 220;

    UpDownMenu(Engine& engine, QWidget* parent = nullptr);

    void refresh(const ScreenModel& screen);

    QPushButton& uploadButton() { return *upload_; }
    QPushButton& downloadButton() { return *download_; }
    QPushButton& compareButton() { return *compare_; }
    QPushButton& stayOfflineButton() { return *stayOffline_; }
    QPushButton& cancelButton() { return *cancel_; }
    QPushButton& reportButton() { return *report_; }

    // Who answers where the report goes: the desktop's dialog unless replaced (tests).
    void setFileChooser(FileChooser& files) { files_ = &files; }

    // Who the report is for, asked before the path; a dialog unless replaced (tests).
    // Nothing means the operator cancelled.
    using DetailsAsker = std::function<std::optional<ReportDetails>(const QString& workshop,
                                                                    const ReportDetails& last)>;
    void setReportDetailsAsker(DetailsAsker ask) { askDetails_ = std::move(ask); }

  signals:
    // The report went to `path`.
    void reportWritten(const QString& path);

  private:
    void placeBottomButtons();
    void writeReport();

    Engine& engine_;
    QPushButton* upload_;
    QPushButton* download_;
    QPushButton* compare_;
    QPushButton* stayOffline_;
    QPushButton* cancel_;
    QLabel* reportLabel_;
    QPushButton* report_;
    DesktopFileChooser desktopFiles_;
    FileChooser* files_ = &desktopFiles_;
    DetailsAsker askDetails_;
    ReportDetails lastDetails_;  // offered again: one visit often needs more than one report
};

}  // namespace rkx
