// What a part asks before its request goes out: whether the link may carry it, and the port
// opened as that request needs. Opening and its failures are the connection's, one way for
// every part: a failure is told once and ends the command that waited for the request.
#pragma once

#include "connection/dialogs.h"
#include "link/protocol.h"

namespace rkx {

class RequestGate {
  public:
    virtual bool OnlineWithPortOpen() const = 0;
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
    // The error count on screen follows each request sent.
    virtual void RefreshCommErrors() = 0;

  protected:
    ~RequestGate() = default;
};

// Sends a request whichever part owns it, as the request table routes it.
class RequestSender {
  public:
    virtual void SendRequest(Tag tag) = 0;

  protected:
    ~RequestSender() = default;
};

}  // namespace rkx
