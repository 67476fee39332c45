// Where restore points are kept. The recorder and the window see only this; the SQLite and
// PostgreSQL stores live above, with Qt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/restore_point.h"

namespace rkx {

struct PointQuery {
    std::string serial;   // empty: every controller
    std::string fromUtc;  // inclusive, a prefix of the stored form ("2026-12-01")
    std::string toUtc;    // exclusive
    std::optional<PointKind> kind;
    bool withRecords = true;
    int limit = 0;  // 0: all
};

struct StoreOutcome {
    bool kept = false;
    std::string problem;  // why not, for the operator
};

class HistoryStore {
  public:
    virtual ~HistoryStore() = default;
    // Keeps the point in one transaction, or keeps nothing.
    virtual StoreOutcome add(const RestorePoint& point) = 0;
    // Newest first.
    virtual std::vector<RestorePoint> points(const PointQuery& query) = 0;
    virtual std::optional<RestorePoint> point(const std::string& id) = 0;
};

}  // namespace rkx
