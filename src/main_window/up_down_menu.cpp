/*
 * Builds the "Up / Down load" overlay and sends each transfer button's click straight to the
 * engine's transfers; Report is handled here instead. refresh copies visibility from the screen
 * model and then lays out the bottom row again, so the row follows whichever of Stay Offline and
 * Cancel the model shows. writeReport asks in order for the customer details, the save path, then
 * builds and writes the PDF. It stops without writing anything whenever the operator cancels a
 * step.
 */
#include "main_window/up_down_menu.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "connection/service_report.h"
#include "look/button_pictures.h"
#include "report/report_pdf.h"
#include "report/workshop_setting.h"

namespace rkx {

namespace {

// Top of the Stay Offline / Cancel row, just below the Compare button, which ends at 126 + 38 =
// 164.
constexpr int kBottomRow = 176;
constexpr int kBottomButtonWidth = 120;
// The report row comes last, so the rows above keep their places.
constexpr int kReportRowBelowBottom = 42;

// The picture is drawn at 48 and shown at an icon size of 24, so the icon is scaled down rather
// than up; all three transfer buttons share this look.
QPushButton* TransferButton(const QString& caption, ButtonPicture picture, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setIcon(QIcon(DrawButtonPicture(picture, 48)));
    button->setIconSize(QSize(24, 24));
    return button;
}

}  // namespace

// The fixed height set here holds only until the first refresh, when placeBottomButtons makes room
// for the report row and sets the height again.
UpDownMenu::UpDownMenu(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("Up / Down load"), parent), engine_(engine) {
    setObjectName(QStringLiteral("GroupBox_up_download_menu"));
    setFixedSize(kWidth, kHeight);

    auto* uploadLabel = new QLabel(QStringLiteral("Up-load :"), this);
    uploadLabel->setGeometry(20, 36, 90, 34);
    upload_ = TransferButton(QStringLiteral("System \u2192 PC"), ButtonPicture::UpArrow, this);
    upload_->setObjectName(QStringLiteral("sBitBtn_Upload"));
    upload_->setGeometry(120, 34, 160, 38);

    auto* downloadLabel = new QLabel(QStringLiteral("Down-load :"), this);
    downloadLabel->setGeometry(20, 82, 90, 34);
    download_ = TransferButton(QStringLiteral("PC \u2192 System"), ButtonPicture::DownArrow, this);
    download_->setObjectName(QStringLiteral("sBitBtn_Download"));
    download_->setGeometry(120, 80, 160, 38);

    // Reads the controller beside the editor and changes neither.
    auto* compareLabel = new QLabel(QStringLiteral("Compare :"), this);
    compareLabel->setGeometry(20, 128, 90, 34);
    compare_ =
        TransferButton(QStringLiteral("PC \u2194 System"), ButtonPicture::UpDownArrows, this);
    compare_->setObjectName(QStringLiteral("compareWithController"));
    compare_->setToolTip(
        QStringLiteral("Show where the controller's settings differ from the editor's"));
    compare_->setGeometry(120, 126, 160, 38);

    stayOffline_ = new QPushButton(QStringLiteral("Stay &Offline"), this);
    stayOffline_->setObjectName(QStringLiteral("Button_stay_offline"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Button_cancel_Up_download_menu"));

    reportLabel_ = new QLabel(QStringLiteral("Report :"), this);
    report_ = new QPushButton(QStringLiteral("Report"), this);
    report_->setObjectName(QStringLiteral("writeServiceReport"));
    report_->setToolTip(QStringLiteral("Write a printable service report (PDF) of the settings"));

    // These handlers only call the engine; nothing here hides the overlay, which follows
    // model.visible in refresh.
    connect(upload_, &QPushButton::clicked, this, [this] { engine_.transfers().Upload(); });
    connect(download_, &QPushButton::clicked, this, [this] { engine_.transfers().Download(); });
    connect(compare_, &QPushButton::clicked, this,
            [this] { engine_.transfers().CompareWithController(); });
    connect(stayOffline_, &QPushButton::clicked, this,
            [this] { engine_.transfers().StayOffline(); });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { engine_.transfers().CloseUpDownMenu(); });
    connect(report_, &QPushButton::clicked, this, [this] { writeReport(); });
}

// placeBottomButtons must run after the setVisible calls, because it reads each button's hidden
// flag to decide what to centre.
void UpDownMenu::refresh(const ScreenModel& screen) {
    const UpDownMenuModel& model = screen.upDownMenu;
    setVisible(model.visible);
    stayOffline_->setVisible(model.stayOfflineVisible);
    cancel_->setVisible(model.cancelVisible);
    placeBottomButtons();
}

void UpDownMenu::placeBottomButtons() {
    // Usually one of the two shows; centre whatever is there.
    QList<QPushButton*> shown;
    // isHidden is used rather than isVisible because the whole overlay may be hidden, which makes
    // isVisible false for every child; isHidden reflects only the button's own flag.
    for (QPushButton* b : {stayOffline_, cancel_}) {
        if (!b->isHidden()) shown << b;
    }
    const int row = kBottomRow;
    const int reportRow = row + kReportRowBelowBottom;
    reportLabel_->setGeometry(20, reportRow + 2, 90, 30);
    report_->setGeometry(120, reportRow, 160, 34);
    // The report button ends at reportRow + 34, and 46 leaves 12 pixels below it: with kBottomRow
    // 176 the group becomes 176 + 42 + 46 = 264 high.
    setFixedHeight(reportRow + 46);
    const int gap = 16;
    // Two buttons give 2 * 120 + 1 * 16 = 256, so the first starts at (300 - 256) / 2 = 22 and the
    // second at 158. One button gives total 120 and x = 90. With none, total is 0 and the loop
    // places nothing.
    const int total = static_cast<int>(shown.size()) * kBottomButtonWidth +
                      std::max<int>(0, static_cast<int>(shown.size()) - 1) * gap;
    int x = (kWidth - total) / 2;
    for (QPushButton* b : shown) {
        b->setGeometry(x, row, kBottomButtonWidth, 30);
        x += kBottomButtonWidth + gap;
    }
}

// An asker installed with setReportDetailsAsker replaces the dialog; either one returns nothing on
// cancel, which ends here with nothing written.
void UpDownMenu::writeReport() {
    const QString workshop = ReadWorkshopName(QString::fromStdString(engine_.dataFolder()));
    const std::optional<ReportDetails> details =
        askDetails_ ? askDetails_(workshop, lastDetails_)
                    : AskReportDetails(workshop, lastDetails_, this);
    if (!details) return;
    // Stored before the path is asked, so a cancelled save still offers these details the next
    // time.
    lastDetails_ = *details;
    FileQuestion question;
    question.kind = FileQuestion::Kind::Save;
    question.title = QStringLiteral("Save report");
    question.folder = QDir::homePath();
    // Suggests report_<serial>.pdf, using the serial number the screen model currently holds.
    question.name =
        QStringLiteral("report_%1.pdf").arg(QString::fromStdString(engine_.screen().serialNumber));
    question.filter = QStringLiteral("PDF (*.pdf)");
    const QString path = files_->choose(this, question);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty()) return;
    // Local time to the minute, passed to BuildServiceReport as the report's time stamp.
    const std::string now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    ServiceReport report = BuildServiceReport(engine_, now);
    report.workshop = workshop.toStdString();
    report.customer = details->customer.toStdString();
    report.vehicle = details->vehicle.toStdString();
    const ReportWrite written = WriteServiceReportPdf(report, path);
    // On failure the chooser shows the error and the menu stays as it is, so the operator can try
    // another path.
    if (!written) {
        files_->tellFailure(this, QStringLiteral("Report"), QString::fromStdString(written.error));
        return;
    }
    // Done with: the menu from F7 closes as Cancel closes it. Where the operator went online
    // by hand it stays, since only he can say whether to connect or stay offline.
    if (cancel_->isVisible()) engine_.transfers().CloseUpDownMenu();
    // Emitted only after a successful write, after the menu may already have been closed.
    emit reportWritten(path);
}

}  // namespace rkx
