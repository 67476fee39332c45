// The history window over a temporary store: the connected controller's points newest first
// with what each changed, two points side by side, and a point saved as a mapping file that
// F2 reads back.
#include "history_window/history_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "history_store/sqlite_history_store.h"
#include "history_window/history_list_model.h"
#include "sample_points.h"
#include "settings/mapping_file.h"
#include "settings/temp_dir.h"

namespace rkx::test {
namespace {

// Off screen unless the caller chose a platform, as every other window test runs: a plain
// ctest needs no display.
QApplication& App() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return TestApplication<QApplication>("history_window_test");
}

RestorePoint Point(const std::string& serial, const std::string& utc, PointKind kind,
                   int pumpMax = 100) {
    return SamplePoint(serial, utc, kind, pumpMax);
}

class HistoryWindowTest : public ::testing::Test {
  protected:
    HistoryWindowTest() {
        for (const RestorePoint& p : {
                 Point("123456", "2026-03-10T08:00:00.000Z", PointKind::Read, 100),
                 Point("654321", "2026-03-11T08:00:00.000Z", PointKind::Read, 60),
                 Point("123456", "2026-03-12T08:00:00.000Z", PointKind::Written, 80),
                 Point("123456", "2026-03-12T08:05:00.000Z", PointKind::Locked),
                 Point("123456", "2026-03-13T08:00:00.000Z", PointKind::Read, 80),
             }) {
            points.push_back(p);
            store.add(p);
        }
        window.connectedSerial = [] { return std::string("123456"); };
    }
    QApplication& app = App();
    TempDir dir;
    SqliteHistoryStore store{QString::fromStdString((dir / "history.sqlite").string())};
    std::vector<RestorePoint> points;
    HistoryWindow window{store};
};

TEST_F(HistoryWindowTest, ListsTheConnectedControllerNewestFirstWithWhatEachChanged) {
    window.showConnectedController();
    HistoryListModel& m = window.model();
    ASSERT_EQ(m.rowCount(), 4);
    const auto text = [&](int row, int column) {
        return m.data(m.index(row, column), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(text(0, HistoryListModel::What), QStringLiteral("Read"));
    EXPECT_EQ(text(0, HistoryListModel::Changes), QStringLiteral("no change"));
    EXPECT_EQ(text(1, HistoryListModel::What), QStringLiteral("Locked"));
    EXPECT_EQ(text(1, HistoryListModel::Changes), QString());
    EXPECT_TRUE(text(2, HistoryListModel::Changes).startsWith(QStringLiteral("1: ")))
        << text(2, HistoryListModel::Changes).toStdString();
    EXPECT_EQ(text(3, HistoryListModel::Changes), QStringLiteral("first record"));
    EXPECT_EQ(text(0, HistoryListModel::Shared), QStringLiteral("local"));

    window.selectRows({2});
    ASSERT_EQ(window.detailRows().size(), 1);
    EXPECT_TRUE(window.detailRows()[0].endsWith(QStringLiteral(": 100 -> 80")))
        << window.detailRows()[0].toStdString();

    window.serialField().setText(QStringLiteral("654321"));
    window.search();
    EXPECT_EQ(m.rowCount(), 1);
    window.serialField().clear();
    window.search();
    EXPECT_EQ(m.rowCount(), 5) << "any controller";
}

TEST_F(HistoryWindowTest, TwoPointsSideBySideShowTheirDifferenceTable) {
    window.serialField().clear();
    window.search();
    // Newest first: row 2 is the written 80, row 3 the other controller's 60.
    window.selectRows({2, 3});
    EXPECT_TRUE(window.detailCaption().contains(QStringLiteral("Side by side")));
    ASSERT_EQ(window.detailRows().size(), 1);
    EXPECT_TRUE(window.detailRows()[0].endsWith(QStringLiteral(": 60 -> 80")))
        << window.detailRows()[0].toStdString();
}

TEST_F(HistoryWindowTest, APointSavedAsAMappingFileOpensAsF2OpensAFile) {
    window.showConnectedController();
    window.selectRows({2});  // the written point
    const std::string file = (dir / "restore.Rkx").string();
    window.chooseSaveFile = [&](const QString&) { return QString::fromStdString(file); };
    window.findChild<QPushButton*>(QStringLiteral("historySaveAs"))->click();
    const MappingFileLoad load = LoadMappingFile(file);
    ASSERT_TRUE(load) << load.detail;
    EXPECT_EQ(load.file.version, "RKXAAC001");
    EXPECT_EQ(load.file.Applied().Pump_max, 80);

    std::optional<RestorePoint> opened;
    window.openInEditor = [&](const RestorePoint& p) {
        opened = p;
        return QString();
    };
    window.findChild<QPushButton*>(QStringLiteral("historyOpenInEditor"))->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->id, points[2].id);
    window.selectRows({1});  // locked: nothing to open
    EXPECT_FALSE(
        window.findChild<QPushButton*>(QStringLiteral("historyOpenInEditor"))->isEnabled());
}

}  // namespace
}  // namespace rkx::test
