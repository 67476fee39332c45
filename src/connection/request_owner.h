// What a part that holds a conversation with the controller does with its requests. The
// request table names the owner of each request; the engine only routes the link's events
// to it.
#pragma once

#include "link/protocol.h"

namespace rkx {

class RequestOwner {
  public:
    // Sends `tag` from the part's own state; the part decides whether it may go out and how
    // the port is prepared for it.
    virtual void SendRequest(Tag tag) = 0;
    // A complete reply to `tag`, its first byte, length and checksum checked; false when its
    // content is not an answer the request allows (the engine treats it as a bad reply).
    virtual bool OnReply(Tag tag, const Bytes& reply) = 0;
    // A time-out or a bad reply calls for the request once more; most send it again.
    virtual void Resend(Tag tag) { SendRequest(tag); }

  protected:
    ~RequestOwner() = default;
};

}  // namespace rkx
