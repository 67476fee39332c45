// Cuts the byte stream that the tool writes into whole requests.
#pragma once

#include <span>
#include <vector>

#include "link/protocol.h"

namespace rkx::sim {

class RequestSplitter {
  public:
    // Appends `bytes` and returns every request completed by them, in order. A byte that
    // starts no request is dropped, so the stream resynchronises on the next command byte;
    // a partial request waits for the rest.
    std::vector<Bytes> feed(std::span<const Byte> bytes);

  private:
    Bytes pending_;
};

}  // namespace rkx::sim
