// A link listener that hears nothing, for a part tested alone whose replies a test gives by
// hand; a rig overrides what its cases follow.
#pragma once

#include "link/link.h"

namespace rkx::test {

class SilentLinkListener : public LinkListener {
  public:
    void onReply(Tag) override {}
    void onBlockBytes(std::size_t) override {}
    void onBadReply() override {}
    void onSendFailed(SendFailure) override {}
    void onErrorCounted(int) override {}
    void onResend(Tag) override {}
    void onLinkLost(Tag) override {}

  protected:
    ~SilentLinkListener() = default;
};

}  // namespace rkx::test
