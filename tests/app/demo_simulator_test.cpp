// The demo's simulator process: its port comes from the first line it prints, and a
// simulator that cannot start or says nothing is reported instead of waited for.
#include "app/demo_simulator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt_test_app.h"

namespace rkx {
namespace {

constexpr int kWaitMs = 10000;  // a guard against hanging, not a timing expectation

class DemoSimulatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::QtTestApp();
        ASSERT_TRUE(dir.isValid());
    }

    QString script(const char* name, const char* body) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.write(body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Starts `program` and waits for the one answer.
    std::pair<QString, QString> run(const QString& program) {
        QSignalSpy ready(&simulator, &DemoSimulator::ready);
        QSignalSpy failed(&simulator, &DemoSimulator::failed);
        simulator.start(program);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready.count() + failed.count() > 0; }, kWaitMs));
        EXPECT_EQ(ready.count() + failed.count(), 1);
        return {ready.isEmpty() ? QString() : ready.first().first().toString(),
                failed.isEmpty() ? QString() : failed.first().first().toString()};
    }

    QTemporaryDir dir;
    DemoSimulator simulator;
};

TEST_F(DemoSimulatorTest, PortIsTheFirstLineAndTheSimulatorEndsWithUs) {
    const auto [port, failure] =
        run(script("sim-ok", "printf '/dev/pts/42\\nserving\\n'\nexec sleep 30\n"));
    EXPECT_EQ(port, "/dev/pts/42");
    EXPECT_TRUE(failure.isEmpty());
    simulator.stop();  // does not wait for the half minute
}

TEST_F(DemoSimulatorTest, MissingProgramIsReported) {
    const auto [port, failure] = run(dir.filePath("no-such-simulator"));
    EXPECT_TRUE(port.isEmpty());
    EXPECT_FALSE(failure.isEmpty());
}

TEST_F(DemoSimulatorTest, SimulatorThatEndsWithoutAPortIsReported) {
    const auto [port, failure] = run(script("sim-quits", "echo 'cannot open a pty' >&2\nexit 1\n"));
    EXPECT_TRUE(port.isEmpty());
    EXPECT_TRUE(failure.contains("status 1")) << failure.toStdString();
}

TEST_F(DemoSimulatorTest, EmptyFirstLineIsNoPort) {
    const auto [port, failure] = run(script("sim-blank", "echo\nexec sleep 30\n"));
    EXPECT_TRUE(port.isEmpty());
    EXPECT_FALSE(failure.isEmpty());
    simulator.stop();
}

}  // namespace
}  // namespace rkx
