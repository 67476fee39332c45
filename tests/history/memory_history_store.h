// A history kept in memory, for the recorder's tests; it can be told to refuse points as a
// full or locked file would.
#pragma once

#include <algorithm>

#include "history/history_store.h"

namespace rkx::test {

class MemoryHistoryStore : public HistoryStore {
  public:
    StoreOutcome add(const RestorePoint& point) override {
        if (!refusal.empty()) return {false, refusal};
        kept.push_back(point);
        return {true, {}};
    }
    std::vector<RestorePoint> points(const PointQuery& query) override {
        std::vector<RestorePoint> found;
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            if (!query.serial.empty() && it->serial != query.serial) continue;
            if (query.kind && it->kind != *query.kind) continue;
            found.push_back(*it);
            if (!query.withRecords && found.back().holdsRecord()) {
                found.back().record.clear();
                found.back().recordLeftOut = true;
            }
            if (query.limit > 0 && static_cast<int>(found.size()) == query.limit) break;
        }
        return found;
    }
    std::optional<RestorePoint> point(const std::string& id) override {
        const auto it = std::find_if(kept.begin(), kept.end(), [&](auto& p) { return p.id == id; });
        if (it == kept.end()) return std::nullopt;
        return *it;
    }

    std::vector<RestorePoint> kept;
    std::string refusal;  // set: every add fails with it
};

}  // namespace rkx::test
