// The shared history against a real PostgreSQL server that shared_history_postgres.sh
// starts (its own data folder, a Unix socket, no TCP): two benches share their points, and a
// server stopped mid-run and started again receives every point once, in order.
#include "history_store/history_sharing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <csignal>

#include "history_store/sqlite_history_store.h"
#include "sample_points.h"
#include "settings/mapping_file.h"
#include "settings/temp_dir.h"

namespace rkx::test {
namespace {

QCoreApplication& App() {
    return TestApplication<QCoreApplication>("history_sharing_test");
}

QString Env(const char* name) {
    return qEnvironmentVariable(name);
}

RestorePoint PointOf(const std::string& serial, int n, PointKind kind = PointKind::Read) {
    return SamplePoint(serial, "2026-03-14T09:00:" + std::to_string(10 + n) + ".000Z", kind,
                       50 + n);
}

class SharedServer : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        if (Env("RKX_PG_SOCKET_DIR").isEmpty()) GTEST_SKIP() << "run by shared_history_postgres.sh";
        const auto parsed = ParseSharedServer(
            QStringLiteral("postgresql:///%1?host=%2&port=%3")
                .arg(Env("RKX_PG_DATABASE"), Env("RKX_PG_SOCKET_DIR"), Env("RKX_PG_PORT")));
        ASSERT_TRUE(parsed.address) << parsed.problem.toStdString();
        address = *parsed.address;
        server = AddSharedServerConnection(address, QStringLiteral("check"));
        ASSERT_TRUE(server.open());
        QSqlQuery(server).exec(
            QStringLiteral("DROP TABLE IF EXISTS points, schema_version, sharing_state"));
    }
    void TearDown() override {
        server.close();
        server = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }
    // pg_ctl as the script set it up: "stop" or "start".
    void serverControl(const QString& action) {
        QStringList args{action, QStringLiteral("-D"), Env("RKX_PG_DATA"), QStringLiteral("-w")};
        if (action == QLatin1String("start")) {
            args << QStringLiteral("-l") << Env("RKX_PG_LOG");
        } else {
            args << QStringLiteral("-m") << QStringLiteral("fast");
        }
        ASSERT_EQ(QProcess::execute(Env("RKX_PG_BIN") + QStringLiteral("/pg_ctl"), args), 0)
            << action.toStdString();
    }
    QStringList serverIds() {
        if (!server.isOpen()) server.open();
        QStringList ids;
        QSqlQuery q(server);
        if (!q.exec(QStringLiteral("SELECT id FROM points ORDER BY seq"))) {
            server.close();
            server.open();
            q = QSqlQuery(server);
            q.exec(QStringLiteral("SELECT id FROM points ORDER BY seq"));
        }
        while (q.next()) ids << q.value(0).toString();
        return ids;
    }
    QString local(const char* name) const { return QString::fromStdString((dir / name).string()); }

    TempDir dir;
    SharedServerAddress address;
    QSqlDatabase server;
};

TEST_F(SharedServer, TwoBenchesShareTheirPointsEachOnce) {
    SqliteHistoryStore benchA(local("a.sqlite"));
    SqliteHistoryStore benchB(local("b.sqlite"));
    std::vector<RestorePoint> sent;
    for (int n = 0; n < 3; ++n) {
        sent.push_back(PointOf("123456", n));
        ASSERT_TRUE(benchA.add(sent.back()).kept);
    }
    ASSERT_TRUE(benchB.add(PointOf("654321", 5, PointKind::Locked)).kept);
    SharingWorker a(local("a.sqlite"), address);
    SharingWorker b(local("b.sqlite"), address);
    SharingStatus last;
    QObject::connect(&a, &SharingWorker::statusChanged, [&](const SharingStatus& s) { last = s; });
    a.exchange();
    EXPECT_TRUE(last.reachable) << last.problem.toStdString();
    EXPECT_EQ(last.waiting, 0);
    b.exchange();
    a.exchange();
    EXPECT_EQ(serverIds().size(), 4);
    EXPECT_EQ(benchB.points({}).size(), 4u) << "bench B holds bench A's points too";
    EXPECT_EQ(benchA.points({}).size(), 4u);
    EXPECT_EQ(benchB.point(sent[1].id)->record, sent[1].record);
    EXPECT_TRUE(benchB.point(sent[1].id)->shared);
}

TEST_F(SharedServer, AServerStoppedMidRunGetsEveryPointOnceInOrderWhenBack) {
    SqliteHistoryStore bench(local("a.sqlite"));
    SharingWorker sharing(local("a.sqlite"), address);
    SharingStatus last;
    QObject::connect(&sharing, &SharingWorker::statusChanged,
                     [&](const SharingStatus& s) { last = s; });
    QStringList order;
    const auto keep = [&](int n) {
        const RestorePoint p = PointOf("123456", n);
        ASSERT_TRUE(bench.add(p).kept);
        order << QString::fromStdString(p.id);
    };
    keep(0);
    keep(1);
    sharing.exchange();
    ASSERT_TRUE(last.reachable) << last.problem.toStdString();

    serverControl(QStringLiteral("stop"));
    keep(2);
    keep(3);
    sharing.exchange();
    EXPECT_FALSE(last.reachable);
    EXPECT_EQ(last.waiting, 2);
    EXPECT_FALSE(last.problem.isEmpty());
    keep(4);
    sharing.exchange();
    EXPECT_EQ(last.waiting, 3);

    serverControl(QStringLiteral("start"));
    sharing.exchange();
    EXPECT_TRUE(last.reachable) << last.problem.toStdString();
    EXPECT_EQ(last.waiting, 0);
    EXPECT_EQ(serverIds(), order);

    // The server's answer was lost after it kept a point: the point goes again and is
    // still kept once.
    QSqlDatabase file =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mark"));
    file.setDatabaseName(local("a.sqlite"));
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(QSqlQuery(file).exec(QStringLiteral("UPDATE points SET shared_utc = NULL")));
    file.close();
    file = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("mark"));
    sharing.exchange();
    EXPECT_EQ(last.waiting, 0);
    EXPECT_EQ(serverIds(), order);
}

// The server's postmaster, from its data folder: frozen with SIGSTOP, it takes connections
// into its queue and answers none of them.
pid_t ServerPid() {
    QFile pidFile(Env("RKX_PG_DATA") + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) return 0;
    return static_cast<pid_t>(pidFile.readLine().trimmed().toLong());
}

// A server that blocks (its table locked by another session, or the whole server frozen)
// ends the exit's exchange within its bounded wait; the point stays in the outbox and goes
// once the server is back.
TEST_F(SharedServer, ABlockedServerNeverHoldsTheExitAndThePointGoesLater) {
    const struct {
        const char* what;
        bool freeze;  // else: the points table locked
    } cases[] = {{"points table locked", false}, {"server frozen", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The table exists before another session locks it.
            SqliteHistoryStore bench(local("a.sqlite"));
            SharingWorker first(local("a.sqlite"), address);
            first.exchange();
        }
        SqliteHistoryStore bench(local("a.sqlite"));
        const RestorePoint point = PointOf("123456", c.freeze ? 2 : 1);
        ASSERT_TRUE(bench.add(point).kept);
        QSqlQuery locker(server);
        if (c.freeze) {
            ASSERT_EQ(kill(ServerPid(), SIGSTOP), 0);
        } else {
            ASSERT_TRUE(server.transaction());
            ASSERT_TRUE(locker.exec(QStringLiteral("LOCK TABLE points IN ACCESS EXCLUSIVE MODE")));
        }
        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        {
            FinalSharing sharing(local("a.sqlite"), address);
            ended = sharing.run();
            if (ended) {
                EXPECT_FALSE(sharing.status().reachable);
            }
        }
        EXPECT_LT(clock.elapsed(), 2000) << "the exit waited too long";
        if (c.freeze) {
            EXPECT_FALSE(ended) << "a frozen server answers nothing";
            EXPECT_TRUE(HistorySharing::leftRunning());
            kill(ServerPid(), SIGCONT);
        } else {
            // The lock's time-out ended the statement: the exchange is over, not abandoned.
            EXPECT_TRUE(ended);
            server.rollback();
        }
        EXPECT_EQ(bench.unsharedCount(), 1) << "the point waits in the outbox";
        SharingWorker later(local("a.sqlite"), address);
        later.exchange();
        EXPECT_EQ(bench.unsharedCount(), 0);
        EXPECT_TRUE(serverIds().contains(QString::fromStdString(point.id)));
    }
}

// The outbox goes in batches, each one transaction on the server. A batch that fails part
// way (the server's session ends, or a statement is refused) leaves none of its points on
// the server and all of them waiting; the next exchange sends each point once, in order.
TEST_F(SharedServer, ABatchThatFailsPartWayGoesAgainWhole) {
    const struct {
        const char* what;
        const char* action;
    } cases[] = {
        {"the server's session ends", "PERFORM pg_terminate_backend(pg_backend_pid());"},
        {"a statement is refused", "RAISE EXCEPTION 'refused';"},
    };
    constexpr int kPoints = 450;  // two whole batches and a part
    constexpr int kFailAt = 300;  // in the second batch
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSqlQuery(server).exec(
            QStringLiteral("DROP TABLE IF EXISTS points, schema_version, sharing_state"));
        const QString file = local(c.action[0] == 'P' ? "ended.sqlite" : "refused.sqlite");
        SqliteHistoryStore bench(file);
        SharingWorker sharing(file, address);
        SharingStatus last;
        QObject::connect(&sharing, &SharingWorker::statusChanged,
                         [&](const SharingStatus& s) { last = s; });
        sharing.exchange();  // the server's tables
        ASSERT_TRUE(last.reachable) << last.problem.toStdString();
        QStringList order;
        QString failing;
        for (int n = 0; n < kPoints; ++n) {
            const RestorePoint p = SamplePoint("123456",
                                               QStringLiteral("2026-03-14T%1:%2:00.000Z")
                                                   .arg(10 + n / 60, 2, 10, QLatin1Char('0'))
                                                   .arg(n % 60, 2, 10, QLatin1Char('0'))
                                                   .toStdString(),
                                               PointKind::Read, 50 + n % 100);
            ASSERT_TRUE(bench.add(p).kept);
            order << QString::fromStdString(p.id);
            if (n == kFailAt) failing = order.back();
        }
        QSqlQuery trap(server);
        ASSERT_TRUE(trap.exec(QStringLiteral("CREATE OR REPLACE FUNCTION rkx_fail() RETURNS "
                                             "trigger AS $$ BEGIN %1 RETURN NEW; END $$ "
                                             "LANGUAGE plpgsql")
                                  .arg(QLatin1String(c.action))))
            << trap.lastError().text().toStdString();
        ASSERT_TRUE(trap.exec(QStringLiteral("CREATE TRIGGER rkx_fail BEFORE INSERT ON points "
                                             "FOR EACH ROW WHEN (NEW.id = '%1') EXECUTE "
                                             "FUNCTION rkx_fail()")
                                  .arg(failing)))
            << trap.lastError().text().toStdString();

        sharing.exchange();
        EXPECT_FALSE(last.reachable);
        EXPECT_EQ(last.waiting, kPoints - 200) << "the first batch went, the second did not";
        EXPECT_EQ(serverIds(), order.mid(0, 200));

        ASSERT_TRUE(QSqlQuery(server).exec(QStringLiteral("DROP TRIGGER rkx_fail ON points")));
        sharing.exchange();
        EXPECT_TRUE(last.reachable) << last.problem.toStdString();
        EXPECT_EQ(last.waiting, 0);
        EXPECT_EQ(serverIds(), order);
    }
}

// A wrong setting is told apart from a server that is away.
TEST_F(SharedServer, AWrongSettingIsToldApartFromAnOutage) {
    const struct {
        QString url;
        bool refused;
    } cases[] = {
        {QStringLiteral("postgresql:///no_such_db?host=%1&port=%2")
             .arg(Env("RKX_PG_SOCKET_DIR"), Env("RKX_PG_PORT")),
         true},
        {QStringLiteral("postgresql://no_such_user@/%1?host=%2&port=%3")
             .arg(Env("RKX_PG_DATABASE"), Env("RKX_PG_SOCKET_DIR"), Env("RKX_PG_PORT")),
         true},
        {QStringLiteral("postgresql:///%1?host=/no/such/folder&port=%2")
             .arg(Env("RKX_PG_DATABASE"), Env("RKX_PG_PORT")),
         true},
        {QStringLiteral("postgresql:///%1?host=%2&port=1")
             .arg(Env("RKX_PG_DATABASE"), Env("RKX_PG_SOCKET_DIR")),
         false},
    };
    SqliteHistoryStore bench(local("a.sqlite"));
    ASSERT_TRUE(bench.add(PointOf("123456", 1)).kept);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const auto parsed = ParseSharedServer(c.url);
        ASSERT_TRUE(parsed.address) << parsed.problem.toStdString();
        SharingWorker sharing(local("a.sqlite"), *parsed.address);
        SharingStatus last;
        QObject::connect(&sharing, &SharingWorker::statusChanged,
                         [&](const SharingStatus& s) { last = s; });
        sharing.exchange();
        EXPECT_FALSE(last.reachable);
        EXPECT_EQ(last.refused, c.refused) << last.problem.toStdString();
        EXPECT_EQ(last.waiting, 1);
    }
}

}  // namespace
}  // namespace rkx::test
