// Pictures of the history window for the documentation: one controller's points with what
// the chosen one changed, and two points side by side. Usage: history-screenshots OUTDIR
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include "history_store/sqlite_history_store.h"
#include "history_window/history_window.h"
#include "settings/mapping_file.h"

namespace {

rkx::RestorePoint Point(const char* utc, rkx::PointKind kind, const char* user,
                        const std::function<void(rkx::ControllerSettings&)>& edit = {}) {
    static rkx::ControllerSettings settings = [] {
        rkx::ControllerSettings s;
        s.Pump_max = 90;
        s.Pump_min = 12;
        s.RpmCan.Id = 0x280;
        s.RpmCan.Length = 16;
        return s;
    }();
    if (edit) edit(settings);
    rkx::RestorePoint p;
    p.id = rkx::NewPointId();
    p.utc = utc;
    p.serial = "123456";
    p.controllerVersion = "RKXAAC001";
    p.user = user;
    p.computer = "bench-2";
    p.kind = kind;
    if (kind == rkx::PointKind::Read || kind == rkx::PointKind::Written ||
        kind == rkx::PointKind::WriteFailed) {
        p.record = rkx::EncodeMappingFile(settings, "RKXAAC001");
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    rkx::SqliteHistoryStore store(dir.filePath(QStringLiteral("history.sqlite")));
    using rkx::PointKind;
    std::vector<rkx::RestorePoint> points = {
        Point("2026-03-02T07:41:10.000Z", PointKind::Read, "anna"),
        Point("2026-03-02T07:48:30.000Z", PointKind::Written, "anna",
              [](rkx::ControllerSettings& s) { s.Pump_max = 95; }),
        Point("2026-03-02T07:55:02.000Z", PointKind::PumpTest, "anna"),
        Point("2026-03-09T13:12:44.000Z", PointKind::Read, "joris"),
        Point("2026-03-09T13:20:05.000Z", PointKind::WriteFailed, "joris",
              [](rkx::ControllerSettings& s) { s.RpmCan.Id = 0x3E8; }),
        Point("2026-03-09T13:22:40.000Z", PointKind::Written, "joris",
              [](rkx::ControllerSettings& s) {
                  s.Prime_puls = 1;
                  s.Prime_puls_length = 3;
              }),
        Point("2026-03-09T13:24:00.000Z", PointKind::Locked, "joris"),
        Point("2026-03-14T09:03:00.000Z", PointKind::FlowTest, "anna"),
        Point("2026-03-14T09:10:00.000Z", PointKind::Read, "anna"),
    };
    points[2].pumpTest = rkx::PumpTestRun{"2026-03-02 08:54:10", 60, 48, points[2].serial};
    rkx::FlowTestResult flow;
    flow.outputPercent = 40;
    flow.volumeLitres = 1.52;
    flow.flowLitresPerHour = 91.2;
    points[7].flowTest = flow;
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].shared = false;
        store.add(points[i]);
        if (i < 6) store.markShared({points[i].id}, points[i].utc);
    }
    rkx::HistoryWindow window(store);
    window.sharing = true;
    window.connectedSerial = [] { return std::string("123456"); };
    window.setSharingNote(QStringLiteral(
        "Shared with postgresql://history.workshop/rkx — 3 point(s) not yet shared"));
    window.resize(1060, 600);
    window.showConnectedController();
    window.show();
    window.selectRows({3});  // the download that changed the priming
    app.processEvents();
    window.grab().save(QDir(out).filePath(QStringLiteral("history_window.png")));
    window.selectRows({0, 8});  // the newest read and the first, side by side
    app.processEvents();
    window.grab().save(QDir(out).filePath(QStringLiteral("history_side_by_side.png")));
    return 0;
}
