// The history's cost where the operator could feel it: the point kept at the end of an
// upload (the previous tests of the controller looked up, the read inserted in its own
// transaction on a WAL file), the history window's list opened on 10 000 points of one
// controller, and the bytes a point takes on disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>

#include "history/history_recorder.h"
#include "history/sample_points.h"
#include "history_store/sqlite_history_store.h"
#include "history_window/history_list_model.h"
#include "settings/mapping_file.h"
#include "support/engine_harness.h"

namespace rkx {
namespace {

QCoreApplication& App() {
    return test::TestApplication<QCoreApplication>("bench_history");
}

class Folder {
  public:
    explicit Folder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("rkx-bench-history-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    QString file() const { return QString::fromStdString((path_ / "history.sqlite").string()); }
    std::uintmax_t bytes() const {
        std::uintmax_t total = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            total += entry.file_size();
        return total;
    }

  private:
    std::filesystem::path path_;
};

RestorePoint PointOf(int n) {
    RestorePoint p;
    p.id = NewPointId();
    p.utc = "2026-03-14T09:00:00.000Z";
    p.utc[15] = static_cast<char>('0' + n % 10);
    p.serial = "123456";
    p.controllerVersion = "RKXAAC001";
    p.user = "technician";
    p.computer = "bench-workshop-2";
    p.kind = n % 3 == 2 ? PointKind::Written : PointKind::Read;
    ControllerSettings s;
    s.Pump_max = 50 + n % 50;
    s.RpmCan.Id = 0x100 + n % 7;
    p.record = EncodeMappingFile(s, "RKXAAC001");
    return p;
}

// What the end of an upload gains: the recorder's whole work for UploadDone, with a
// history that already holds a thousand points of this controller.
void BM_RecordPointAtUploadEnd(benchmark::State& state) {
    App();
    Folder folder("record");
    SqliteHistoryStore store(folder.file());
    for (int n = 0; n < 1000; ++n) store.add(PointOf(n));
    test::EngineHarness h;
    HistoryRecorder recorder(*h.engine, store, {"technician", "bench-workshop-2"});
    h.start(test::kConnectUploadMs);
    for (auto _ : state) recorder.Record(EngineEvent::UploadDone);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordPointAtUploadEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The history window's list of one controller's 10 000 points, read with their records and
// the first screenful drawn (the changes of those rows worked out).
void BM_OpenWindowModel(benchmark::State& state) {
    App();
    Folder folder("window");
    std::uintmax_t bytesPerPoint = 0;
    {
        SqliteHistoryStore store(folder.file());
        for (int n = 0; n < state.range(0); ++n) store.add(PointOf(n));
    }
    SqliteHistoryStore store(folder.file());
    bytesPerPoint = folder.bytes() / static_cast<std::uintmax_t>(state.range(0));
    PointQuery query;
    query.serial = "123456";
    for (auto _ : state) {
        HistoryListModel model;
        model.setPoints(store.points(query), false);
        for (int row = 0; row < 30; ++row) {
            for (int column = 0; column < HistoryListModel::ColumnCount; ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column), Qt::DisplayRole));
            }
        }
    }
    state.counters["bytes_per_point"] = static_cast<double>(bytesPerPoint);
}
BENCHMARK(BM_OpenWindowModel)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace rkx
