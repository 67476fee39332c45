// Sends this computer's restore points to the workshop's shared server and takes the other
// benches' points from it, on a thread of its own with its own connections, so that a
// server that is slow or away never holds up the window or the link. Each point goes once,
// in the order it was kept: the server keeps a point's id unique, so a point sent again
// after a lost answer is kept there only once.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include "history_store/shared_server.h"

namespace rkx {

struct SharingStatus {
    bool reachable = false;
    int waiting = 0;  // points this computer has not yet shared
    QString problem;  // the server's last answer when it could not be reached
};

// What runs on the sharing thread. Public for tests, which drive it on their own thread.
class SharingWorker : public QObject {
    Q_OBJECT
  public:
    SharingWorker(QString localPath, SharedServerAddress address);
    ~SharingWorker() override;

  public slots:
    // Sends what waits and takes what is new; gives up at the first failure until the next
    // call.
    void exchange();

  signals:
    void statusChanged(const rkx::SharingStatus& status);
    // Points from other benches were added to the local store.
    void pointsTaken(int count);

  private:
    bool connectServer(QString& problem);
    bool sendWaiting(QString& problem);
    bool takeNew(QString& problem, int& taken);
    void dropServer();

    QString localPath_;
    SharedServerAddress address_;
    QString serverConnection_;
    bool serverReady_ = false;
};

class HistorySharing : public QObject {
    Q_OBJECT
  public:
    HistorySharing(const QString& localPath, const SharedServerAddress& address,
                   int intervalMs = 10'000, QObject* parent = nullptr);
    ~HistorySharing() override;

    const SharingStatus& status() const { return status_; }
    const SharedServerAddress& address() const { return address_; }

  public slots:
    // A point was kept: send it soon rather than at the next round.
    void nudge();

  signals:
    void statusChanged(const rkx::SharingStatus& status);
    void pointsTaken(int count);
    void exchangeRequested();

  private:
    SharedServerAddress address_;
    QThread thread_;
    SharingStatus status_;
};

}  // namespace rkx

Q_DECLARE_METATYPE(rkx::SharingStatus)
