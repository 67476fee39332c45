// Sends this computer's restore points to the workshop's shared server and takes the other
// benches' points from it, on a thread of its own with its own connections, so that a
// server that is slow or away never holds up the window or the link. Each point goes once,
// in the order it was kept: the server keeps a point's id unique, so a point sent again
// after a lost answer is kept there only once.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QThread>

#include "history_store/shared_server.h"

namespace rkx {

// How long a program's end waits for the server: a server that is slow, locked or frozen
// leaves the rest in the local outbox for the next run, never the operator waiting.
inline constexpr int kSharingExitWaitMs = 1500;
// Each statement on the server's session gives up after this, a lock wait sooner, so that
// a locked table ends an exchange instead of holding it.
inline constexpr int kServerStatementTimeoutMs = 2000;
inline constexpr int kServerLockTimeoutMs = 1000;

struct SharingStatus {
    bool reachable = false;
    int waiting = 0;  // points this computer has not yet shared
    QString problem;  // the server's last answer when it could not be reached
    // The server answered, but refused this computer (no such database or user, no right
    // to the table, a password wanted): the setting is wrong, not the server away.
    bool refused = false;
};

// Whether a server's refusal means a wrong setting rather than an outage, from its text.
bool IsSettingProblem(const QString& serverAnswer);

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

// One exchange on a thread of its own when a program ends, waited for at most a given time
// or until the operator interrupts. When it is not over in time the thread is left blocked
// where it is (a frozen server answers nothing): the program then ends without waiting for
// it, with std::_Exit after flushing its output; the points stay in the outbox.
class FinalSharing : public QObject {
    Q_OBJECT
  public:
    FinalSharing(const QString& localPath, const SharedServerAddress& address);
    ~FinalSharing() override;

    // True when the exchange ended within `waitMs` and was not given up.
    bool run(int waitMs = kSharingExitWaitMs);
    const SharingStatus& status() const { return status_; }

  public slots:
    // Ends the wait at once (Ctrl+C, a kill).
    void giveUp();

  signals:
    void exchangeRequested();

  private:
    QThread* thread_;
    QEventLoop loop_;
    SharingStatus status_;
    bool done_ = false;
};

class HistorySharing : public QObject {
    Q_OBJECT
  public:
    HistorySharing(const QString& localPath, const SharedServerAddress& address,
                   int intervalMs = 10'000, QObject* parent = nullptr);
    ~HistorySharing() override;

    const SharingStatus& status() const { return status_; }
    const SharedServerAddress& address() const { return address_; }

    // Whether a sharing thread was left blocked on a server when its object went (see
    // FinalSharing): the program must then end with std::_Exit rather than return.
    static bool leftRunning();

  public slots:
    // A point was kept: send it soon rather than at the next round.
    void nudge();

  signals:
    void statusChanged(const rkx::SharingStatus& status);
    void pointsTaken(int count);
    void exchangeRequested();

  private:
    SharedServerAddress address_;
    QThread* thread_;
    SharingStatus status_;
};

}  // namespace rkx

Q_DECLARE_METATYPE(rkx::SharingStatus)
