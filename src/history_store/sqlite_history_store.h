// The history on this computer: history.sqlite in the user's data folder, through Qt SQL.
// WAL, one transaction per point, only bound values, the file readable by its user only.
// It never holds up the link: a lock held by another program is waited for a few
// milliseconds, then the point is reported as not kept; a damaged file is set aside under
// another name and a new one started.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "history/history_store.h"

namespace rkx {

inline constexpr const char* kHistoryFileName = "history.sqlite";

class SqliteHistoryStore : public HistoryStore {
  public:
    // Opens (or creates) the file. `notice` is set when the operator should hear of it: a
    // damaged file set aside, or a history that cannot be written this run.
    explicit SqliteHistoryStore(const QString& path, QString* notice = nullptr);
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    StoreOutcome add(const RestorePoint& point) override;
    std::vector<RestorePoint> points(const PointQuery& query) override;
    std::optional<RestorePoint> point(const std::string& id) override;

    // For the sharing: points a shared server has not received, oldest first; marking them
    // received; points received from the server, kept once and already marked.
    std::vector<RestorePoint> unshared(int limit);
    bool markShared(const std::string& id, const std::string& utc);
    StoreOutcome addShared(const RestorePoint& point);
    int unsharedCount();
    // A small value the sharing keeps between runs (the server's last point taken).
    QString sharingValue(const QString& name);
    bool setSharingValue(const QString& name, const QString& value);

    const QString& path() const { return path_; }
    bool usable() const { return problem_.isEmpty(); }

  private:
    bool open(QString* notice);
    QString setAside();
    StoreOutcome insert(const RestorePoint& point, bool shared);

    QString path_;
    QString connection_;
    QString problem_;  // why nothing can be kept, when the file could not be opened
};

// The local time of a stored UTC time, "YYYY-MM-DD HH:MM:SS", for lists.
QString LocalTimeOf(const std::string& utc);

}  // namespace rkx
