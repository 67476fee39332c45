// The trend window as a reviewer of a recorded live-data log: open (the chooser or a dropped
// file), the whole log or a part of it in view, zoom and pan by key, and back to live.
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "connection/live_log_reader.h"
#include "look/colours.h"
#include "windows/trend_chart.h"
#include "windows/trend_window.h"

namespace rkx {

namespace {

// A dropped file, when it is one local file.
QString DroppedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) return {};
    const QUrl url = mime->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

const QString& TrendWindow::reviewedLog() const {
    static const QString none;
    return review_ ? review_->path : none;
}

bool TrendWindow::openLog(const QString& path) {
    const LiveLogReading reading = ReadLiveLog(std::filesystem::path(path.toStdU16String()));
    if (!reading.ok) {
        files_->tellFailure(this, QStringLiteral("Open log"),
                            QString::fromStdString(reading.error));
        return false;
    }
    Review review;
    review.path = path;
    // A value the log has no column for was not measured: it is shown as absent, not as 0.
    review.samples = TrendSamplesOfLog(reading.log.samples, reading.log.missing);
    review.missing = reading.log.missing;
    review.gaps = static_cast<int>(reading.log.gaps.size());
    review.truncated = reading.log.truncated;
    review.skippedRows = reading.log.skippedRows;
    review_ = std::move(review);
    cursor_.reset();
    // The live spans say nothing of a log: the status names its time and the axis reads it.
    span_->setEnabled(false);
    span_->setVisible(false);
    spanLabel_->setVisible(false);
    pause_->setEnabled(false);
    live_->setVisible(true);
    viewport_.showLog(review_->samples.front().ms, review_->samples.back().ms);
    updateTitle();
    redraw();
    return true;
}

void TrendWindow::chooseAndOpenLog() {
    FileQuestion question;
    question.kind = FileQuestion::Kind::Open;
    question.title = QStringLiteral("Open log");
    question.folder = review_ ? QFileInfo(review_->path).absolutePath()
                              : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    question.filter = QStringLiteral("Live data log (*.csv)");
    const QString path = files_->choose(this, question);
    if (!path.isEmpty()) openLog(path);
}

void TrendWindow::showLive() {
    if (!review_) return;
    review_.reset();
    cursor_.reset();
    span_->setEnabled(true);
    span_->setVisible(true);
    spanLabel_->setVisible(true);
    pause_->setEnabled(true);
    live_->setVisible(false);
    viewport_.leaveLog();
    // Paused before the log was opened, the view comes back where it was held.
    if (paused_) shown_ = history_.between(viewFrom(), viewEnd());
    updateTitle();
    redraw();
}

void TrendWindow::updateTitle() {
    setWindowTitle(review_ ? QStringLiteral("R-KX log review \u2013 ") +
                                 QFileInfo(review_->path).fileName()
                           : QString::fromLatin1(kLiveTitle));
}

void TrendWindow::showWholeLog() {
    if (!review_) return;
    viewport_.showWholeLog();
    redraw();
}

void TrendWindow::zoomLog(double factor, std::int64_t around) {
    if (!review_ || factor <= 0) return;
    viewport_.zoom(factor, around);
    redraw();
}

void TrendWindow::panLog(std::int64_t ms) {
    if (!review_) return;
    viewport_.pan(ms);
    redraw();
}

bool TrendWindow::handleLogKey(int key) {
    if (!review_) return false;
    const std::int64_t span = viewport_.span();
    const std::int64_t middle = viewEnd() - span / 2;
    switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomLog(0.5, middle);
            return true;
        case Qt::Key_Minus:
            zoomLog(2.0, middle);
            return true;
        case Qt::Key_Left:
            panLog(-span / 4);
            return true;
        case Qt::Key_Right:
            panLog(span / 4);
            return true;
        case Qt::Key_Home:
            showWholeLog();
            return true;
        default:
            return false;
    }
}

void TrendWindow::keyPressEvent(QKeyEvent* event) {
    if (!handleLogKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TrendWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleLogKey(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TrendWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TrendWindow::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openLog(path);
}

}  // namespace rkx
