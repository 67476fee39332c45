#include "connection/handshake.h"

#include "connection/messages.h"
#include "settings/version.h"

namespace rkx {

// Each request opens the port as its place in the connect needs: the interface's version
// starts the connect on a fresh line at SPACE; the upload's identification reopens a port
// that another command closed; the download's and the serial number's report a port that
// will not open.
void Handshake::SendRequest(Tag tag) {
    switch (tag) {
        case tag::kIdentifyInterface:
            if (!gate_.ReopenPort(msg::kPortNotAvailable, firstConnectPending_)) return;
            link_.resetLine(Parity::Space);
            link_.send(tag, IdentifyFrame());
            break;
        case tag::kIdentifyForUpload:
            if (!link_.isOpen() && !gate_.ReopenPort(msg::kPortNotAvailableUpload)) return;
            link_.purge();
            link_.send(tag, IdentifyFrame());
            break;
        case tag::kIdentifyForDownload:
            if (!gate_.OpenPortOrReport()) return;
            link_.send(tag, IdentifyFrame());
            break;
        case tag::kSerial:
            if (!gate_.OpenPortOrReport()) return;
            link_.send(tag, SerialRequestFrame());
            break;
        case tag::kAccessQuery:
        case tag::kAccessQueryForDownload:
            SendAccessQuery(tag);
            break;
        default:  // the three set-ups
            SendSetup(tag);
            break;
    }
}

void Handshake::SendSetup(Byte command) {
    link_.send(command, InterfaceSetupFrame(command));
    gate_.RefreshCommErrors();
}

void Handshake::SendAccessQuery(Tag tag) {
    if (!gate_.OnlineWithPortOpen()) return;
    link_.send(tag, AccessQueryFrame());
    gate_.RefreshCommErrors();
}

bool Handshake::OnReply(Tag tag, const Bytes& reply) {
    switch (tag) {
        case tag::kIdentifyInterface:
            OnInterfaceVersion(ReplyText(reply));
            break;
        case tag::kIdentifyForUpload:
            OnControllerVersionForUpload(ReplyText(reply));
            break;
        case tag::kIdentifyForDownload:
            OnControllerVersionForDownload(ReplyText(reply));
            break;
        case tag::kSerial:
            OnSerialNumber(ReplyText(reply));
            break;
        case tag::kAccessQuery:
        case tag::kAccessQueryForDownload:
            host_.AccessLevelRead(ReadWord(reply, 1), tag);
            break;
        default:  // the three set-ups
            OnSetupAcknowledged(tag);
            break;
    }
    return true;
}

// The set-up commands are for the CAN interface, which answers only at SPACE. A stray byte
// after the last acknowledgement (the line already at MARK) would otherwise resend it where
// nobody answers until the link drops. The download's access query is resent like the
// upload's rather than left to raise a box at every time-out.
void Handshake::Resend(Tag tag) {
    if (tag == tag::kSetup1 || tag == tag::kSetup2 || tag == tag::kSetup3) {
        link_.setParity(Parity::Space);
    }
    SendRequest(tag);
}

void Handshake::Begin(Purpose purpose) {
    purpose_ = purpose;
    host_.ArmLinkStep(LinkStep::IdentifyInterface);
}

void Handshake::OnInterfaceVersion(const std::string& version) {
    if (IsCanInterfaceVersion(version)) {
        host_.InterfaceVersionRead(version);
        link_.clearReply();
        SendSetup(tag::kSetup1);
        return;
    }
    host_.EndConnection(true);
    host_.ShowBox(BoxKind::Warning, Message{MessageId::InterfaceNotSupported,
                                            std::string(msg::kDongleVersionPrefix) + version +
                                                std::string(msg::kNotSupportedTail)});
    host_.Refused(MessageId::InterfaceNotSupported);
}

void Handshake::OnSetupAcknowledged(Tag setup) {
    link_.clearErrors();
    if (setup != tag::kSetup3) {
        SendSetup(static_cast<Byte>(setup + 1));
        return;
    }
    // The interface is set up; from here on the controller answers, at MARK.
    link_.clearReply();
    link_.setParity(Parity::Mark);
    transfer_.MarkStepDone();
    host_.ArmLinkStep(purpose_ == Purpose::Download ? LinkStep::IdentifyForDownload
                                                    : LinkStep::IdentifyForUpload);
}

void Handshake::OnControllerVersionForUpload(const std::string& version) {
    host_.ControllerVersionRead(version);
    link_.clearReply();
    transfer_.RequestSerialNext();
}

void Handshake::OnSerialNumber(const std::string& serial) {
    host_.ControllerSerialRead(serial);
    gate_.SetOnline(true);
    SendAccessQuery(tag::kAccessQuery);
}

void Handshake::OnControllerVersionForDownload(const std::string& system) {
    if (!IsControllerVersion(system)) {
        RefuseController(system);
        return;
    }
    const std::string& file = host_.EditorVersion();
    const char fileRevision = file.size() >= 4 ? file[3] : '\0';
    if (fileRevision != system[3]) {
        const BoxAnswer answer =
            host_.ShowBox(BoxKind::Warning,
                          Message{MessageId::FileDoesNotMatch,
                                  std::string(msg::kFileMismatchPrefix) + file +
                                      std::string(msg::kSystemVersionPrefix) + system},
                          BoxButtons::CancelIgnore);
        if (answer != BoxAnswer::Ignore) {
            host_.EndConnection(false);
            host_.SetFunctionButtons(true);
            host_.Refused(MessageId::FileDoesNotMatch);
            return;
        }
        host_.ShowBox(BoxKind::Warning, msg::kUploadAfterDownload);
    }
    link_.clearReply();
    transfer_.MarkStepDone();
    gate_.SetOnline(true);
    SendAccessQuery(tag::kAccessQueryForDownload);
}

void Handshake::RefuseController(const std::string& version) {
    host_.EndConnection(true);
    host_.ShowBox(BoxKind::Warning, Message{MessageId::VersionNotSupported,
                                            std::string(msg::kVersionPrefix) + version +
                                                std::string(msg::kNotSupportedTail)});
    if (!host_.EditorVersion().starts_with("L-TZ")) {
        host_.EndConnection(false);
        host_.ShowBox(BoxKind::Warning, msg::kVelmorOnly);
    }
    host_.Refused(MessageId::VersionNotSupported);
}

}  // namespace rkx
