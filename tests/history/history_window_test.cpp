// The history window over a temporary store: the connected controller's points newest first
// with what each changed, two points side by side, and a point saved as a mapping file that
// F2 reads back.
#include "history_window/history_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <cstdio>
#include <set>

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

// However narrow the window, every column title shows whole; a text cut short shows whole
// as its tooltip, in the list and in the table of differences.
TEST_F(HistoryWindowTest, ColumnsFitTheirTitlesAndCutTextsShowWholeAsTooltips) {
    for (const QSize size : {QSize(640, 480), QSize(1200, 700)}) {
        window.resize(size);
        window.show();
        window.showConnectedController();
        QApplication::processEvents();
        QHeaderView& header = *window.list().horizontalHeader();
        for (int c = 0; c < HistoryListModel::ColumnCount; ++c) {
            EXPECT_GE(window.list().columnWidth(c), header.sectionSizeHint(c))
                << size.width() << ": "
                << header.model()->headerData(c, Qt::Horizontal).toString().toStdString();
        }
    }
    HistoryListModel& m = window.model();
    const QModelIndex changes = m.index(2, HistoryListModel::Changes);
    EXPECT_EQ(m.data(changes, Qt::ToolTipRole), m.data(changes, Qt::DisplayRole));
    window.selectRows({2});
    const auto* differences = window.findChild<QTableWidget*>(QStringLiteral("historyDifferences"));
    ASSERT_NE(differences, nullptr);
    ASSERT_GT(differences->rowCount(), 0);
    for (int c = 0; c < differences->columnCount(); ++c) {
        const QTableWidgetItem* item = differences->item(0, c);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->toolTip(), item->text());
    }
    window.hide();
}

TEST_F(HistoryWindowTest, ReadsThatChangedNothingCanBeLeftOut) {
    window.showConnectedController();
    HistoryListModel& m = window.model();
    ASSERT_EQ(m.rowCount(), 4);
    window.hideUnchangedSwitch().setChecked(true);
    // The read of the 13th found what the write of the 12th left; the first read stays.
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.pointAt(0).kind, PointKind::Locked);
    EXPECT_EQ(m.pointAt(2).id, points[0].id);
    EXPECT_EQ(m.data(m.index(2, HistoryListModel::Changes), Qt::DisplayRole).toString(),
              QStringLiteral("first record"));
    window.hideUnchangedSwitch().setChecked(false);
    EXPECT_EQ(m.rowCount(), 4);
}

TEST(HistoryDemoRunsTest, RunsAgainstTheSimulatorCanBeLeftOut) {
    QApplication& app = App();
    (void)app;
    TempDir dir;
    SqliteHistoryStore store{QString::fromStdString((dir / "history.sqlite").string())};
    RestorePoint demo = Point("123456", "2026-03-12T08:00:00.000Z", PointKind::Read, 70);
    demo.demo = true;
    for (const RestorePoint& p :
         {Point("H15T0R", "2026-03-10T08:00:00.000Z", PointKind::Read), demo,
          Point("H15T0R", "2026-03-13T08:00:00.000Z", PointKind::Locked)}) {
        ASSERT_TRUE(store.add(p).kept);
    }
    HistoryWindow window{store};
    window.search();
    ASSERT_EQ(window.model().rowCount(), 3);
    window.hideDemoSwitch().setChecked(true);
    ASSERT_EQ(window.model().rowCount(), 2);
    for (int row = 0; row < 2; ++row) EXPECT_EQ(window.model().pointAt(row).serial, "H15T0R");
    window.hideDemoSwitch().setChecked(false);
    EXPECT_EQ(window.model().rowCount(), 3);
}

// The serial field finds the controllers whose serial begins with what was typed, in any
// case; an empty result says so where the point's details would be.
TEST(HistorySerialSearchTest, TheBeginningOfASerialInAnyCase) {
    QApplication& app = App();
    (void)app;
    TempDir dir;
    SqliteHistoryStore store{QString::fromStdString((dir / "history.sqlite").string())};
    int minute = 10;
    for (const char* serial : {"H15T0R", "H15T0S", "h15x", "XH15", "H16", "H1", "123456"}) {
        store.add(Point(serial, "2026-03-10T08:" + std::to_string(minute++) + ":00.000Z",
                        PointKind::Read));
    }
    HistoryWindow window{store};
    struct Case {
        const char* typed;
        std::vector<std::string> serials;  // newest first
    } cases[] = {
        {"h15", {"h15x", "H15T0S", "H15T0R"}},
        {"H15T0R", {"H15T0R"}},
        {"h15t0", {"H15T0S", "H15T0R"}},
        {" H1 ", {"H1", "H16", "h15x", "H15T0S", "H15T0R"}},
        {"15", {}},
        {"H15T0R1", {}},
        {"1234567", {}},
    };
    for (const Case& c : cases) {
        window.serialField().setText(QString::fromLatin1(c.typed));
        window.search();
        std::vector<std::string> found;
        for (int row = 0; row < window.model().rowCount(); ++row)
            found.push_back(window.model().pointAt(row).serial);
        EXPECT_EQ(found, c.serials) << c.typed;
        if (c.serials.empty()) {
            EXPECT_EQ(
                window.detailCaption(),
                QStringLiteral("No points of %1.").arg(QString::fromLatin1(c.typed).trimmed()));
        }
    }
}

// A long history is read a page at a time as the list scrolls: every point once, in order,
// also where a page ends among points of the same millisecond, and each point's changes
// against its previous record even when that record is on a page not yet read.
TEST(HistoryPagesTest, EveryPointOnceWithItsChangesAcrossPages) {
    QApplication& app = App();
    (void)app;
    TempDir dir;
    SqliteHistoryStore store{QString::fromStdString((dir / "history.sqlite").string())};
    const int pageSize = HistoryListModel::kPageSize;
    const int total = pageSize * 2 + 37;
    std::vector<std::string> ids;  // oldest first
    for (int n = 0; n < total; ++n) {
        // Three points to a millisecond, so that pages end inside one; the pump maximum
        // changes with every second read.
        char utc[32];
        std::snprintf(utc, sizeof utc, "2026-03-10T08:%02d:%02d.000Z", n / 3 / 60 % 60, n / 3 % 60);
        const RestorePoint p =
            Point(n % 7 == 3 ? "654321" : "123456", utc, PointKind::Read, 60 + n / 2 % 30);
        ASSERT_TRUE(store.add(p).kept);
        ids.push_back(p.id);
    }
    HistoryListModel model;
    model.list(store, {}, false);
    EXPECT_EQ(model.rowCount(), pageSize);
    // The oldest point of the first page: its previous record is on the next page.
    const QString lastOfPage =
        model.data(model.index(pageSize - 1, HistoryListModel::Changes), Qt::DisplayRole)
            .toString();
    EXPECT_NE(lastOfPage, QStringLiteral("first record"));
    while (model.canFetchMore({})) model.fetchMore({});
    ASSERT_EQ(model.rowCount(), total);
    std::set<std::string> seen;
    for (int row = 0; row < total; ++row) {
        const RestorePoint& p = model.pointAt(row);
        EXPECT_TRUE(seen.insert(p.id).second) << "twice: row " << row;
        if (row > 0) {
            EXPECT_LE(p.utc, model.pointAt(row - 1).utc) << row;
        }
    }
    EXPECT_EQ(seen, std::set<std::string>(ids.begin(), ids.end()));
    EXPECT_EQ(model.data(model.index(pageSize - 1, HistoryListModel::Changes), Qt::DisplayRole)
                  .toString(),
              lastOfPage)
        << "the same with the page read as looked up before";
    int firsts = 0;
    for (int row = 0; row < total; ++row) {
        firsts +=
            model.data(model.index(row, HistoryListModel::Changes), Qt::DisplayRole).toString() ==
            QStringLiteral("first record");
    }
    EXPECT_EQ(firsts, 2) << "one first record per controller";
}

}  // namespace
}  // namespace rkx::test
