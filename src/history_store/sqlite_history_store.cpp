#include "history_store/sqlite_history_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "history_store/point_rows.h"
#include "history_store/sql_schema.h"

namespace rkx {

namespace {

// Long enough for another bench's single insert, short enough that the link never notices.
constexpr int kBusyTimeoutMs = 50;

QString NewConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("rkx-history-%1").arg(++count);
}

// SQLite's own codes for a file that is not a database or is damaged.
bool IsDamaged(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11");
}

bool CreateForOwnerOnly(const QString& path) {
    QFile file(path);
    if (file.exists()) return true;
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString Problem(const QSqlError& error) {
    return error.text().trimmed();
}

}  // namespace

QString LocalTimeOf(const std::string& utc) {
    QDateTime time = QDateTime::fromString(QString::fromStdString(utc), Qt::ISODateWithMs);
    if (!time.isValid()) return QString::fromStdString(utc);
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

SqliteHistoryStore::SqliteHistoryStore(const QString& path, QString* notice)
    : path_(path), connection_(NewConnectionName()) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    if (!open(notice) && problem_.isEmpty()) problem_ = QStringLiteral("cannot be opened");
    if (!problem_.isEmpty() && notice && notice->isEmpty()) {
        *notice =
            QStringLiteral("The history in %1 cannot be kept this run: %2").arg(path_, problem_);
    }
}

SqliteHistoryStore::~SqliteHistoryStore() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool SqliteHistoryStore::open(QString* notice) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!CreateForOwnerOnly(path_)) {
            problem_ = QStringLiteral("the file cannot be created");
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(path_);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            problem_ = Problem(db.lastError());
            return false;
        }
        QSqlQuery pragma(db);
        // A file set read-only keeps its old journal mode; reading it still works.
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // Reading the window's list through a mapping instead of a copy per page halves
        // the time ten thousand points take to open; writes still go through the file.
        pragma.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
        const bool readable = pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL")) &&
                              pragma.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        const QSqlError error = readable ? QSqlError() : pragma.lastError();
        QString why;
        if (readable) why = MigrateHistorySchema(db);
        if (readable && why.isEmpty()) return true;
        if (!readable && IsDamaged(error) && attempt == 0) {
            pragma = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection_);
            const QString asideName = setAside();
            if (asideName.isEmpty()) {
                problem_ = QStringLiteral("the file is damaged and cannot be set aside");
                return false;
            }
            if (notice) {
                *notice = QStringLiteral(
                              "The history file %1 was damaged. It was set aside as %2 and a "
                              "new history was started.")
                              .arg(path_, asideName);
            }
            continue;
        }
        problem_ = readable ? why : Problem(error);
        return false;
    }
    return false;
}

QString SqliteHistoryStore::setAside() {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = path_ + QStringLiteral(".damaged-") + stamp;
    if (!QFile::rename(path_, aside)) return {};
    for (const char* tail : {"-wal", "-shm"}) {
        const QString extra = path_ + QLatin1String(tail);
        if (QFile::exists(extra)) QFile::rename(extra, aside + QLatin1String(tail));
    }
    return QFileInfo(aside).fileName();
}

StoreOutcome SqliteHistoryStore::insert(const RestorePoint& point, bool shared) {
    if (!problem_.isEmpty()) return {false, problem_.toStdString()};
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) return {false, Problem(db.lastError()).toStdString()};
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO points (%1, shared_utc) VALUES (%2, ?)")
                      .arg(PointColumns(), PointPlaceholders()));
    BindPoint(query, point);
    query.addBindValue(shared ? QVariant(QString::fromStdString(point.utc))
                              : QVariant(QMetaType(QMetaType::QString)));
    if (!query.exec()) {
        const QString why = Problem(query.lastError());
        db.rollback();
        return {false, why.toStdString()};
    }
    if (!db.commit()) {
        const QString why = Problem(db.lastError());
        db.rollback();
        return {false, why.toStdString()};
    }
    return {true, {}};
}

StoreOutcome SqliteHistoryStore::add(const RestorePoint& point) {
    return insert(point, false);
}

StoreOutcome SqliteHistoryStore::addShared(const RestorePoint& point) {
    return insert(point, true);
}

std::vector<RestorePoint> SqliteHistoryStore::points(const PointQuery& request) {
    std::vector<RestorePoint> found;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen()) return found;
    const QueryFilter filter = FilterFor(request);
    QString sql = QStringLiteral("SELECT %1 FROM points%2 ORDER BY utc DESC, seq DESC")
                      .arg(SelectedColumns(request.withRecords), filter.where);
    if (request.limit > 0) sql += QStringLiteral(" LIMIT %1").arg(request.limit);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : filter.values) query.addBindValue(value);
    if (!query.exec()) return found;
    while (query.next()) found.push_back(PointFromRow(query, request.withRecords));
    return found;
}

std::optional<RestorePoint> SqliteHistoryStore::point(const std::string& id) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen()) return std::nullopt;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT %1 FROM points WHERE id = ?").arg(SelectedColumns(true)));
    query.addBindValue(QString::fromStdString(id));
    if (!query.exec() || !query.next()) return std::nullopt;
    return PointFromRow(query, true);
}

std::vector<RestorePoint> SqliteHistoryStore::unshared(int limit) {
    std::vector<RestorePoint> found;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen()) return found;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT %1 FROM points WHERE shared_utc IS NULL ORDER BY seq LIMIT ?")
            .arg(SelectedColumns(true)));
    query.addBindValue(limit);
    if (!query.exec()) return found;
    while (query.next()) found.push_back(PointFromRow(query, true));
    return found;
}

bool SqliteHistoryStore::markShared(const std::string& id, const std::string& utc) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE points SET shared_utc = ? WHERE id = ?"));
    query.addBindValue(QString::fromStdString(utc));
    query.addBindValue(QString::fromStdString(id));
    return query.exec();
}

int SqliteHistoryStore::unsharedCount() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM points WHERE shared_utc IS NULL")) ||
        !query.next()) {
        return 0;
    }
    return query.value(0).toInt();
}

QString SqliteHistoryStore::sharingValue(const QString& name) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT value FROM sharing_state WHERE name = ?"));
    query.addBindValue(name);
    if (!query.exec() || !query.next()) return {};
    return query.value(0).toString();
}

bool SqliteHistoryStore::setSharingValue(const QString& name, const QString& value) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("INSERT OR REPLACE INTO sharing_state (name, value) VALUES (?, ?)"));
    query.addBindValue(name);
    query.addBindValue(value);
    return query.exec();
}

}  // namespace rkx
