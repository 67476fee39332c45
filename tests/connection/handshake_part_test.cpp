// The connection handshake alone: a real link on the simulated port and virtual timers, the
// real transfer sequencer that paces the serial number's request, and a host that records
// what the handshake asks of it, in order, and answers its boxes as a test says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/handshake.h"
#include "support/fake_link_gate.h"
#include "support/silent_link_listener.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx::test {
namespace {

using Said = std::vector<std::string>;

// The tail shared by the "not supported" texts, following the version in each.
const std::string kNotSupported =
    "\r\r\nis not supported by this software \r\r\nCall your software supplier for information !!!";

// Only the three identify steps get names here; any other step is reported as "another step".
std::string StepName(LinkStep step) {
    switch (step) {
        case LinkStep::IdentifyInterface:
            return "identify interface";
        case LinkStep::IdentifyForUpload:
            return "identify for upload";
        case LinkStep::IdentifyForDownload:
            return "identify for download";
        default:
            return "another step";
    }
}

struct Box {
    BoxKind kind;
    Message message;
    BoxButtons buttons;
};

// Serves as both hosts, the link gate and the link listener, recording each call in said with the
// frames written since the previous entry ahead of it.
class HandshakeRig : public Handshake::Host,
                     public TransferSequence::Host,
                     public FakeLinkGate,
                     public SilentLinkListener {
  public:
    HandshakeRig() {
        link.setListener(this);
        // Only the pacing timer is routed, to the transfer sequencer, so advancing the clock is
        // what sends the serial number's request.
        timers.onTick = [this](TimerId id) {
            if (id == TimerId::WritePacing) transfer.OnPacingTick();
        };
        // The port is attached and the link opened before any test, so OnlineWithPortOpen holds
        // from the start.
        port.attach("COM3", nullptr);
        link.aimPortAt("COM3");
        EXPECT_TRUE(link.open());
    }

    // The interface identified and set up, the controller's identification armed.
    void InterfaceReady(Handshake::Purpose purpose) {
        // An accepted interface version and all three set-up acknowledgements, after which the
        // controller's identification is armed.
        handshake.Begin(purpose);
        handshake.OnInterfaceVersion("C02AAA001");
        for (Tag setup : {tag::kSetup1, tag::kSetup2, tag::kSetup3}) {
            handshake.OnSetupAcknowledged(setup);
        }
        // Cleared so a test sees only what follows the set-up.
        said.clear();
    }

    // Handshake::Host
    BoxAnswer ShowBox(BoxKind kind, const Message& message, BoxButtons buttons) override {
        boxes.push_back({kind, message, buttons});
        Note("box");
        // Only Cancel/Ignore boxes take the test's answer; every other box is answered Ok.
        return buttons == BoxButtons::CancelIgnore ? answer : BoxAnswer::Ok;
    }
    void SetFunctionButtons(bool enable) override {
        Note(enable ? "function buttons on" : "function buttons off");
    }
    void ArmLinkStep(LinkStep step) override { Note("arm " + StepName(step)); }
    void ControllerVersionRead(const std::string& version) override {
        Note("controller version " + version);
    }
    void ControllerSerialRead(const std::string& serial) override { Note("serial " + serial); }
    void InterfaceVersionRead(const std::string& version) override {
        Note("interface version " + version);
    }
    void SetOnline(bool on) override { Note(on ? "online" : "offline"); }
    void EndConnection(bool offline) override { Note(offline ? "end, offline look" : "end"); }
    void Refused(MessageId why) override {
        Note("refused");
        refusals.push_back(why);
    }
    const std::string& EditorVersion() const override { return editorVersion; }

    // LinkGate: the port is open and stays open; the serial number's request goes through
    // the request table.
    bool OnlineWithPortOpen() const override { return link.isOpen(); }
    void SendRequest(Tag tag) override {
        // The serial request is told apart from all other requests.
        Note(tag == tag::kSerial ? "serial request" : "another request");
    }
    void BlockReadsDone() override {}
    void WritesAbandoned() override {}
    void DownloadEnded() override {}
    void AccessLevelRead(int, Tag) override { Note("access level read"); }

    // What the handshake said and sent, in order: each frame on the line since the last
    // entry comes before the entry.
    Said& Told() {
        NoteFrames();
        return said;
    }
    void Note(std::string what) {
        NoteFrames();
        said.push_back(std::move(what));
    }
    void NoteFrames() {
        // framesNoted marks how far the written frames have been turned into entries.
        for (; framesNoted < port.written.size(); ++framesNoted) {
            said.push_back(FrameName(port.written[framesNoted].bytes));
        }
    }
    std::string FrameName(const Bytes& frame) const {
        for (Byte setup : {tag::kSetup1, tag::kSetup2, tag::kSetup3}) {
            if (frame == InterfaceSetupFrame(setup)) {
                return "setup " + ToHex(std::vector<Byte>{setup});
            }
        }
        if (frame == AccessQueryFrame()) {
            // The access query frame is the same for both purposes, so the link's last command
            // tells them apart.
            return link.lastCommand() == tag::kAccessQueryForDownload ? "access query for download"
                                                                      : "access query";
        }
        return "frame " + ToHex(frame);
    }

    // Members are built in declaration order, and each later one takes references to earlier ones,
    // so this order must stay.
    VirtualClock clock;
    VirtualTimers timers{clock};
    SimPort port{clock};
    Link link{port, timers};
    ControllerSettings editor;
    ProgressModel progress;
    ProgressGauge gauge{progress};
    TransferSequence transfer{*this, *this, link, timers, editor, gauge};
    Handshake handshake{*this, *this, link, transfer};

    // Its default is the same version as the controller's in most cases, so the download check
    // passes unless a test changes it.
    std::string editorVersion = "RKXAAC001";
    BoxAnswer answer = BoxAnswer::Ok;  // to the Cancel/Ignore question
    Said said;
    std::size_t framesNoted = 0;
    std::vector<Box> boxes;
    std::vector<MessageId> refusals;
};

TEST(HandshakePart, AnUploadSetsUpTheInterfaceThenReadsVersionAndSerialAtMark) {
    HandshakeRig rig;
    rig.handshake.Begin(Handshake::Purpose::Upload);
    EXPECT_EQ(rig.Told(), Said{"arm identify interface"});

    rig.Told().clear();
    rig.handshake.OnInterfaceVersion("C01AAA001");
    // An accepted interface version is passed on to the host and answered with the first set-up
    // frame.
    EXPECT_EQ(rig.Told(), (Said{"interface version C01AAA001", "setup 82"}));

    // A set-up command answered after a resend leaves no errors towards losing the link.
    rig.link.countError();
    rig.link.countError();
    rig.Told().clear();
    rig.handshake.OnSetupAcknowledged(tag::kSetup1);
    EXPECT_EQ(rig.link.errorCount(), 0);
    rig.handshake.OnSetupAcknowledged(tag::kSetup2);
    EXPECT_EQ(rig.port.parity(), Parity::Space) << "the interface is still being set up";
    rig.handshake.OnSetupAcknowledged(tag::kSetup3);
    EXPECT_EQ(rig.Told(), (Said{"setup 83", "setup 84", "arm identify for upload"}));
    // After the third acknowledgement the port switches from SPACE to MARK parity and the
    // controller's identification is armed.
    EXPECT_EQ(rig.port.parity(), Parity::Mark) << "the controller answers at MARK";

    rig.Told().clear();
    rig.handshake.OnControllerVersionForUpload("RKXAAC001");
    EXPECT_EQ(rig.Told(), Said{"controller version RKXAAC001"});
    // The serial request waits for the next pacing tick rather than following the version at once.
    rig.clock.advance(IntervalMs(TimerId::WritePacing));
    EXPECT_EQ(rig.Told(), (Said{"controller version RKXAAC001", "serial request"}))
        << "the serial number is asked at the next pacing tick";
    // Ten more ticks bring no second request.
    rig.clock.advance(10 * IntervalMs(TimerId::WritePacing));
    EXPECT_EQ(rig.Told().size(), 2u) << "and only once";

    rig.Told().clear();
    rig.handshake.OnSerialNumber("000123456");
    // The serial completes the upload handshake: the link goes online and the access level is
    // queried.
    EXPECT_EQ(rig.Told(), (Said{"serial 000123456", "online", "access query"}));
    EXPECT_TRUE(rig.boxes.empty());
    EXPECT_TRUE(rig.refusals.empty());
}

TEST(HandshakePart, OnlyACanInterfaceOfFamilyC01OrC02IsSetUp) {
    const struct {
        const char* name;
        std::string version;
        bool accepted;
    } cases[] = {
        {"C01", "C01AAA001", true},
        {"C02", "C02ZZZ999", true},
        {"another family beginning with C", "C03AAA001", false},
        {"the controller answering in the interface's place", "RKXAAC001", false},
        {"nothing between the first byte and the checksum", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HandshakeRig rig;
        // The interface version is given without Begin, since only its acceptance is under test.
        rig.handshake.OnInterfaceVersion(c.version);
        if (c.accepted) {
            EXPECT_EQ(rig.Told(), (Said{"interface version " + c.version, "setup 82"}));
            EXPECT_TRUE(rig.boxes.empty());
            continue;
        }
        // A refused interface ends the connection with the offline look first, then warns with the
        // version in the text and reports the refusal once.
        EXPECT_EQ(rig.Told(), (Said{"end, offline look", "box", "refused"}));
        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_EQ(rig.boxes[0].kind, BoxKind::Warning);
        EXPECT_EQ(rig.boxes[0].message.id, MessageId::InterfaceNotSupported);
        EXPECT_EQ(rig.boxes[0].message.text,
                  "This CAN dongle version nr : " + c.version + kNotSupported);
        EXPECT_EQ(rig.refusals, std::vector<MessageId>{MessageId::InterfaceNotSupported});
    }
}

TEST(HandshakePart, ADownloadGoesOnOnlyToAControllerOfTheEditorsRevisionOrWhenIgnored) {
    const std::string velmorOnly =
        "This software is for Velmor Fuel Pump controller only\r\r\nCall your Software supplier "
        "for the correct version !!!";
    const struct {
        const char* name;
        std::string editor, controller;
        BoxAnswer answer;
        Said said;
        std::vector<MessageId> boxes;
        std::vector<std::string> texts;  // of the boxes, where they matter here
        std::vector<MessageId> refusals;
    } cases[] = {
        {"the same revision, the rest of the version different",
         "RKXABC001",
         "RKXAZZ999",
         BoxAnswer::Ok,
         {"online", "access query for download"},
         {},
         {},
         {}},
        {"another revision, ignored",
         "RKXAAC001",
         "RKXBAC001",
         BoxAnswer::Ignore,
         {"box", "box", "online", "access query for download"},
         {MessageId::FileDoesNotMatch, MessageId::UploadAfterDownload},
         {"The file does not match the current system!!!\r\r\nFile version nr  : "
          "RKXAAC001\r\r\nSystem version nr: RKXBAC001",
          "After downloading, upload data (System -> PC)\r\r\nand check all settings for "
          "correct values!!!"},
         {}},
        {"another revision, cancelled",
         "RKXAAC001",
         "RKXBAC001",
         BoxAnswer::Cancel,
         {"box", "end", "function buttons on", "refused"},
         {MessageId::FileDoesNotMatch},
         {},
         {MessageId::FileDoesNotMatch}},
        {"another revision, the box closed from its title bar",
         "RKXAAC001",
         "RKXBAC001",
         BoxAnswer::ClosedFromTitleBar,
         {"box", "end", "function buttons on", "refused"},
         {MessageId::FileDoesNotMatch},
         {},
         {MessageId::FileDoesNotMatch}},
        {"an editor without a version",
         "",
         "RKXAAC001",
         BoxAnswer::Cancel,
         {"box", "end", "function buttons on", "refused"},
         {MessageId::FileDoesNotMatch},
         {},
         {MessageId::FileDoesNotMatch}},
        {"another family's controller",
         "RKXAAC001",
         "ABCAAC001",
         BoxAnswer::Ignore,
         {"end, offline look", "box", "end", "box", "refused"},
         {MessageId::VersionNotSupported, MessageId::ProductNotSupported},
         {"This version nr : ABCAAC001" + kNotSupported, velmorOnly},
         {MessageId::VersionNotSupported}},
        {"another family's controller, an L-TZ file in the editor",
         "L-TZAC001",
         "ABCAAC001",
         BoxAnswer::Ignore,
         {"end, offline look", "box", "refused"},
         {MessageId::VersionNotSupported},
         {},
         {MessageId::VersionNotSupported}},
        {"no version at all",
         "RKXAAC001",
         "",
         BoxAnswer::Ignore,
         {"end, offline look", "box", "end", "box", "refused"},
         {MessageId::VersionNotSupported, MessageId::ProductNotSupported},
         {"This version nr : " + kNotSupported},
         {MessageId::VersionNotSupported}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HandshakeRig rig;
        rig.editorVersion = c.editor;
        rig.answer = c.answer;
        // The interface is set up for a download first, so only what the controller's version
        // brings is compared.
        rig.InterfaceReady(Handshake::Purpose::Download);
        rig.handshake.OnControllerVersionForDownload(c.controller);
        EXPECT_EQ(rig.Told(), c.said);
        std::vector<MessageId> boxes;
        for (const Box& box : rig.boxes) {
            EXPECT_EQ(box.kind, BoxKind::Warning);
            boxes.push_back(box.message.id);
        }
        EXPECT_EQ(boxes, c.boxes);
        // Texts are compared only for as many boxes as the row lists and the rig saw; an empty
        // list checks no text.
        for (std::size_t i = 0; i < c.texts.size() && i < rig.boxes.size(); ++i) {
            EXPECT_EQ(rig.boxes[i].message.text, c.texts[i]) << i;
        }
        // A mismatch box must offer Cancel and Ignore, as that is where the rig's answer is used.
        if (!rig.boxes.empty() && !c.boxes.empty() && c.boxes[0] == MessageId::FileDoesNotMatch) {
            EXPECT_EQ(rig.boxes[0].buttons, BoxButtons::CancelIgnore);
        }
        EXPECT_EQ(rig.refusals, c.refusals);
    }
}

TEST(HandshakePart, ARestartRunsTheHandshakeAgainForThePurposeItHad) {
    HandshakeRig rig;
    // A first connect starts pending until its silent retry is used.
    EXPECT_TRUE(rig.handshake.FirstConnectPending());
    rig.handshake.Begin(Handshake::Purpose::Download);
    rig.handshake.FirstConnectRetried();
    // Restart arms the interface identification again and keeps the download purpose, so after
    // set-up the controller is identified for a download.
    rig.handshake.Restart();
    EXPECT_EQ(rig.Told(), (Said{"arm identify interface", "arm identify interface"}));
    // After FirstConnectRetried the retry counts as used, and the restart does not make it pending
    // again.
    EXPECT_FALSE(rig.handshake.FirstConnectPending()) << "the silent retry is had once";
    rig.handshake.OnInterfaceVersion("C01AAA001");
    for (Tag setup : {tag::kSetup1, tag::kSetup2, tag::kSetup3}) {
        rig.handshake.OnSetupAcknowledged(setup);
    }
    EXPECT_EQ(rig.Told().back(), "arm identify for download");

    rig.InterfaceReady(Handshake::Purpose::Upload);
    // A restart after the upload set-up again begins at the interface and keeps the upload
    // purpose.
    rig.handshake.Restart();
    EXPECT_EQ(rig.Told(), Said{"arm identify interface"});
    EXPECT_EQ(rig.handshake.purpose(), Handshake::Purpose::Upload);
}

}  // namespace
}  // namespace rkx::test
