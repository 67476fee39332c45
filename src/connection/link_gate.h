// What the parts ask of whoever keeps the link: whether it is up, the port opened as each
// request needs it, the link taken from the poll or a download and handed back, and a
// request sent whichever part owns it. One keeper answers for every part, so that opening,
// its failures and the poll's hand-over happen one way.
#pragma once

#include "connection/dialogs.h"
#include "link/protocol.h"

namespace rkx {

class LinkGate {
  public:
    virtual bool online() const = 0;
    virtual bool OnlineWithPortOpen() const = 0;
    // The dashboard's online look, and the port closed when it goes offline.
    virtual void SetOnline(bool on) = 0;

    // Opens the port the link is aimed at; false when it will not open.
    virtual bool OpenPort() = 0;
    // Opens the port in use when it is closed; when it will not open, a box says why and the
    // command waiting ends failed. False when nothing may be sent.
    virtual bool OpenPortOrReport() = 0;
    // Opens the port in use afresh; when it will not open the link goes offline with
    // `ifNot` and the system's reason. With `retryQuietly` (the very first connect after
    // start) it waits for the one silent retry instead.
    virtual bool ReopenPort(const Message& ifNot, bool retryQuietly = false) = 0;

    // A request sent from a panel takes the link from a download that gave way to it, and
    // is heard even where a dropped link muted the receiver.
    virtual void TakeLinkForPanel() = 0;
    // The pump test's writes take the link from the poll as well.
    virtual void TakeLinkForTest() = 0;
    // The port search stops the poll, the sequences and the link steps, and goes offline:
    // whatever ran on the link would interleave its requests with the probes.
    virtual void TakeLinkForSearch() = 0;
    // The link as a port that would not open leaves it: nothing polls, no step is armed,
    // the dashboard is offline and the port closed.
    virtual void DropLinkAfterOpenFailure() = 0;

    // The poll stops while a refusal is on screen; it comes back when a panel lets go of
    // the link, unless a sequence the operator started meanwhile holds it (ResumePolling),
    // or at once (ReturnToPolling).
    virtual void StopLivePoll() = 0;
    virtual void ResumePolling() = 0;
    virtual void ReturnToPolling() = 0;
    // A dashboard-only connection reads no settings: it goes straight to the poll.
    virtual void StartDashboardPoll() = 0;

    // The error count on screen follows each request sent.
    virtual void RefreshCommErrors() = 0;
    // Sends a request whichever part owns it, as the request table routes it.
    virtual void SendRequest(Tag tag) = 0;

  protected:
    ~LinkGate() = default;
};

}  // namespace rkx
