#include "history_store/history_sharing.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <atomic>
#include <vector>

#include "history_store/point_rows.h"
#include "history_store/sql_schema.h"
#include "history_store/sqlite_history_store.h"

namespace rkx {

namespace {

constexpr int kSendBatch = 200;
constexpr int kTakeBatch = 500;
const QString kLastTakenKey = QStringLiteral("server_last_seq");

QString NewServerConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("rkx-history-server-%1").arg(++count);
}

// Sharing threads blocked on a server that does not answer. A running QThread can be neither
// waited for nor deleted, so each is kept here until the process ends, which the programs
// do at once after leaving one. Its worker (and timer) still go with the thread's own
// deferred deletes if the server answers after all. Touched by the owning thread only.
std::vector<QThread*>& ThreadsLeftRunning() {
    // Never destroyed: the threads stay reachable to the very end, after static destructors.
    static auto* threads = new std::vector<QThread*>;
    return *threads;
}

std::string UtcNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace

SharingWorker::SharingWorker(QString localPath, SharedServerAddress address)
    : localPath_(std::move(localPath)),
      address_(std::move(address)),
      serverConnection_(NewServerConnectionName()) {}

SharingWorker::~SharingWorker() {
    dropServer();
}

void SharingWorker::dropServer() {
    {
        QSqlDatabase db = QSqlDatabase::database(serverConnection_, false);
        if (db.isOpen()) db.close();
    }
    if (QSqlDatabase::contains(serverConnection_)) QSqlDatabase::removeDatabase(serverConnection_);
    serverReady_ = false;
}

bool SharingWorker::connectServer(QString& problem) {
    if (serverReady_) return true;
    dropServer();
    QSqlDatabase db = AddSharedServerConnection(address_, serverConnection_);
    if (!db.open()) {
        problem = db.lastError().text().trimmed();
        return false;
    }
    QSqlQuery limits(db);
    if (!limits.exec(QStringLiteral("SET statement_timeout = %1").arg(kServerStatementTimeoutMs)) ||
        !limits.exec(QStringLiteral("SET lock_timeout = %1").arg(kServerLockTimeoutMs))) {
        problem = limits.lastError().text().trimmed();
        return false;
    }
    problem = MigrateHistorySchema(db);
    if (!problem.isEmpty()) return false;
    serverReady_ = true;
    return true;
}

bool SharingWorker::sendWaiting(QString& problem) {
    SqliteHistoryStore local(localPath_, nullptr, StoreRole::Helper);
    if (!local.usable()) return true;  // nothing can wait in a store that cannot be read
    QSqlDatabase db = QSqlDatabase::database(serverConnection_, false);
    const auto failed = [&](const QSqlError& error) {
        problem = error.text().trimmed();
        // A server gone mid-batch has dropped the batch itself; one still there is told to.
        db.rollback();
        return false;
    };
    for (;;) {
        const std::vector<RestorePoint> waiting = local.unshared(kSendBatch);
        if (waiting.empty()) return true;
        // A batch is one transaction on the server: its commit, a flush of the server's log,
        // is what a point costs, so a week's outbox goes in seconds, not minutes. A failure
        // anywhere in it leaves the server without any of the batch, which goes again later.
        if (!db.transaction()) {
            problem = db.lastError().text().trimmed();
            return false;
        }
        QSqlQuery insert(db);
        // A prepare that fails (a lock's time-out) must be told as itself: executing the
        // unprepared statement would only add a syntax error.
        if (!insert.prepare(
                QStringLiteral("INSERT INTO points (%1) VALUES (%2) ON CONFLICT (id) DO NOTHING")
                    .arg(PointColumns(), PointPlaceholders()))) {
            return failed(insert.lastError());
        }
        for (const RestorePoint& point : waiting) {
            BindPoint(insert, point);
            if (!insert.exec()) return failed(insert.lastError());
        }
        insert = QSqlQuery();
        if (!db.commit()) return failed(db.lastError());
        // Lost here, the batch goes again next time and the server ignores what it holds.
        std::vector<std::string> ids;
        ids.reserve(waiting.size());
        for (const RestorePoint& point : waiting) ids.push_back(point.id);
        if (!local.markShared(ids, UtcNow())) return true;
    }
}

bool SharingWorker::takeNew(QString& problem, int& taken) {
    SqliteHistoryStore local(localPath_, nullptr, StoreRole::Helper);
    if (!local.usable()) return true;
    QSqlDatabase db = QSqlDatabase::database(serverConnection_, false);
    qlonglong last = local.sharingValue(kLastTakenKey).toLongLong();
    for (;;) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(
                QStringLiteral("SELECT %1, seq FROM points WHERE seq > ? ORDER BY seq LIMIT ?")
                    .arg(SelectedColumns(true)))) {
            problem = query.lastError().text().trimmed();
            return false;
        }
        query.addBindValue(last);
        query.addBindValue(kTakeBatch);
        if (!query.exec()) {
            problem = query.lastError().text().trimmed();
            return false;
        }
        int rows = 0;
        while (query.next()) {
            ++rows;
            const RestorePoint point = PointFromRow(query, true);
            const StoreOutcome kept = local.addShared(point);
            if (!kept.kept) return true;  // the local store tells its own trouble
            last = query.value(16).toLongLong();
            ++taken;
        }
        local.setSharingValue(kLastTakenKey, QString::number(last));
        if (rows < kTakeBatch) return true;
    }
}

void SharingWorker::exchange() {
    SharingStatus status;
    QString problem;
    int taken = 0;
    status.reachable = connectServer(problem) && sendWaiting(problem) && takeNew(problem, taken);
    if (!status.reachable) dropServer();
    status.problem = problem;
    // A socket folder that is not there is a wrong setting; a socket missing from its folder
    // is a server that is not running.
    const bool noSocketFolder =
        address_.host.startsWith(QLatin1Char('/')) && !QFileInfo(address_.host).isDir();
    status.refused = !status.reachable && (IsSettingProblem(problem) || noSocketFolder);
    {
        SqliteHistoryStore local(localPath_, nullptr, StoreRole::Helper);
        status.waiting = local.unsharedCount();
    }
    emit statusChanged(status);
    if (taken > 0) emit pointsTaken(taken);
}

HistorySharing::HistorySharing(const QString& localPath, const SharedServerAddress& address,
                               int intervalMs, QObject* parent)
    : QObject(parent), address_(address), thread_(new QThread) {
    qRegisterMetaType<rkx::SharingStatus>();
    auto* worker = new SharingWorker(localPath, address);
    worker->moveToThread(thread_);
    auto* timer = new QTimer;
    timer->setInterval(intervalMs);
    timer->moveToThread(thread_);
    connect(thread_, &QThread::started, timer, qOverload<>(&QTimer::start));
    connect(thread_, &QThread::started, worker, &SharingWorker::exchange);
    connect(timer, &QTimer::timeout, worker, &SharingWorker::exchange);
    connect(this, &HistorySharing::exchangeRequested, worker, &SharingWorker::exchange);
    connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread_, &QThread::finished, timer, &QObject::deleteLater);
    connect(worker, &SharingWorker::statusChanged, this, [this](const SharingStatus& status) {
        status_ = status;
        emit statusChanged(status);
    });
    connect(worker, &SharingWorker::pointsTaken, this, &HistorySharing::pointsTaken);
    thread_->start();
}

HistorySharing::~HistorySharing() {
    thread_->quit();
    if (thread_->wait(kSharingExitWaitMs)) {
        delete thread_;
        return;
    }
    // Blocked on a server that does not answer: left as it is, the program ends without it.
    ThreadsLeftRunning().push_back(thread_);
}

bool HistorySharing::leftRunning() {
    return !ThreadsLeftRunning().empty();
}

FinalSharing::FinalSharing(const QString& localPath, const SharedServerAddress& address)
    : thread_(new QThread) {
    qRegisterMetaType<rkx::SharingStatus>();
    auto* worker = new SharingWorker(localPath, address);
    worker->moveToThread(thread_);
    connect(this, &FinalSharing::exchangeRequested, worker, &SharingWorker::exchange);
    connect(worker, &SharingWorker::statusChanged, this, [this](const SharingStatus& status) {
        status_ = status;
        done_ = true;
        loop_.quit();
    });
    connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
    thread_->start();
}

FinalSharing::~FinalSharing() {
    thread_->quit();
    if (done_ && thread_->wait(kSharingExitWaitMs)) {
        delete thread_;
        return;
    }
    ThreadsLeftRunning().push_back(thread_);
}

bool FinalSharing::run(int waitMs) {
    emit exchangeRequested();
    QTimer::singleShot(waitMs, &loop_, &QEventLoop::quit);
    if (!done_) loop_.exec();
    return done_;
}

void FinalSharing::giveUp() {
    loop_.quit();
}

bool IsSettingProblem(const QString& answer) {
    // libpq's and the server's words for a wrong database, user, socket or right; an
    // outage reads "could not connect", "timeout", "terminating connection" and the like.
    static const char* const kSettingWords[] = {
        "does not exist",    "authentication failed", "password",
        "permission denied", "no pg_hba.conf entry",  "role ",
    };
    for (const char* words : kSettingWords) {
        if (answer.contains(QLatin1String(words), Qt::CaseInsensitive)) return true;
    }
    return false;
}

void HistorySharing::nudge() {
    emit exchangeRequested();
}

}  // namespace rkx
