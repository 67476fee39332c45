// The history on this computer: history.sqlite in the user's data folder, through Qt SQL.
// WAL, one transaction per point, only bound values, the file readable by its user only.
// It never holds up the link: a lock held by another program is waited for a few
// milliseconds, then the point is reported as not kept; a damaged file is set aside under
// another name and a new one started.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

#include "history/history_store.h"

namespace rkx {

inline constexpr const char* kHistoryFileName = "history.sqlite";

// Who looks after the file. The program's own store checks it when it opens and sets a
// damaged file aside; a second connection to the same file (the sharing's) leaves that to
// it, since a file renamed under an open connection would take that connection's writes.
enum class StoreRole { Owner, Helper };

class SqliteHistoryStore : public HistoryStore {
  public:
    // Opens (or creates) the file. `notice` is set when the operator should hear of it: a
    // damaged file set aside, or a history that cannot be written this run.
    explicit SqliteHistoryStore(const QString& path, QString* notice = nullptr,
                                StoreRole role = StoreRole::Owner);
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    StoreOutcome add(const RestorePoint& point) override;
    std::vector<RestorePoint> points(const PointQuery& query) override;
    std::optional<RestorePoint> point(const std::string& id) override;

    // For the sharing: points a shared server has not received, oldest first (never the
    // demo runs'); marking them received, a batch in one transaction; points received from
    // the server, kept once and already marked.
    std::vector<RestorePoint> unshared(int limit);
    bool markShared(const std::vector<std::string>& ids, const std::string& utc);
    StoreOutcome addShared(const RestorePoint& point);
    int unsharedCount();
    // A small value the sharing keeps between runs (the server's last point taken).
    QString sharingValue(const QString& name);
    bool setSharingValue(const QString& name, const QString& value);

    const QString& path() const { return path_; }
    // How many times this store read the whole file looking for damage (for tests: a file
    // unchanged since it was last known whole is not read again).
    int wholeChecks() const { return wholeChecks_; }
    bool usable() const { return problem_.isEmpty(); }

    // Told when damage shows only after the file was opened (a statement finds a damaged
    // page): the file was set aside as at opening, and this says where it went.
    std::function<void(const QString& notice)> onNotice;

  private:
    enum class FileState { Ready, Damaged, Unusable };
    FileState openFile();
    FileState checkWhole(QSqlQuery& pragma);
    void closeFile();
    // Sets the damaged file aside, starts a new one and carries over the points the old one
    // still reads; what the operator is told, empty when no new file could be started.
    QString startAfresh();
    int carryOver(const QString& asidePath);
    QString setAside();
    // After a statement failed: when the file is damaged, starts afresh (telling onNotice)
    // and says whether the statement may be tried again on the new file.
    bool recoveredFrom(const QSqlError& error);
    StoreOutcome insert(const RestorePoint& point, bool shared, bool retry = true);
    // The columns a point is read from: a point's, then the demo mark.
    QString localColumns(bool withRecord) const;
    std::vector<RestorePoint> select(const PointQuery& query, bool retry);

    QString path_;
    QString connection_;
    StoreRole role_;
    QString demoColumn_ = QStringLiteral("demo");  // "0" in a file too old to have it
    QString problem_;       // why nothing can be kept, when the file could not be opened
    bool checked_ = false;  // the file open is known whole (checked, or unchanged since)
    int wholeChecks_ = 0;
};

// What went wrong with the file, in plain words naming the file: a read-only file or
// folder, a full disk, another program's lock; SQLite's own text for anything else.
QString PlainFileProblem(const QSqlError& error, const QString& path);
// The same, given the room left on the file's disk in bytes (-1: not known).
QString PlainFileProblem(const QSqlError& error, const QString& path, qint64 roomLeft);

// The local time of a stored UTC time, "YYYY-MM-DD HH:MM:SS", for lists.
QString LocalTimeOf(const std::string& utc);

}  // namespace rkx
