// The connection handshake, the same at every connect: at SPACE parity the CAN interface's
// version and its three set-up commands; then at MARK parity the controller's version and,
// for an upload, its serial number; then the controller's access bits. What follows the
// access bits (the block reads of an upload or a comparison, the word writes of a
// download, or only the poll at a restricted level) is the engine's to decide.
#pragma once

#include <string>

#include "connection/dialogs.h"
#include "connection/gating.h"
#include "connection/link_gate.h"
#include "connection/request_owner.h"
#include "connection/steps.h"
#include "connection/transfer_sequence.h"
#include "link/link.h"
#include "link/protocol.h"

namespace rkx {

class Handshake : public RequestOwner {
  public:
    enum class Purpose { Upload, Download };

    // What the handshake learns, and how it ends when refused.
    class Host : public BoxSink, public FunctionButtonsGate {
      public:
        virtual void ArmLinkStep(LinkStep step) = 0;
        // The controller's access bits: what follows them is the engine's to decide.
        virtual void AccessLevelRead(int word, Tag tag) = 0;
        // Into the editor, or into a comparison's record while one runs.
        virtual void ControllerVersionRead(const std::string& version) = 0;
        virtual void ControllerSerialRead(const std::string& serial) = 0;
        virtual void InterfaceVersionRead(const std::string& version) = 0;
        // The handshake was refused: no poll, no gauge, and with `offline` the offline look.
        virtual void EndConnection(bool offline) = 0;
        // The connect ended without its purpose for `why` (shown in a box already).
        virtual void Refused(MessageId why) = 0;
        // The version of the settings in the editor, which a download would write.
        virtual const std::string& EditorVersion() const = 0;

      protected:
        ~Host() = default;
    };

    Handshake(Host& host, LinkGate& gate, Link& link, TransferSequence& transfer)
        : host_(host), gate_(gate), link_(link), transfer_(transfer) {}

    // Starts a connect for `purpose` at the next link step.
    void Begin(Purpose purpose);
    // Starts it again for the purpose it had.
    void Restart() { host_.ArmLinkStep(LinkStep::IdentifyInterface); }
    Purpose purpose() const { return purpose_; }

    // The very first connect after start gets one silent retry when no port opens.
    bool FirstConnectPending() const { return firstConnectPending_; }
    void FirstConnectRetried() { firstConnectPending_ = false; }

    // The handshake's requests, as the request table routes them.
    void SendRequest(Tag tag) override;
    bool OnReply(Tag tag, const Bytes& reply) override;
    void Resend(Tag tag) override;

    // The good replies of the handshake's requests.
    void OnInterfaceVersion(const std::string& version);
    void OnSetupAcknowledged(Tag setup);
    void OnControllerVersionForUpload(const std::string& version);
    void OnControllerVersionForDownload(const std::string& version);
    void OnSerialNumber(const std::string& serial);

  private:
    void RefuseController(const std::string& version);
    void SendSetup(Byte command);
    void SendAccessQuery(Tag tag);

    Host& host_;
    LinkGate& gate_;
    Link& link_;
    TransferSequence& transfer_;
    Purpose purpose_ = Purpose::Upload;
    bool firstConnectPending_ = true;
};

}  // namespace rkx
