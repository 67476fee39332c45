/*
 * Runs the simulator process and reports exactly once, through ready() or failed(), whichever
 * comes first of the first line on its standard output, a process error, the process ending and
 * the start timeout. settled_ is the gate: the first outcome sets it and later ones are dropped.
 * stop() cuts the process's signals off before ending it, so its own shutdown is never reported.
 */
#include "app/demo_simulator.h"

#include <QCoreApplication>
#include <QDir>

namespace rkx {

DemoSimulator::DemoSimulator(QObject* parent) : QObject(parent) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &DemoSimulator::readFirstLine);
    connect(&process_, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError) { fail(process_.errorString()); });
    // An end after ready() is dropped by the gate in fail().
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        fail(QStringLiteral("the simulator ended with status %1").arg(code));
    });
    timeout_.setSingleShot(true);
    timeout_.setInterval(kStartTimeoutMs);
    connect(&timeout_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("the simulator did not report its port")); });
}

DemoSimulator::~DemoSimulator() {
    stop();
}

QString DemoSimulator::DefaultProgram() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rkx-sim"));
}

void DemoSimulator::start(const QString& program) {
    // Reset so that a new start reports again.
    settled_ = false;
    pending_.clear();
    timeout_.start();
    process_.start(program.isEmpty() ? DefaultProgram() : program, {});
}

void DemoSimulator::stop() {
    timeout_.stop();
    if (process_.state() == QProcess::NotRunning) return;
    // Quietly: its end is ours, not a failure to report.
    process_.disconnect(this);
    process_.terminate();
    // Two seconds for a polite end, then a kill.
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(1000);
    }
}

void DemoSimulator::readFirstLine() {
    // Once settled, output is read and discarded so that it does not pile up.
    if (settled_) {
        process_.readAllStandardOutput();
        return;
    }
    pending_ += process_.readAllStandardOutput();
    const qsizetype end = pending_.indexOf('\n');
    // A partial line waits for more output while the timeout keeps running.
    if (end < 0) return;
    const QString path = QString::fromLocal8Bit(pending_.left(end)).trimmed();
    settled_ = true;
    timeout_.stop();
    if (path.isEmpty()) {
        // Cleared again so that fail() gets past its gate; a line of only spaces, trimmed to
        // empty, ends here.
        settled_ = false;
        fail(QStringLiteral("the simulator reported no port"));
        return;
    }
    emit ready(path);
}

void DemoSimulator::fail(const QString& reason) {
    if (settled_) return;
    settled_ = true;
    timeout_.stop();
    emit failed(reason);
}

}  // namespace rkx
