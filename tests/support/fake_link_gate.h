// A link gate for a part tested alone: the link is up and every port opens, unless a test
// says otherwise; nothing is recorded. A rig overrides what its cases follow.
#pragma once

#include "connection/link_gate.h"

namespace rkx::test {

class FakeLinkGate : public LinkGate {
  public:
    bool online() const override { return gateOnline; }
    bool OnlineWithPortOpen() const override { return gateOnline; }
    void SetOnline(bool on) override { gateOnline = on; }
    bool OpenPort() override { return true; }
    bool OpenPortOrReport() override { return true; }
    bool ReopenPort(const Message&, bool) override { return true; }
    void TakeLinkForPanel() override {}
    void TakeLinkForTest() override {}
    void TakeLinkForSearch() override {}
    void DropLinkAfterOpenFailure() override {}
    void StopLivePoll() override {}
    void ResumePolling() override {}
    void ReturnToPolling() override {}
    void StartDashboardPoll() override {}
    void RefreshCommErrors() override {}
    void SendRequest(Tag) override {}

    bool gateOnline = true;

  protected:
    ~FakeLinkGate() = default;
};

}  // namespace rkx::test
