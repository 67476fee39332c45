// The history's cost where the operator could feel it: the point kept at the end of an
// upload (the previous tests of the controller looked up, the read inserted in its own
// transaction on a WAL file), the history window's list opened on 10 000 points of one
// controller, and the bytes a point takes on disk. Then a busy workshop's five years
// (250 000 points of 2 500 controllers from 12 benches, generated once per run into a
// folder of their own): the window's list opened on all of them, a search by the
// beginning of a serial, the store opened, and `rkx-cli history --serial` as a program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <filesystem>

#include "history/history_recorder.h"
#include "history/sample_points.h"
#include "history_store/history_sharing.h"
#include "history_store/point_rows.h"
#include "history_store/shared_server.h"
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

// The history window's list of one controller's 10 000 points: its first page read with
// the records and the first screenful drawn (the changes of those rows worked out).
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
        model.list(store, query, false);
        for (int row = 0; row < 30; ++row) {
            for (int column = 0; column < HistoryListModel::ColumnCount; ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column), Qt::DisplayRole));
            }
        }
    }
    state.counters["bytes_per_point"] = static_cast<double>(bytesPerPoint);
}
BENCHMARK(BM_OpenWindowModel)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kWorkshopPoints = 250'000;
constexpr int kControllers = 2'500;

// A controller's serial as the window shows it: two letters and four digits ("HK0042").
std::string SerialOf(int controller) {
    char serial[8];
    std::snprintf(serial, sizeof serial, "%c%c%04d", 'A' + controller % 26,
                  'A' + controller / 26 % 26, controller % 10'000);
    return serial;
}

// Five years of a workshop: a point every 631 s, each of a controller and bench chosen in
// turn, reads and writes with their records, tests and locks between them; all of them
// already on the shared server, as a bench that took the others' points holds them. Written
// in one transaction (an operator's run keeps one point per transaction).
class Workshop {
  public:
    static Workshop& Get() {
        static Workshop workshop;
        return workshop;
    }
    const Folder& folder() const { return folder_; }

  private:
    Workshop() : folder_("workshop") {
        App();
        { SqliteHistoryStore create(folder_.file()); }  // the schema, as the tool makes it
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-workshop"));
        db.setDatabaseName(folder_.file());
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO points (%1, shared_utc) VALUES (%2, ?)")
                           .arg(PointColumns(), PointPlaceholders()));
        const QDateTime start(QDate(2022, 1, 3), QTime(7, 0), Qt::UTC);
        for (int n = 0; n < kWorkshopPoints; ++n) {
            RestorePoint p;
            p.id = NewPointId();
            p.utc = start.addSecs(631LL * n).toString(Qt::ISODateWithMs).toStdString();
            const int controller = static_cast<int>((n * 7919LL) % kControllers);
            p.serial = SerialOf(controller);
            p.controllerVersion = "RKXAAC001";
            p.user = "technician";
            p.computer = "bench-" + std::to_string(n % 12 + 1);
            static const PointKind kKinds[] = {
                PointKind::Read, PointKind::Written, PointKind::Read,     PointKind::Locked,
                PointKind::Read, PointKind::Written, PointKind::PumpTest, PointKind::Read};
            p.kind = kKinds[n % 8];
            if (p.kind == PointKind::Read || p.kind == PointKind::Written) {
                ControllerSettings settings;
                settings.Pump_max = 50 + n / kControllers % 50;
                settings.RpmCan.Id = 0x100 + controller % 7;
                p.record = EncodeMappingFile(settings, "RKXAAC001");
            }
            if (p.kind == PointKind::PumpTest) p.pumpTest = PumpTestRun{"", 60, 30, p.serial};
            BindPoint(insert, p);
            insert.addBindValue(QString::fromStdString(p.utc));
            insert.exec();
        }
        db.commit();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench-workshop"));
    }
    Folder folder_;
};

// The window's list on all the workshop's points, newest first: its first page read and
// the first screenful drawn (each row's changes against its controller's previous record,
// looked up in the store where the page does not hold it).
void BM_WindowOnWorkshop(benchmark::State& state) {
    SqliteHistoryStore store(Workshop::Get().folder().file());
    for (auto _ : state) {
        HistoryListModel model;
        PointQuery query;
        if (state.range(0) == 1)
            query.serial = "hk02";  // HK0267: the search by a serial's beginning
        model.list(store, query, true);
        for (int row = 0; row < std::min(30, model.rowCount()); ++row) {
            for (int column = 0; column < HistoryListModel::ColumnCount; ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column), Qt::DisplayRole));
            }
        }
        state.counters["rows"] = model.rowCount();
    }
}
BENCHMARK(BM_WindowOnWorkshop)
    ->ArgName("serial_search")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The store opened on the workshop's file, as each program start and each rkx-cli run
// opens it: the file as the last program left it (changed:0), or changed since by something
// else (changed:1, its time moved on), which has the whole file read for damage.
void BM_OpenStoreOnWorkshop(benchmark::State& state) {
    const QString file = Workshop::Get().folder().file();
    const std::filesystem::path path = file.toStdString();
    { SqliteHistoryStore first(file); }  // as the last program left it
    int wholeChecks = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now());
            state.ResumeTiming();
        }
        SqliteHistoryStore store(file);
        benchmark::DoNotOptimize(store.usable());
        wholeChecks += store.wholeChecks();
    }
    state.counters["file_mb"] = static_cast<double>(Workshop::Get().folder().bytes()) / 1e6;
    state.counters["read_whole"] =
        benchmark::Counter(wholeChecks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenStoreOnWorkshop)
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A bench that was offline for a week: 10 000 points wait in its file when the server
// (RKX_BENCH_SERVER, a postgresql:// address; bench/history_outbox.sh starts one) is back.
// The time until the sharing, on its own thread as in the desktop tool, has sent them all
// and taken them back as received.
void BM_OutboxToServer(benchmark::State& state) {
    App();
    const QString url = qEnvironmentVariable("RKX_BENCH_SERVER");
    if (url.isEmpty()) {
        state.SkipWithError("RKX_BENCH_SERVER is not set (bench/history_outbox.sh sets it)");
        return;
    }
    const SharedServerSetting server = ParseSharedServer(url);
    if (!server.address) {
        state.SkipWithError(server.problem.toStdString().c_str());
        return;
    }
    const int waiting = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            QSqlDatabase db =
                AddSharedServerConnection(*server.address, QStringLiteral("bench-outbox-clear"));
            if (db.open()) QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS points"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-outbox-clear"));
        Folder folder("outbox");
        {
            SqliteHistoryStore create(folder.file());
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("bench-outbox-fill"));
            db.setDatabaseName(folder.file());
            db.open();
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO points (%1) VALUES (%2)")
                               .arg(PointColumns(), PointPlaceholders()));
            for (int n = 0; n < waiting; ++n) {
                BindPoint(insert, PointOf(n));
                insert.exec();
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-outbox-fill"));
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        HistorySharing sharing(folder.file(), *server.address, 600'000);
        SharingStatus last;
        QObject::connect(&sharing, &HistorySharing::statusChanged,
                         [&](const SharingStatus& status) { last = status; });
        // Sent: the local file marks no point as waiting any more. The round ends after
        // that, once the points are taken back from the server as received.
        qint64 sent = -1;
        QElapsedTimer sinceCheck;
        sinceCheck.start();
        while (!(last.reachable && last.waiting == 0) && last.problem.isEmpty() &&
               clock.elapsed() < 300'000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (sent < 0 && sinceCheck.elapsed() >= 250) {
                sinceCheck.restart();
                SqliteHistoryStore look(folder.file(), nullptr, StoreRole::Helper);
                if (look.unsharedCount() == 0) sent = clock.elapsed();
            }
        }
        if (sent < 0) sent = clock.elapsed();
        if (!last.problem.isEmpty()) state.SkipWithError(last.problem.toStdString().c_str());
        state.counters["sent_s"] = sent / 1000.0;
        state.counters["round_s"] = clock.elapsed() / 1000.0;
        state.counters["left_waiting"] = last.waiting;
    }
}
BENCHMARK(BM_OutboxToServer)->Arg(10'000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

#ifdef RKX_CLI_PATH
// `rkx-cli history --serial hk0267` as an operator runs it: the program started beside
// the workshop's file (a build keeps its history beside the program), its list printed.
void BM_CliHistorySerialOnWorkshop(benchmark::State& state) {
    const Folder& folder = Workshop::Get().folder();
    const QString cli = QString::fromStdString(
        (std::filesystem::path(folder.file().toStdString()).parent_path() / "rkx-cli").string());
    QFile::remove(cli);
    QFile::copy(QStringLiteral(RKX_CLI_PATH), cli);
    for (auto _ : state) {
        QProcess run;
        run.start(
            cli, {QStringLiteral("history"), QStringLiteral("--serial"), QStringLiteral("hk0267")});
        run.waitForFinished(60'000);
        const QByteArray out = run.readAllStandardOutput();
        state.counters["lines"] = out.count('\n');
        if (run.exitCode() != 0) state.SkipWithError(run.readAllStandardError().constData());
    }
    QFile::remove(cli);
}
BENCHMARK(BM_CliHistorySerialOnWorkshop)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
}  // namespace rkx
