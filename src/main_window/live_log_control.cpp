/*
 * Runs the recording of live data to CSV files. The record button toggles between start and stop.
 * start opens a LiveDataLog file in folder_, named from clock() and the engine's serial number.
 * append writes each reply while recording and moves to a new file when the serial number changes;
 * linkWentOffline only marks the indicator. Every change ends in showState, which redraws the dot,
 * row count, button and tooltips from log_ and folder_. Errors on start show a box at once; errors
 * on append are queued for later.
 */
#include "main_window/live_log_control.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#include "look/button_pictures.h"

namespace rkx {

namespace {

const QColor kRecordRed(0xFF, 0x3B, 0x30);

// A circle inset by 1 px with a darker outline of the same colour. It is used at 14 px for the
// recording dot and at 12 px for the button's icon.
QPixmap Dot(const QColor& colour, int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return picture;
}

// A square inset by 2 px on each side, used as the stop icon.
QPixmap Square(const QColor& colour, int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.fillRect(QRect(2, 2, size - 4, size - 4), colour);
    return picture;
}

std::filesystem::path FolderPath(const QString& folder) {
    return std::filesystem::path(QDir::toNativeSeparators(folder).toStdU16String());
}

// A name already taken in the same second gets a number, so that no earlier log is lost.
std::filesystem::path FreePath(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path path = folder / name;
    const std::string stem = path.stem().string();
    // With "x.csv" taken, the name becomes "x_2.csv", then "x_3.csv". Each try keeps the first
    // name's stem and always ends in ".csv".
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = folder / (stem + "_" + std::to_string(n) + ".csv");
    }
    return path;
}

}  // namespace

LiveLogControl::LiveLogControl(Engine& engine, QWidget* parent)
    : QWidget(parent), engine_(engine), folder_(DefaultFolder()) {
    setObjectName(QStringLiteral("LiveLogControl"));
    setFixedSize(kWidth, kHeight);

    dot_ = new QLabel(this);
    dot_->setPixmap(Dot(kRecordRed, 14));
    dot_->setGeometry(0, 8, 14, 14);
    indicator_ = new QLabel(this);
    indicator_->setObjectName(QStringLiteral("liveLogIndicator"));
    indicator_->setGeometry(18, 0, 178, kHeight);
    indicator_->setTextFormat(Qt::RichText);

    record_ = new QPushButton(this);
    record_->setObjectName(QStringLiteral("liveLogRecord"));
    record_->setGeometry(200, 1, 96, 28);
    // One button serves both ways, its action chosen by whether a log is open at the click.
    connect(record_, &QPushButton::clicked, this, [this] {
        if (logging()) {
            stop();
        } else {
            start();
        }
    });

    folderButton_ = new QPushButton(this);
    folderButton_->setObjectName(QStringLiteral("liveLogFolder"));
    folderButton_->setIcon(QIcon(DrawButtonPicture(ButtonPicture::OpenFolder, 48)));
    folderButton_->setIconSize(QSize(20, 20));
    folderButton_->setStyleSheet(QStringLiteral("padding: 0px;"));
    folderButton_->setGeometry(300, 1, 30, 28);
    connect(folderButton_, &QPushButton::clicked, this, [this] { askForFolder(); });

    showState();
}

QString LiveLogControl::DefaultFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may report no documents location; the home folder is used then, with "R-KX logs" inside
    // either one.
    return QDir(documents.isEmpty() ? QDir::homePath() : documents)
        .filePath(QStringLiteral("R-KX logs"));
}

void LiveLogControl::setFolder(const QString& folder) {
    // An empty choice, such as a cancelled dialog, keeps the current folder; showState still runs.
    if (!folder.isEmpty()) folder_ = folder;
    showState();
}

void LiveLogControl::askForFolder() {
    // When chooseFolder is set it answers instead of the desktop dialog; both start at the current
    // folder.
    const QString chosen = chooseFolder ? chooseFolder(folder_)
                                        : QFileDialog::getExistingDirectory(
                                              this, QStringLiteral("Folder for logs"), folder_);
    // A running log stays where it is; the next one goes to the new folder.
    setFolder(chosen);
}

bool LiveLogControl::start() {
    // An open log is kept; no second file is started.
    if (logging()) return true;
    waitingForLink_ = false;
    // The serial number is read from the engine's screen at this moment and names the file.
    const bool ok = openFile(engine_.screen().serialNumber);
    // On failure the box appears at once with the log's own error text, and no file is open.
    if (!ok) engine_.ShowBox(BoxKind::Error, Message{MessageId::LiveLogFailed, log_.error()});
    showState();
    return ok;
}

bool LiveLogControl::openFile(const std::string& serial) {
    const std::filesystem::path folder = FolderPath(folder_);
    std::error_code ec;
    // Errors here are swallowed into ec; a folder that cannot be made shows up as log_.start
    // failing below.
    std::filesystem::create_directories(folder, ec);
    const auto path = FreePath(folder, LiveDataLog::AutomaticFileName(clock(), serial));
    // serial_ changes only on success, so it always names the controller of the file actually
    // open.
    if (!log_.start(path)) return false;
    serial_ = serial;
    return true;
}

void LiveLogControl::reportLater() {
    // Rows arrive in the middle of the engine's reply handling; a modal box there would let
    // the next replies in before this one is finished. The rows written so far stay.
    const std::string text = log_.error();
    // The queued call runs the box after the current reply is handled. The text is taken now, by
    // value, because the log's error may change before then.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            engine_.ShowBox(BoxKind::Error, Message{MessageId::LiveLogFailed, text});
        },
        Qt::QueuedConnection);
}

void LiveLogControl::stop() {
    log_.stop();
    // Clearing the flag keeps a later recording from starting with the offline note.
    waitingForLink_ = false;
    showState();
}

void LiveLogControl::append(Clock::time_point when, const LiveData& data) {
    if (!logging()) return;
    // A row arriving means the link is back, so the offline note goes.
    waitingForLink_ = false;
    const std::string& serial = engine_.screen().serialNumber;
    if (serial != serial_) {
        // Another controller answers now: a file holds one controller, as its name says.
        const std::filesystem::path previous = log_.path();
        // The row count is read before stop. The previous controller's file is deleted only when
        // it holds no rows; a file with rows is kept.
        const bool empty = log_.rows() == 0;
        log_.stop();
        std::error_code ec;
        if (empty) std::filesystem::remove(previous, ec);
        // If the new file cannot be opened, recording stays stopped, the box is queued, and
        // showState shows the idle state.
        if (!openFile(serial)) {
            reportLater();
            showState();
            return;
        }
    }
    // A row that fails to be written is reported later; recording is left in whatever state log_
    // is in.
    if (!log_.append(when, data)) reportLater();
    showState();
}

void LiveLogControl::linkWentOffline() {
    // Ignored while not recording, so the note never appears on an idle control.
    if (!logging()) return;
    waitingForLink_ = true;
    showState();
}

void LiveLogControl::showState() {
    const bool on = logging();
    dot_->setVisible(on);
    indicator_->setVisible(on);
    if (on) {
        // The count uses the locale's grouping, so 12345 reads "12,345" in English.
        const QString rows = QLocale().toString(static_cast<qlonglong>(log_.rows()));
        QString text = QStringLiteral("<b style=\"color:#ff3b30\">REC</b>&nbsp;&nbsp;%1 rows")
                           .arg(rows.toHtmlEscaped());
        if (waitingForLink_) text += QStringLiteral(" &middot; <i>link offline</i>");
        indicator_->setText(text);
        // The tooltip holds the full path of the open file.
        indicator_->setToolTip(QString::fromStdU16String(log_.path().u16string()));
    }
    // While recording, the button reads "Stop log" with a light square; otherwise it reads "Log"
    // with the red dot and a tooltip naming the folder.
    record_->setText(on ? QStringLiteral("Stop log") : QStringLiteral("Log"));
    record_->setIcon(QIcon(on ? Square(QColor(0xF0, 0xF0, 0xF0), 12) : Dot(kRecordRed, 12)));
    record_->setToolTip(on ? QStringLiteral("Stop recording the live data")
                           : QStringLiteral("Record the live data to a CSV file in ") +
                                 QDir::toNativeSeparators(folder_));
    folderButton_->setToolTip(QStringLiteral("Folder for logs: ") +
                              QDir::toNativeSeparators(folder_));
}

}  // namespace rkx
