/*
 * Collects bytes into requests whose length RequestLength gives from the first byte; the partial
 * request in pending_ carries over between calls.
 */
#include "request_splitter.h"

namespace rkx::sim {

std::vector<Bytes> RequestSplitter::feed(std::span<const Byte> bytes) {
    std::vector<Bytes> complete;
    for (Byte b : bytes) {
        if (pending_.empty() && RequestLength(b) == 0) continue;
        pending_.push_back(b);
        if (pending_.size() == RequestLength(pending_.front())) {
            complete.push_back(std::move(pending_));
            pending_.clear();
        }
    }
    return complete;
}

}  // namespace rkx::sim
