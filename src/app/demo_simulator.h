// --demo: runs the device simulator next to the program and learns the port it offers from
// the first line it prints. The simulator ends with the program.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

namespace rkx {

class DemoSimulator final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kStartTimeoutMs = 5000;

    explicit DemoSimulator(QObject* parent = nullptr);
    ~DemoSimulator() override;

    // Starts `program` (the rkx-sim next to the executable unless given). Exactly one of
    // ready() and failed() follows.
    void start(const QString& program = {});
    void stop();

    static QString DefaultProgram();

  signals:
    void ready(const QString& portPath);
    void failed(const QString& reason);

  private:
    void readFirstLine();
    void fail(const QString& reason);

    QProcess process_;
    QTimer timeout_;
    QByteArray pending_;
    bool settled_ = false;
};

}  // namespace rkx
