// The history on a temporary SQLite file: its schema and migrations, the file's mode, and
// what happens when the file is damaged, read-only or locked by another program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "history/history_recorder.h"
#include "history_store/history_folder.h"
#include "history_store/point_rows.h"
#include "history_store/shared_server.h"
#include "history_store/sql_schema.h"
#include "history_store/sqlite_history_store.h"
#include "sample_points.h"
#include "settings/mapping_file.h"
#include "settings/temp_dir.h"
#include "support/engine_harness.h"

namespace rkx::test {
namespace {

namespace fs = std::filesystem;

QCoreApplication& App() {
    return TestApplication<QCoreApplication>("history_store_test");
}

RestorePoint SomePoint(const std::string& serial, const std::string& utc, PointKind kind) {
    RestorePoint p = SamplePoint(serial, utc, kind);
    if (kind == PointKind::FlowTest) {
        FlowTestResult flow;
        flow.endedAt = "2026-03-14 10:00:00";
        flow.outputPercent = 40;
        flow.volumeLitres = 1.5;
        flow.flowLitresPerHour = 90.0;
        p.flowTest = flow;
    }
    return p;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { App(); }
    QString file() const { return QString::fromStdString((dir / "history.sqlite").string()); }
    TempDir dir;
};

TEST_F(StoreTest, KeepsEveryKindOfPointAndGivesThemBackNewestFirst) {
    SqliteHistoryStore store(file());
    ASSERT_TRUE(store.usable());
    const RestorePoint read = SomePoint("123456", "2026-03-14T09:00:00.000Z", PointKind::Read);
    const RestorePoint flow = SomePoint("123456", "2026-03-14T10:00:00.000Z", PointKind::FlowTest);
    RestorePoint access =
        SomePoint("654321", "2026-03-14T11:00:00.000Z", PointKind::AccessLevelSent);
    access.accessBits = 5;
    RestorePoint failed = SomePoint("123456", "2026-03-14T12:00:00.000Z", PointKind::Written);
    failed.kind = PointKind::WriteFailed;
    failed.wordsWritten = 7;
    for (const RestorePoint& p : {read, flow, access, failed}) EXPECT_TRUE(store.add(p).kept);

    PointQuery bySerial;
    bySerial.serial = "123456";
    const auto found = store.points(bySerial);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], failed);
    EXPECT_EQ(found[1], flow);
    EXPECT_EQ(found[2], read);
    EXPECT_EQ(store.point(access.id), access);

    PointQuery byDate;
    byDate.fromUtc = "2026-03-14T10";
    byDate.toUtc = "2026-03-14T12";
    EXPECT_EQ(store.points(byDate).size(), 2u);
    PointQuery lastFlow;
    lastFlow.kind = PointKind::FlowTest;
    lastFlow.limit = 1;
    lastFlow.withRecords = false;
    ASSERT_EQ(store.points(lastFlow).size(), 1u);
    EXPECT_EQ(store.points(lastFlow)[0].flowTest, flow.flowTest);
    PointQuery listed;
    listed.withRecords = false;
    for (const RestorePoint& p : store.points(listed)) {
        EXPECT_TRUE(p.record.empty());
        EXPECT_EQ(p.holdsRecord(), p.id == read.id || p.id == failed.id)
            << p.id << ": a list without records still says which points hold one";
    }
    store.add(read);
    EXPECT_EQ(store.points({}).size(), 4u) << "the same point again is kept once";
    EXPECT_EQ(store.unsharedCount(), 4);

    // A demo run's point is kept and listed as such, and never waits for a server.
    RestorePoint demo = SomePoint("123456", "2026-03-14T13:00:00.000Z", PointKind::Read);
    demo.demo = true;
    EXPECT_TRUE(store.add(demo).kept);
    EXPECT_EQ(store.point(demo.id), demo);
    EXPECT_TRUE(store.points(listed)[0].demo);
    EXPECT_EQ(store.unsharedCount(), 4);
    const auto waiting = store.unshared(10);
    EXPECT_TRUE(
        std::none_of(waiting.begin(), waiting.end(), [](const RestorePoint& p) { return p.demo; }));
}

// POSIX keeps the file to its user by its mode. Windows has no such mode: std::filesystem
// shows only the read-only attribute there (0666 or 0444), and the file is its user's by
// the access list of the profile folder it lives in, so there it must just be writable.
#ifdef _WIN32
constexpr fs::perms kUsersOnlyMode = fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::group_write |
                                     fs::perms::others_read | fs::perms::others_write;
#else
constexpr fs::perms kUsersOnlyMode = fs::perms::owner_read | fs::perms::owner_write;
#endif

TEST_F(StoreTest, TheFileIsItsUsersOnlyAndWritesAhead) {
    { SqliteHistoryStore store(file()); }
    const fs::perms perms = fs::status(file().toStdString()).permissions();
    EXPECT_EQ(perms & fs::perms::all, kUsersOnlyMode);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(file());
    ASSERT_TRUE(db.open());
    QSqlQuery mode(db);
    ASSERT_TRUE(mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next());
    EXPECT_EQ(mode.value(0).toString(), QStringLiteral("wal"));
    EXPECT_EQ(HistorySchemaVersion(db), kHistorySchemaVersion);
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

TEST_F(StoreTest, AFileOfTheFirstSchemaIsBroughtUpToDateWithItsPoints) {
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(file());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& statement : SchemaStep(1, false)) ASSERT_TRUE(q.exec(statement));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO schema_version VALUES (1)")));
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO points (id, utc, serial, controller_version, user_name, computer, kind)"
            " VALUES ('11111111-2222-4333-8444-555555555555', '2026-01-02T03:04:05.000Z',"
            " '123456', 'RKXAAC001', 'tech', 'bench-1', 'locked')")));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("v1"));
    }
    QString notice;
    SqliteHistoryStore store(file(), &notice);
    EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
    ASSERT_TRUE(store.usable());
    const auto old = store.point("11111111-2222-4333-8444-555555555555");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->kind, PointKind::Locked);
    EXPECT_FALSE(old->shared);
    EXPECT_TRUE(store.add(SomePoint("123456", "2026-03-14T09:00:00.000Z", PointKind::Read)).kept);
    EXPECT_EQ(store.unshared(10).size(), 2u);
}

TEST_F(StoreTest, ADamagedFileIsSetAsideAndANewHistoryStarted) {
    {
        std::ofstream garbage(file().toStdString(), std::ios::binary);
        garbage << std::string(4096, '\x5a');
    }
    QString notice;
    SqliteHistoryStore store(file(), &notice);
    ASSERT_TRUE(store.usable());
    EXPECT_NE(notice.indexOf(QStringLiteral("was damaged")), -1) << notice.toStdString();
    const auto names = dir.Entries();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
        return n.rfind("history.sqlite.damaged-", 0) == 0;
    }));
    EXPECT_TRUE(store.add(SomePoint("123456", "2026-03-14T09:00:00.000Z", PointKind::Read)).kept);
}

// Overwrites one page of the file (1: the first) with bytes that make no sense, as a bad
// sector or a stray write would; page 0 overwrites the whole file.
void Damage(const fs::path& file, int page, unsigned seed) {
    constexpr std::size_t kPage = 4096;
    std::minstd_rand bytes(seed);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const std::size_t size = fs::file_size(file);
    const std::size_t from = page == 0 ? 0 : (page - 1) * kPage;
    const std::size_t length = page == 0 ? size : kPage;
    f.seekp(static_cast<std::streamoff>(from));
    for (std::size_t i = 0; i < length; ++i) f.put(static_cast<char>(bytes()));
}

bool IsAside(const std::string& name) {
    return name.rfind("history.sqlite.damaged-", 0) == 0 &&
           name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos;
}

// Damage in any page is found when the file opens: the file is set aside under the name
// the operator is told, what it still reads is carried over, and the point of this run is
// kept in a new file.
TEST_F(StoreTest, DamageInAnyPageIsFoundSetAsideAndThePointOfThisRunKept) {
    const struct {
        const char* what;
        int page;
    } cases[] = {
        {"garbage throughout", 0}, {"the header page", 1}, {"page 3", 3},
        {"page 19", 19},           {"the last page", -1},
    };
    constexpr int kPoints = 300;  // about 30 pages
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const fs::path path = folder / "history.sqlite";
        const QString file = QString::fromStdString(path.string());
        {
            SqliteHistoryStore store(file);
            for (int n = 0; n < kPoints; ++n) {
                ASSERT_TRUE(
                    store.add(SomePoint("123456", "2026-03-14T09:00:00.000Z", PointKind::Read))
                        .kept);
            }
        }
        const int pages = static_cast<int>(fs::file_size(path) / 4096);
        ASSERT_GT(pages, 19);
        Damage(path, c.page < 0 ? pages : c.page, 7);

        QString notice;
        SqliteHistoryStore store(file, &notice);
        ASSERT_TRUE(store.usable()) << notice.toStdString();
        const auto names = folder.Entries();
        const auto aside = std::find_if(names.begin(), names.end(), IsAside);
        ASSERT_NE(aside, names.end()) << "the damaged file is set aside";
        EXPECT_NE(notice.indexOf(QStringLiteral("was damaged")), -1) << notice.toStdString();
        EXPECT_NE(notice.indexOf(QString::fromStdString((folder / *aside).string())), -1)
            << "the operator is told where it went: " << notice.toStdString();
        const RestorePoint now = SomePoint("123456", "2026-03-15T09:00:00.000Z", PointKind::Read);
        EXPECT_TRUE(store.add(now).kept);
        EXPECT_EQ(store.point(now.id), now);
        const auto kept = store.points({});
        EXPECT_LE(kept.size(), static_cast<std::size_t>(kPoints + 1));
        // Pages 1 to 8 hold the schema and the tables' roots, without which no row can be
        // reached; beyond them a damaged page costs only the points it held.
        if (c.page > 8 || c.page < 0) {
            EXPECT_GT(kept.size(), static_cast<std::size_t>(kPoints / 2))
                << "the readable points are carried over";
        }
    }
}

// Damage that shows only after the file was opened (a page spoilt under the running
// program) is found by the statement that meets it, with the same outcome.
TEST_F(StoreTest, DamageMetByAStatementSetsTheFileAsideAndKeepsThePoint) {
    const fs::path path = dir / "history.sqlite";
    {
        SqliteHistoryStore store(file());
        for (int n = 0; n < 300; ++n) {
            ASSERT_TRUE(
                store.add(SomePoint("123456", "2026-03-14T09:00:00.000Z", PointKind::Read)).kept);
        }
    }
    SqliteHistoryStore store(file());
    ASSERT_TRUE(store.usable());
    std::vector<QString> told;
    store.onNotice = [&](const QString& notice) { told.push_back(notice); };
    for (int page = 2; page <= static_cast<int>(fs::file_size(path) / 4096); ++page) {
        Damage(path, page, 11);
    }
    const RestorePoint now = SomePoint("123456", "2026-03-15T09:00:00.000Z", PointKind::Read);
    store.points({});
    const StoreOutcome outcome = store.add(now);
    EXPECT_TRUE(outcome.kept) << outcome.problem;
    ASSERT_EQ(told.size(), 1u) << "told once";
    EXPECT_NE(told[0].indexOf(QStringLiteral("was damaged")), -1);
    EXPECT_EQ(store.point(now.id), now);
    const auto names = dir.Entries();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), IsAside));
}

// A file closed cleanly and unchanged since is not read whole at the next start (damage
// that keeps its size, time and inode shows only when a statement meets it, and is then
// set aside as ever); any change since (a write from outside, a copy put in its place, a
// log left by a program that was killed) has it read whole and set aside at once.
// Where file times come in whole seconds (the Windows build's standard library), no mark
// can be trusted and every open reads the file whole, as before marks existed.
bool FileTimesHaveSubSeconds(const fs::path& probe) {
    for (int n = 0; n < 3; ++n) {
        std::ofstream(probe) << n;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            fs::last_write_time(probe).time_since_epoch())
                            .count();
        fs::remove(probe);
        if (ns % 1'000'000'000 != 0) return true;
    }
    return false;
}

TEST_F(StoreTest, OnlyAFileThatMayHaveChangedSinceItsCleanCloseIsReadWholeAtOpen) {
    enum class Change { None, Time, Copy, LogLeft };
    const struct {
        const char* what;
        Change change;
        bool foundAtOpen;
    } cases[] = {
        {"unchanged size, time and inode", Change::None, false},
        {"written from outside", Change::Time, true},
        {"a copy put in its place", Change::Copy, true},
        {"a log left beside it", Change::LogLeft, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const bool marksTrusted = FileTimesHaveSubSeconds(folder / "probe");
        const bool foundAtOpen = c.foundAtOpen || !marksTrusted;
        const fs::path path = folder / "history.sqlite";
        const QString file = QString::fromStdString(path.string());
        {
            SqliteHistoryStore store(file);
            for (int n = 0; n < 300; ++n) {
                ASSERT_TRUE(
                    store.add(SomePoint("123456", "2026-03-14T09:00:00.000Z", PointKind::Read))
                        .kept);
            }
        }
        {
            SqliteHistoryStore reopened(file);
            EXPECT_EQ(reopened.wholeChecks(), marksTrusted ? 0 : 1)
                << "closed cleanly and unchanged since";
        }
        const auto time = fs::last_write_time(path);
        // Past the schema and the tables' roots: rows are lost, the file still opens.
        for (int page = 10; page <= static_cast<int>(fs::file_size(path) / 4096); ++page) {
            Damage(path, page, 13);
        }
        if (c.change != Change::Time) fs::last_write_time(path, time);
        if (c.change == Change::Copy) {
            const fs::path copy = folder / "copy";
            fs::copy_file(path, copy);
            fs::last_write_time(copy, time);
            fs::rename(copy, path);
        }
        if (c.change == Change::LogLeft) std::ofstream(folder / "history.sqlite-wal") << "log";

        QString notice;
        SqliteHistoryStore store(file, &notice);
        std::vector<QString> told;
        store.onNotice = [&](const QString& later) { told.push_back(later); };
        ASSERT_TRUE(store.usable()) << notice.toStdString();
        EXPECT_EQ(notice.indexOf(QStringLiteral("was damaged")) != -1, foundAtOpen)
            << notice.toStdString();
        const RestorePoint now = SomePoint("123456", "2026-03-15T09:00:00.000Z", PointKind::Read);
        store.points({});
        EXPECT_TRUE(store.add(now).kept);
        EXPECT_EQ(told.size(), foundAtOpen ? 0u : 1u) << "found by the statement that met it";
        EXPECT_EQ(store.point(now.id), now);
        const auto names = folder.Entries();
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), IsAside));
    }
}

// Whether a file marked read-only can still be written here: root can, whatever the marks.
bool WritesReadOnlyFiles(const fs::path& folder) {
    const fs::path probe = folder / "read-only-probe";
    { std::ofstream(probe) << "x"; }
    fs::permissions(probe, fs::perms::owner_read);
    const bool writable = std::ofstream(probe, std::ios::app).is_open();
    fs::permissions(probe, fs::perms::owner_all);
    fs::remove(probe);
    return writable;
}

TEST_F(StoreTest, AReadOnlyFileIsReadButKeepsNothing) {
    if (WritesReadOnlyFiles(dir.path()))
        GTEST_SKIP() << "this user writes read-only files (root); the sharing script runs this "
                        "unprivileged";
    const RestorePoint kept = SomePoint("123456", "2026-03-14T09:00:00.000Z", PointKind::Read);
    {
        SqliteHistoryStore store(file());
        ASSERT_TRUE(store.add(kept).kept);
    }
    fs::permissions(file().toStdString(), fs::perms::owner_read);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    SqliteHistoryStore store(file());
    const StoreOutcome outcome =
        store.add(SomePoint("123456", "2026-03-14T10:00:00.000Z", PointKind::Read));
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_FALSE(outcome.kept);
    EXPECT_FALSE(outcome.problem.empty());
    EXPECT_EQ(store.point(kept.id), kept);
}

// A read-only file written by the version before the demo mark cannot be brought up to
// date, and is still listed and read point by point.
TEST_F(StoreTest, AReadOnlyFileOfAnOlderSchemaIsStillListed) {
    if (WritesReadOnlyFiles(dir.path()))
        GTEST_SKIP() << "this user writes read-only files (root); the sharing script runs this "
                        "unprivileged";
    const RestorePoint kept = SomePoint("123456", "2026-03-14T09:00:00.000Z", PointKind::Read);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(file());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        constexpr int kBeforeTheDemoMark = 2;
        for (int step = 1; step <= kBeforeTheDemoMark; ++step) {
            for (const QString& statement : SchemaStep(step, false)) ASSERT_TRUE(q.exec(statement));
        }
        ASSERT_TRUE(q.exec(
            QStringLiteral("INSERT INTO schema_version VALUES (%1)").arg(kBeforeTheDemoMark)));
        q.prepare(QStringLiteral("INSERT INTO points (%1) VALUES (%2)")
                      .arg(PointColumns(), PointPlaceholders()));
        BindPoint(q, kept);
        ASSERT_TRUE(q.exec());
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
    }
    fs::permissions(file().toStdString(), fs::perms::owner_read);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    SqliteHistoryStore store(file());
    const auto listed = store.points({});
    const auto one = store.point(kept.id);
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_FALSE(store.usable());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], kept);
    EXPECT_EQ(one, kept);
}

// Another program holds the file's write lock (an open transaction of the sqlite3 shell):
// the point is given up within a blink, the download runs to its end and the operator hears
// of it once.
TEST_F(StoreTest, AFileLockedByAnotherProgramLeavesTheDownloadAsItIs) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) GTEST_SKIP() << "the sqlite3 shell is not installed";
    SqliteHistoryStore store(file());
    ASSERT_TRUE(store.usable());
    QProcess locker;
    locker.start(shell, {file()});
    ASSERT_TRUE(locker.waitForStarted());
    locker.write("BEGIN EXCLUSIVE;\nINSERT INTO sharing_state VALUES ('x', 'y');\n.print locked\n");
    ASSERT_TRUE(locker.waitForReadyRead(5000));
    ASSERT_TRUE(locker.readAll().contains("locked"));

    EngineHarness h;
    std::vector<std::string> told;
    HistoryRecorder recorder(*h.engine, store, {"tech", "bench-1"});
    recorder.onNotKept = [&](const std::string& message) { told.push_back(message); };
    recorder.attach();
    h.start(kConnectUploadMs);
    const std::size_t from = h.port.written.size();
    const auto started = std::chrono::steady_clock::now();
    h.engine->transfers().Download();
    h.run(3000);
    const auto spent = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(h.countFrames('C', from), 22u);
    EXPECT_EQ(h.countFrames('R', from), 1u);
    EXPECT_EQ(told.size(), 1u) << "told once for the upload's and the download's points";
    EXPECT_LT(spent, std::chrono::seconds(2));

    locker.write("ROLLBACK;\n.quit\n");
    locker.closeWriteChannel();
    locker.waitForFinished(5000);
    h.engine->transfers().Download();
    h.run(3000);
    PointQuery written;
    written.kind = PointKind::Written;
    EXPECT_EQ(store.points(written).size(), 1u) << "kept again once the lock is gone";
}

}  // namespace
}  // namespace rkx::test

namespace rkx::test {
namespace {

// The file's trouble in plain words naming the file, from SQLite's result code as the driver
// reports it: an extended code (the primary one in its low byte) reads as its primary code,
// and a code without plain words keeps SQLite's own text. A full disk that leaves SQLite no
// room for its log (even to read) comes back as an I/O error, and is named by the room left.
TEST(PlainFileProblem, NamesTheFileTroubleBySqliteCode) {
    constexpr qint64 kRoomy = qint64(1) << 34;
    const struct Case {
        const char* code;
        const char* words;  // part of the answer
        qint64 roomLeft = kRoomy;
    } cases[] = {
        {"8", "can only be read"},
        {"1032", "can only be read"},  // SQLITE_READONLY_DBMOVED
        {"13", "is full"},
        {"5", "in use by another program"},
        {"261", "in use by another program"},  // SQLITE_BUSY_RECOVERY
        {"6", "in use by another program"},
        {"14", "cannot be opened"},
        {"11", "is damaged"},
        {"267", "is damaged"},  // SQLITE_CORRUPT_VTAB
        {"26", "is damaged"},
        {"19", "constraint failed"},  // SQLite's own words
        {"", "constraint failed"},
        {"10", "is full", 0},
        {"4874", "is full", 4096},  // SQLITE_IOERR_SHMSIZE: no room for the log's index
        {"10", "could not be read or written", kRoomy},
        {"10", "could not be read or written", -1},  // the room is not known
    };
    const QString path = QDir::temp().filePath(QStringLiteral("history.sqlite"));
    const QString folder = QFileInfo(path).absolutePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QSqlError error(QStringLiteral("driver"), QStringLiteral("constraint failed"),
                              QSqlError::StatementError, QString::fromLatin1(c.code));
        const QString problem = PlainFileProblem(error, path, c.roomLeft);
        EXPECT_TRUE(problem.contains(QLatin1String(c.words))) << problem.toStdString();
        if (!problem.contains(QLatin1String("constraint failed"))) {
            EXPECT_TRUE(problem.contains(path) || problem.contains(folder))
                << "names the file or its folder: " << problem.toStdString();
        }
    }
}

TEST(SharedServerAddress, PasswordsAndUnknownOptionsAreRefusedWithTheReason) {
    const struct {
        const char* url;
        const char* problem;  // part of the reason; empty: accepted
    } cases[] = {
        {"postgresql://tech@history.workshop:5433/rkx?sslmode=verify-full", ""},
        {"postgresql:///rkx?host=/run/postgresql", ""},
        {"postgres://history/rkx", ""},
        {"postgresql://tech:secret@history/rkx", "holds a password"},
        {"postgresql://history/rkx?password=secret", "holds a password"},
        {"postgresql://history/rkx?options=x", "is not known"},
        {"postgresql://history/rkx?sslmode=require%20host=evil", "unusable value"},
        {"mysql://history/rkx", "postgresql://"},
        {"history", "postgresql://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const SharedServerSetting setting = ParseSharedServer(QString::fromLatin1(c.url));
        if (*c.problem == 0) {
            ASSERT_TRUE(setting.address) << setting.problem.toStdString();
            EXPECT_FALSE(setting.address->shown.contains(QStringLiteral("secret")));
        } else {
            EXPECT_FALSE(setting.address);
            EXPECT_TRUE(setting.problem.contains(QLatin1String(c.problem)))
                << setting.problem.toStdString();
            EXPECT_FALSE(setting.problem.contains(QStringLiteral("secret"))) << "never repeated";
        }
    }
    const auto full = ParseSharedServer(
        QStringLiteral("postgresql://tech@history.workshop:5433/rkx?sslmode=verify-full"));
    ASSERT_TRUE(full.address);
    EXPECT_EQ(full.address->host, QStringLiteral("history.workshop"));
    EXPECT_EQ(full.address->port, 5433);
    EXPECT_EQ(full.address->database, QStringLiteral("rkx"));
    EXPECT_EQ(full.address->user, QStringLiteral("tech"));
    EXPECT_EQ(full.address->options, QStringLiteral("sslmode=verify-full;connect_timeout=3"));
}

TEST(SharedServerAddress, IsReadFromHistoryIniBesideTheOtherSmallFiles) {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    EXPECT_FALSE(ReadSharedServerSetting(folder).address) << "no file, no sharing";
    EXPECT_TRUE(ReadSharedServerSetting(folder).problem.isEmpty()) << "and nothing to say";
    {
        std::ofstream ini(dir / "history.ini");
        ini << "[shared]\nserver=postgresql://tech@history/rkx\n";
    }
    const auto setting = ReadSharedServerSetting(folder);
    ASSERT_TRUE(setting.address);
    EXPECT_EQ(setting.address->host, QStringLiteral("history"));
}

// An installed program reads history.ini with com.ini in the user's configuration folder,
// and still where earlier versions read it, beside the history.
TEST(SharedServerAddress, AnInstalledProgramReadsHistoryIniWithTheSmallFilesFirst) {
    TempDir root;
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/rkx-service");
    fs::create_directories(root / "config/rkx-service");
    fs::create_directories(root / "data/rkx-service");
    const auto text = [&](const char* sub) {
        return QString::fromStdString((root / sub).string());
    };
    HistoryFolderPlaces places;
    places.programFolder = text("usr/bin");
    places.sharedFolder = text("usr/share/rkx-service");
    places.userConfigFolder = text("config/rkx-service");
    places.userDataFolder = text("data/rkx-service");
    const QString history = ChooseHistoryFolder(places);
    EXPECT_EQ(history, places.userDataFolder);
    const QStringList folders = HistoryIniFolders(places, history);
    EXPECT_EQ(folders, (QStringList{places.userConfigFolder, places.userDataFolder}));
    {
        std::ofstream(root / "data/rkx-service/history.ini")
            << "[shared]\nserver=postgresql://old/rkx\n";
    }
    ASSERT_TRUE(ReadSharedServerSetting(folders).address);
    EXPECT_EQ(ReadSharedServerSetting(folders).address->host, QStringLiteral("old"));
    {
        std::ofstream(root / "config/rkx-service/history.ini")
            << "[shared]\nserver=postgresql://new/rkx\n";
    }
    EXPECT_EQ(ReadSharedServerSetting(folders).address->host, QStringLiteral("new"));

    places.sharedFolder.clear();  // a build: everything beside the program
    EXPECT_EQ(HistoryIniFolders(places, places.programFolder), QStringList{places.programFolder});
}

TEST(SharedServerAddress, AHistoryIniThatCannotBeUsedIsNamedWithTheReason) {
    const struct {
        const char* content;
        const char* reason;
    } cases[] = {
        {"", "names no server"},
        {"[server]\nshared=postgresql://history/rkx\n", "names no server"},
        {"[shared]\nserver=\n", "names no server"},
        {"[shared]\nserver=postgresql://tech:secret@history/rkx\n", "holds a password"},
        {"[shared]\nserver=history.workshop\n", "postgresql://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        TempDir dir;
        { std::ofstream(dir / "history.ini") << c.content; }
        const auto setting = ReadSharedServerSetting(QString::fromStdString(dir.path().string()));
        EXPECT_FALSE(setting.address);
        EXPECT_TRUE(setting.problem.contains(QLatin1String(c.reason)))
            << setting.problem.toStdString();
        EXPECT_TRUE(setting.problem.contains(QStringLiteral("history.ini")))
            << "the file is named: " << setting.problem.toStdString();
    }
}

}  // namespace
}  // namespace rkx::test
