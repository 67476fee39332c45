#include "history_store/sqlite_history_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <atomic>

#include "history_store/checked_file_mark.h"
#include "history_store/point_rows.h"
#include "history_store/sql_schema.h"

namespace rkx {

namespace {

// Long enough for another bench's single insert, short enough that the link never notices.
constexpr int kBusyTimeoutMs = 50;

// Qt tells connections apart by name, so each store needs its own; the atomic counter keeps names
// distinct across threads, the first being "rkx-history-1".
QString NewConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("rkx-history-%1").arg(++count);
}

// SQLite's primary result codes (the extended ones keep them in their low byte).
enum SqliteCode {
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26
};

// The native code arrives as text; masking with 0xff maps an extended code such as 266 (an I/O
// error on read) to its primary 10. A code that is not a number gives 0, which PlainFileProblem
// treats as the default case.
int CodeOf(const QSqlError& error) {
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    return number ? code & 0xff : 0;
}

// A file that is not a database or is damaged somewhere.
bool IsDamaged(const QSqlError& error) {
    const int code = CodeOf(error);
    return code == SqliteCode::Corrupt || code == SqliteCode::NotADatabase;
}

// The local file's columns: a point's, then the demo mark.
constexpr int kDemoColumn = 16;

// Column 16 is the first one after the point's own columns, matching the order localColumns
// selects.
RestorePoint LocalPoint(const QSqlQuery& row, bool withRecord) {
    RestorePoint point = PointFromRow(row, withRecord);
    point.demo = row.value(kDemoColumn).toInt() != 0;
    return point;
}

// Whether the points table of `db` has a column (a file of an older version may lack one).
bool HasColumn(QSqlDatabase& db, const QString& column) {
    QSqlQuery info(db);
    if (!info.exec(QStringLiteral("PRAGMA table_info(points)"))) return false;
    while (info.next()) {
        if (info.value(1).toString() == column) return true;
    }
    return false;
}

// An existing file is left as it is, permissions included. A new one is created empty and limited
// to owner read and write before SQLite opens it, and SQLite treats an empty file as a new
// database.
bool CreateForOwnerOnly(const QString& path) {
    QFile file(path);
    if (file.exists()) return true;
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

// The room is measured on the file's folder; a disk Qt cannot describe passes -1, which never
// counts as full.
QString PlainFileProblem(const QSqlError& error, const QString& path) {
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return PlainFileProblem(error, path, disk.isValid() ? disk.bytesAvailable() : -1);
}

QString PlainFileProblem(const QSqlError& error, const QString& path, qint64 roomLeft) {
    const QString folder = QFileInfo(path).absolutePath();
    // SQLite says a disk is full only where a write found no room; the log and its index
    // that a full disk cannot make (even to read) come back as I/O errors.
    constexpr qint64 kFullBelow = 1 << 20;
    // Full means less than 1 MiB is known to be free. For example, an I/O error with 300 KB left
    // is reported as a full disk, while the same error with the room unknown is reported as a
    // failed disk.
    const bool noRoom = roomLeft >= 0 && roomLeft < kFullBelow;
    switch (CodeOf(error)) {
        case SqliteCode::ReadOnly:
            return QStringLiteral(
                       "%1 can only be read: the file or its folder %2 does not allow "
                       "writing")
                .arg(path, folder);
        case SqliteCode::Full:
            return QStringLiteral("the disk holding %1 is full").arg(folder);
        case SqliteCode::IoError:
            if (noRoom) return QStringLiteral("the disk holding %1 is full").arg(folder);
            return QStringLiteral("%1 could not be read or written: the disk failed (%2)")
                .arg(path, error.text().trimmed());
        case SqliteCode::Busy:
        case SqliteCode::Locked:
            return QStringLiteral("%1 is in use by another program").arg(path);
        case SqliteCode::CantOpen:
            return QStringLiteral(
                       "%1 cannot be opened (check that the folder %2 exists and may "
                       "be written)")
                .arg(path, folder);
        case SqliteCode::Corrupt:
        case SqliteCode::NotADatabase:
            return QStringLiteral("%1 is damaged").arg(path);
        default:
            // Codes without a plain wording, 0 included, fall back to the driver's own text.
            return error.text().trimmed();
    }
}

// A time that does not parse as ISO with milliseconds is shown exactly as stored.
QString LocalTimeOf(const std::string& utc) {
    QDateTime time = QDateTime::fromString(QString::fromStdString(utc), Qt::ISODateWithMs);
    if (!time.isValid()) return QString::fromStdString(utc);
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The folder is made first so that opening can create the file. A helper that finds damage closes
// its connection but keeps problem_, so usable() stays false for it. The generic notice is written
// only when nothing was said yet, so a notice about a file set aside takes precedence; when
// starting afresh fails, it returns empty and the generic notice carries problem_ instead.
SqliteHistoryStore::SqliteHistoryStore(const QString& path, QString* notice, StoreRole role)
    : path_(path), connection_(NewConnectionName()), role_(role) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    FileState state = openFile();
    if (state == FileState::Damaged && role_ == StoreRole::Owner) {
        const QString told = startAfresh();
        if (notice && !told.isEmpty()) *notice = told;
    } else if (state == FileState::Damaged) {
        // The owner sets it aside; a helper just keeps away.
        closeFile();
    }
    if (!problem_.isEmpty() && notice && notice->isEmpty()) {
        *notice =
            QStringLiteral("The history in %1 cannot be kept this run: %2").arg(path_, problem_);
    }
}

// The connection is closed before the file is marked, and only an owner whose open file was known
// whole marks it.
SqliteHistoryStore::~SqliteHistoryStore() {
    closeFile();
    // Closed cleanly, the file is whole as this program leaves it: the next start need not
    // read it all again, unless something else changes it meanwhile.
    if (role_ == StoreRole::Owner && usable() && checked_) MarkChecked(path_, true);
}

// The inner scope destroys this handle before removeDatabase, which Qt expects to be called only
// when no handle to the connection remains in use.
void SqliteHistoryStore::closeFile() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) db.close();
    }
    if (QSqlDatabase::contains(connection_)) QSqlDatabase::removeDatabase(connection_);
}

// Every failure leaves its reason in problem_, which is cleared at the start so that a reopen from
// startAfresh begins clean.
SqliteHistoryStore::FileState SqliteHistoryStore::openFile() {
    problem_.clear();
    if (!CreateForOwnerOnly(path_)) {
        problem_ = QStringLiteral(
                       "%1 cannot be created in %2 (a folder that does not allow "
                       "writing, or a full disk)")
                       .arg(QFileInfo(path_).fileName(), QFileInfo(path_).absolutePath());
        return FileState::Unusable;
    }
    // The connection stays registered even when opening fails; closeFile removes it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    const auto failed = [&](const QSqlError& error) {
        problem_ = PlainFileProblem(error, path_);
        return IsDamaged(error) ? FileState::Damaged : FileState::Unusable;
    };
    // Taken before SQLite opens the file, which may start a log beside it.
    const bool unchanged = role_ == StoreRole::Owner && UnchangedSinceChecked(path_);
    checked_ = unchanged;
    if (!db.open()) return failed(db.lastError());
    QSqlQuery pragma(db);
    // A file set read-only keeps its old journal mode; reading it still works.
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Reading the window's list through a mapping instead of a copy per page halves
    // the time ten thousand points take to open; writes still go through the file.
    pragma.exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    // SQLite reads the file lazily, so the count from sqlite_master is the first statement that
    // touches it: a locked file or one that is not a database fails here rather than in open.
    if (!pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL")) ||
        !pragma.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
        return failed(pragma.lastError());
    }
    // A helper never reads the file whole; that is left to the owner.
    if (role_ == StoreRole::Owner && !unchanged) {
        // A damaged page shows only when a statement reads it, which may be weeks later and
        // in the middle of keeping a point: a file that may have changed since it was last
        // known whole is looked at once, now.
        const FileState whole = checkWhole(pragma);
        if (whole != FileState::Ready) return whole;
        checked_ = true;
        // Records that the file was just found whole; the destructor calls MarkChecked again with
        // true after a clean close.
        MarkChecked(path_, false);
    }
    pragma = QSqlQuery();
    const QString why = MigrateHistorySchema(db);
    // A file that can only be read keeps its older schema, and is still read.
    demoColumn_ =
        HasColumn(db, QStringLiteral("demo")) ? QStringLiteral("demo") : QStringLiteral("0");
    if (!why.isEmpty()) {
        // Damage in a file that was not read whole shows here first.
        if (unchanged) {
            QSqlQuery check(db);
            if (checkWhole(check) == FileState::Damaged) return FileState::Damaged;
        }
        problem_ = why;
        return FileState::Unusable;
    }
    return FileState::Ready;
}

// quick_check(1) stops at the first problem it finds and returns "ok" for a sound file. A step
// that fails while reading the verdict is classified like a failed exec.
SqliteHistoryStore::FileState SqliteHistoryStore::checkWhole(QSqlQuery& pragma) {
    ++wholeChecks_;
    const auto failed = [&](const QSqlError& error) {
        problem_ = PlainFileProblem(error, path_);
        return IsDamaged(error) ? FileState::Damaged : FileState::Unusable;
    };
    if (!pragma.exec(QStringLiteral("PRAGMA quick_check(1)"))) return failed(pragma.lastError());
    const QString verdict = pragma.next() ? pragma.value(0).toString() : QString();
    if (pragma.lastError().isValid()) return failed(pragma.lastError());
    if (verdict != QLatin1String("ok")) {
        problem_ = QStringLiteral("%1 is damaged (%2)").arg(path_, verdict);
        return FileState::Damaged;
    }
    return FileState::Ready;
}

// The connection must be closed before the rename. The new file gets its full check, since
// setAside forgets the mark, and openFile clears problem_. On any failure problem_ says why and
// the returned text is empty, so the caller knows nothing was started.
QString SqliteHistoryStore::startAfresh() {
    closeFile();
    const QString aside = setAside();
    if (aside.isEmpty()) {
        problem_ = QStringLiteral("the file is damaged and cannot be set aside");
        return {};
    }
    if (openFile() != FileState::Ready) {
        closeFile();
        if (problem_.isEmpty()) problem_ = QStringLiteral("a new file cannot be started");
        return {};
    }
    const int carried = carryOver(aside);
    QString told = QStringLiteral(
                       "The history file %1 was damaged. It was set aside as %2 and a new "
                       "history was started.")
                       .arg(path_, aside);
    if (carried > 0) {
        told +=
            QStringLiteral(" %1 point(s) that could still be read were carried over.").arg(carried);
    }
    return told;
}

// The old file is read on its own connection, named after this one with "-aside", so that it is
// never confused with the new file.
int SqliteHistoryStore::carryOver(const QString& asidePath) {
    const QString name = connection_ + QStringLiteral("-aside");
    int carried = 0;
    {
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        old.setDatabaseName(asidePath);
        if (old.open()) {
            QSqlQuery rows(old);
            rows.setForwardOnly(true);
            // Oldest first. A damaged page ends a scan; the next one starts past it, looking
            // further each time until rows read again.
            const QString demo = HasColumn(old, QStringLiteral("demo")) ? QStringLiteral("demo")
                                                                        : QStringLiteral("0");
            // After a failed scan the next one starts skip past the last row read, and skip
            // doubles on each further failure. With rows read up to seq 100 the scans start after
            // 101, 103, 107 and 115, and one row read resets skip to 1. The loop gives up once
            // skip reaches 2^40, about forty failed scans in a row.
            qlonglong last = 0;
            qlonglong skip = 1;
            while (skip < (qlonglong{1} << 40)) {
                rows.prepare(
                    QStringLiteral("SELECT %1, seq, %2 FROM points WHERE seq > ? ORDER BY seq")
                        .arg(SelectedColumns(true), demo));
                rows.addBindValue(last);
                if (rows.exec()) {
                    while (rows.next()) {
                        RestorePoint point = PointFromRow(rows, true);
                        // The point columns are followed by seq at 16 and the demo mark at 17, in
                        // the order the SELECT lists them.
                        point.demo = rows.value(17).toInt() != 0;
                        last = rows.value(16).toLongLong();
                        skip = 1;
                        // Rows without an id are dropped. insert runs with retry false so that
                        // damage in the new file never starts another round. A shared point gets
                        // its own time as its shared time, and a row ignored by INSERT OR IGNORE
                        // still counts as carried.
                        if (!point.id.empty() && insert(point, point.shared, false).kept) {
                            ++carried;
                        }
                    }
                }
                if (!rows.lastError().isValid()) break;  // read to the end
                last += skip;
                skip *= 2;
            }
            rows = QSqlQuery();
            old.close();
        }
    }
    // Called after the scope above has destroyed the old file's handle and query.
    QSqlDatabase::removeDatabase(name);
    return carried;
}

QString SqliteHistoryStore::localColumns(bool withRecord) const {
    return SelectedColumns(withRecord) + QStringLiteral(", ") + demoColumn_;
}

// The stamp is UTC to the second; a name already taken gets "-2", "-3" and so on. A failed rename
// returns empty and leaves the file in place.
QString SqliteHistoryStore::setAside() {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n) {
        aside = path_ + QStringLiteral(".damaged-") + stamp + QStringLiteral("-%1").arg(n);
    }
    if (!QFile::rename(path_, aside)) return {};
    ForgetChecked(path_);
    // The log and shared-memory files go with it, so the aside copy keeps its unwritten pages for
    // carryOver and the new file starts without them. A failure to rename them is ignored.
    for (const char* tail : {"-wal", "-shm"}) {
        const QString extra = path_ + QLatin1String(tail);
        if (QFile::exists(extra)) QFile::rename(extra, aside + QLatin1String(tail));
    }
    return aside;
}

// A helper, or an error that is not damage, never starts afresh. The result is true only when a
// new file was opened, so callers retry at most on a working store.
bool SqliteHistoryStore::recoveredFrom(const QSqlError& error) {
    if (role_ != StoreRole::Owner || !IsDamaged(error)) return false;
    const QString told = startAfresh();
    if (!told.isEmpty() && onNotice) onNotice(told);
    return usable();
}

// Each point is its own transaction. shared_utc takes the point's time when it came from the
// server and a typed null otherwise. An exec or commit that fails gives its error, the query is
// dropped before the rollback, and the handle is released before recoveredFrom, which closes and
// removes this connection.
StoreOutcome SqliteHistoryStore::insert(const RestorePoint& point, bool shared, bool retry) {
    if (!problem_.isEmpty()) return {false, problem_.toStdString()};
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlError error;
    if (db.transaction()) {
        QSqlQuery query(db);
        query.prepare(
            QStringLiteral("INSERT OR IGNORE INTO points (%1, shared_utc, demo) VALUES (%2, ?, ?)")
                .arg(PointColumns(), PointPlaceholders()));
        BindPoint(query, point);
        query.addBindValue(shared ? QVariant(QString::fromStdString(point.utc))
                                  : QVariant(QMetaType(QMetaType::QString)));
        query.addBindValue(point.demo ? 1 : 0);
        if (query.exec() && db.commit()) return {true, {}};
        error = query.lastError().isValid() ? query.lastError() : db.lastError();
        query = QSqlQuery();
        db.rollback();
    } else {
        error = db.lastError();
    }
    db = QSqlDatabase();
    // The retry runs with retry false, so one call starts afresh at most once.
    if (retry && recoveredFrom(error)) return insert(point, shared, false);
    return {false, PlainFileProblem(error, path_).toStdString()};
}

StoreOutcome SqliteHistoryStore::add(const RestorePoint& point) {
    return insert(point, false);
}

StoreOutcome SqliteHistoryStore::addShared(const RestorePoint& point) {
    return insert(point, true);
}

std::vector<RestorePoint> SqliteHistoryStore::points(const PointQuery& request) {
    return select(request, true);
}

// The rows come newest first, with seq breaking ties of one time; a limit of 0 or less reads every
// match. The filter's values are bound in the order FilterFor gives them.
std::vector<RestorePoint> SqliteHistoryStore::select(const PointQuery& request, bool retry) {
    std::vector<RestorePoint> found;
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (!db.isOpen()) return found;
        const QueryFilter filter = FilterFor(request);
        QString sql = QStringLiteral("SELECT %1 FROM points%2 ORDER BY utc DESC, seq DESC")
                          .arg(localColumns(request.withRecords), filter.where);
        if (request.limit > 0) sql += QStringLiteral(" LIMIT %1").arg(request.limit);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(sql);
        for (const QVariant& value : filter.values) query.addBindValue(value);
        if (query.exec()) {
            while (query.next()) found.push_back(LocalPoint(query, request.withRecords));
        }
        error = query.lastError();
    }
    // After a damage error the rows read before it are dropped and the whole query runs again on
    // the new file.
    if (retry && error.isValid() && recoveredFrom(error)) return select(request, false);
    return found;
}

// A row that is simply missing gives nullopt; only a failed statement leads to recovery and a
// second lookup on the new file.
std::optional<RestorePoint> SqliteHistoryStore::point(const std::string& id) {
    std::optional<RestorePoint> found;
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (!db.isOpen()) return std::nullopt;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT %1 FROM points WHERE id = ?").arg(localColumns(true)));
        query.addBindValue(QString::fromStdString(id));
        if (query.exec() && query.next()) found = LocalPoint(query, true);
        error = query.lastError();
    }
    if (!found && error.isValid() && recoveredFrom(error)) return point(id);
    return found;
}

// Demo points and points already shared are left out, oldest first by seq. Here a failed statement
// returns the empty list with no recovery.
std::vector<RestorePoint> SqliteHistoryStore::unshared(int limit) {
    std::vector<RestorePoint> found;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen()) return found;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral(
            "SELECT %1 FROM points WHERE shared_utc IS NULL AND %2 = 0 ORDER BY seq LIMIT ?")
            .arg(localColumns(true), demoColumn_));
    query.addBindValue(limit);
    if (!query.exec()) return found;
    while (query.next()) found.push_back(LocalPoint(query, true));
    return found;
}

// All ids are marked in one transaction, so one failing update undoes the whole batch. An id with
// no row updates nothing and still succeeds, and an empty list commits an empty transaction and
// returns true.
bool SqliteHistoryStore::markShared(const std::vector<std::string>& ids, const std::string& utc) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) return false;
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE points SET shared_utc = ? WHERE id = ?"));
        for (const std::string& id : ids) {
            query.addBindValue(QString::fromStdString(utc));
            query.addBindValue(QString::fromStdString(id));
            if (!query.exec()) {
                query = QSqlQuery();
                db.rollback();
                return false;
            }
        }
    }
    if (db.commit()) return true;
    db.rollback();
    return false;
}

// A failed count reads as 0, as if everything were shared.
int SqliteHistoryStore::unsharedCount() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT COUNT(*) FROM points WHERE shared_utc IS NULL AND %1 = 0")
                .arg(demoColumn_)) ||
        !query.next()) {
        return 0;
    }
    return query.value(0).toInt();
}

// A missing name and a stored empty value both give an empty text.
QString SqliteHistoryStore::sharingValue(const QString& name) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT value FROM sharing_state WHERE name = ?"));
    query.addBindValue(name);
    if (!query.exec() || !query.next()) return {};
    return query.value(0).toString();
}

// Runs without an explicit transaction; the result says only whether the statement ran.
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
