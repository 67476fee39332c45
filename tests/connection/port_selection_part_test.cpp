// The port selection alone: its dialog model, the port button's caption and a real link on the
// simulated port and virtual timers, with a host that serves the link's reports as the engine
// does for a probe (its reply, its resend, its loss) and records what the part asks of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "connection/port_selection.h"
#include "device_model.h"
#include "settings/small_files.h"
#include "support/fake_link_gate.h"
#include "support/silent_link_listener.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx::test {
namespace {

// Makes a new empty folder per rig, named by process id and a counter so concurrent test processes
// and successive rigs get separate folders. remove_all clears any leftover of the same name before
// it is created.
std::filesystem::path FreshFolder() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("rkx-ports-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// com.ini as the tool writes it is two records; a file cut short holds fewer.
Bytes Records(std::initializer_list<std::string_view> texts) {
    // Encodes each text as a com.ini record and joins them in order. Records({"COM7", "Fast"}) is
    // the two-record file Save writes, and a single text gives a file cut short.
    Bytes bytes;
    for (const auto text : texts) {
        const PortRecord record = EncodePortRecord(text);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

Bytes FileBytes(const std::filesystem::path& file) {
    // Reads the whole file as bytes. A missing file gives an empty result rather than an error, so
    // before-and-after comparisons also work without com.ini.
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Plays the engine around PortSelection: one object is its host, its link gate and the link's
// listener, over a real Link on a simulated port and virtual timers. ports is declared last, so
// the link, dialog and portInUse it is handed are constructed before it.
class PortRig : public PortSelection::Host, public FakeLinkGate, public SilentLinkListener {
  public:
    explicit PortRig(const PortWording& wording = kLinuxPortWording)
        : folder(FreshFolder()),
          ports(*this, *this, link, dialog, portInUse, folder.string() + "/", wording) {
        // Bytes arriving on the simulated port go to the link, and a ReplyTimeout tick counts a
        // link error. A LinkStep tick is treated as one-shot, switching the timer off before
        // ProbeStep so each ArmLinkStep yields a single step.
        link.setListener(this);
        port.onBytesReceived = [this](std::size_t n) { link.onBytesReceived(n); };
        timers.onTick = [this](TimerId id) {
            if (id == TimerId::ReplyTimeout) link.countError();
            if (id == TimerId::LinkStep) {
                timers.setEnabled(TimerId::LinkStep, false);
                ports.ProbeStep();
            }
        };
    }
    ~PortRig() override {
        // Uses the error_code form, so a folder that a case has already removed does not throw
        // from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // The link open on `name`, the port in use, as after a connect.
    void connectedTo(const std::string& name) {
        // Attaches the device under name and opens the link there as the port in use, so a later
        // Save is exercised while connected.
        port.attach(name, &device);
        link.setPortName(name);
        link.aimPortAtPortInUse();
        ASSERT_TRUE(link.open());
    }

    bool asked(const std::string& what) const {
        return std::find(said.begin(), said.end(), what) != said.end();
    }

    // PortSelection::Host
    void Changed() override { ++changes; }
    BoxAnswer ShowBox(BoxKind kind, const Message& message, BoxButtons) override {
        boxes.push_back(message);
        boxKinds.push_back(kind);
        return BoxAnswer::Ok;
    }
    void SetOptionsButtons(bool visible) override {
        said.push_back(visible ? "options on" : "options off");
    }
    void ArmLinkStep(LinkStep) override {
        // The step timer is switched off and then on, so it is rearmed whether or not a step was
        // pending; the onTick handler above then calls ProbeStep.
        timers.setEnabled(TimerId::LinkStep, false);
        timers.setEnabled(TimerId::LinkStep, true);
    }

    // LinkGate
    void TakeLinkForSearch() override {
        // The search needs the port to itself, so the link is halted and closed; the logged phrase
        // lets tests see that the gate was asked.
        said.push_back("take link");
        link.halt();
        link.close();
    }
    void DropLinkAfterOpenFailure() override {
        said.push_back("drop link");
        // Unlike taking the link for a search, this also cancels a pending link step.
        timers.setEnabled(TimerId::LinkStep, false);
        link.halt();
        link.close();
    }
    bool OpenPort() override { return link.open(); }
    void RefreshCommErrors() override { said.push_back("comm errors"); }

    // LinkListener: a probe's reply, resend and loss go where the engine's table sends them.
    void onReply(Tag tag) override {
        // Only replies tagged as search probes go to the selection; any other tag is ignored here.
        if (tag == tag::kSearchProbe) ports.OnProbeReply();
    }
    void onBadReply() override { link.countError(); }
    void onResend(Tag) override { ports.Probe(); }
    void onLinkLost(Tag) override {
        // A lost probe drops the link first and then tells the selection, which moves the search
        // on to the next port in its list.
        DropLinkAfterOpenFailure();
        ports.OnProbeLost();
    }

    std::filesystem::path folder;
    VirtualClock clock;
    VirtualTimers timers{clock};
    SimPort port{clock};
    sim::DeviceModel device;
    Link link{port, timers};
    PortDialogModel dialog;
    // Tests whose search or save fails expect this caption unchanged.
    std::string portInUse = "com3";  // the button's design caption
    std::vector<std::string> said;
    std::vector<Message> boxes;
    std::vector<BoxKind> boxKinds;
    int changes = 0;
    PortSelection ports;
};

// What sits behind each port of the search's list.
enum class Behind { Interface, Silent, Denied, Busy, Missing };

// Missing attaches nothing, so opening that name fails as a port with no device.
void Place(PortRig& rig, const std::string& name, Behind behind) {
    switch (behind) {
        case Behind::Interface:
            rig.port.attach(name, &rig.device);
            break;
        case Behind::Silent:
            rig.port.attach(name, nullptr);
            break;
        case Behind::Denied:
            rig.port.refuseOpen(name, OpenFailure::PermissionDenied);
            break;
        case Behind::Busy:
            rig.port.refuseOpen(name, OpenFailure::Busy);
            break;
        case Behind::Missing:
            break;
    }
}

TEST(PortSelectionPart, EveryOperatorCommandTellsTheViewOnce) {
    const struct {
        const char* name;
        std::function<void(PortRig&)> command;
    } commands[] = {
        {"open", [](PortRig& r) { r.ports.OpenDialog(); }},
        {"search", [](PortRig& r) { r.ports.StartSearch(); }},
        {"show list", [](PortRig& r) { r.ports.ShowManualList(); }},
        {"choose", [](PortRig& r) { r.ports.TakeManualChoice("COM2"); }},
        {"hide list", [](PortRig& r) { r.ports.HideManualList(); }},
        {"save",
         [](PortRig& r) {
             r.dialog.editCommport = "COM2";
             r.ports.Save();
         }},
        {"save with no name (a box, an early way out)", [](PortRig& r) { r.ports.Save(); }},
        {"cancel", [](PortRig& r) { r.ports.Cancel(); }},
    };
    for (const auto& c : commands) {
        // A fresh rig per command, so each count starts at 0 and no command sees state left by
        // another.
        PortRig rig;
        c.command(rig);
        EXPECT_EQ(rig.changes, 1) << c.name;
    }
}

TEST(PortSelectionPart, SearchTakesTheFirstPortWhereTheInterfaceAnswersOrNamesWhyEachFailed) {
    const struct {
        const char* name;
        std::vector<Behind> behind;  // COM1, COM2, ...
        const PortWording* wording;
        std::string found;   // empty: none was found
        std::string detail;  // the end warning's, when none was found
    } cases[] = {
        {"the first answers", {Behind::Interface, Behind::Silent}, &kLinuxPortWording, "COM1", ""},
        {"the third answers after a refusal and a silence",
         {Behind::Denied, Behind::Silent, Behind::Interface, Behind::Missing},
         &kLinuxPortWording,
         "COM3",
         ""},
        {"none answers",
         {Behind::Silent, Behind::Busy, Behind::Missing},
         &kLinuxPortWording,
         "",
         "COM1: no reply, the port opened but the interface did not answer\n"
         "COM2: busy, another program holds the port\n"
         "COM3: no such device"},
        {"a refused permission adds its fix once, at the end",
         {Behind::Denied, Behind::Missing, Behind::Denied},
         &kLinuxPortWording,
         "",
         "COM1: permission denied\nCOM2: no such device\nCOM3: permission denied\n" +
             std::string(kDialoutAdvice)},
        {"in Windows' words, which have no group to join",
         {Behind::Denied, Behind::Busy},
         &kWindowsPortWording,
         "",
         "COM1: access denied\nCOM2: access denied, the port is in use by another program"},
        {"the system reports no ports",
         {},
         &kLinuxPortWording,
         "",
         "The system reports no serial ports."},
    };
    // Each case names its ports COM1, COM2, ... in list order and places behind each what its
    // table says. The link is aimed at COM9 first so the end checks can see it untouched, and 20 s
    // of virtual time lets every case's search finish.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PortRig rig(*c.wording);
        PortList list;
        for (std::size_t i = 0; i < c.behind.size(); ++i) {
            list.push_back("COM" + std::to_string(i + 1));
            Place(rig, list.back(), c.behind[i]);
        }
        rig.ports.SetList(list);
        rig.link.setPortName("COM9");
        rig.ports.OpenDialog();
        rig.ports.StartSearch();
        EXPECT_TRUE(rig.dialog.searchingVisible);
        rig.clock.advance(20'000);

        EXPECT_FALSE(rig.dialog.searchingVisible);
        EXPECT_FALSE(rig.timers.isEnabled(TimerId::LinkStep)) << "the search has ended";
        EXPECT_FALSE(std::filesystem::exists(rig.folder / "com.ini")) << "only Save writes it";
        EXPECT_EQ(rig.link.portName(), "COM9") << "only Save changes the port in use";
        // When a port answers, it becomes the edit text and the button caption and stays open,
        // with no box. Otherwise one warning lists each port's reason in list order and in the
        // wording's terms; kDialoutAdvice is appended once when any port was denied under the
        // Linux wording.
        if (!c.found.empty()) {
            EXPECT_TRUE(rig.boxes.empty());
            EXPECT_EQ(rig.dialog.editCommport, c.found);
            EXPECT_EQ(rig.portInUse, c.found);
            EXPECT_TRUE(rig.link.isOpen()) << "the found port stays open";
            continue;
        }
        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_EQ(rig.boxes[0].id, MessageId::NoPortFound);
        EXPECT_EQ(rig.boxKinds[0], BoxKind::Warning);
        EXPECT_EQ(rig.boxes[0].detail, c.detail);
        EXPECT_EQ(rig.portInUse, "com3");
        EXPECT_FALSE(rig.link.isOpen());
    }
}

TEST(PortSelectionPart, ASecondSearchReportsOnlyItsOwnPorts) {
    // The second search's box lists only COM2, so each search starts its list of reasons afresh
    // rather than adding to the previous one's.
    PortRig rig;
    rig.ports.SetList({"COM1"});
    rig.ports.StartSearch();
    rig.clock.advance(5000);
    rig.ports.SetList({"COM2"});
    rig.ports.StartSearch();
    rig.clock.advance(5000);
    ASSERT_EQ(rig.boxes.size(), 2u);
    EXPECT_EQ(rig.boxes[1].detail, "COM2: no such device");
}

TEST(PortSelectionPart, SaveWritesTheChoiceToComIniAndCancelPutsBackThePortInUse) {
    const struct {
        const char* name;
        bool save;
        std::string filePort, linkPort, caption, edit;
    } cases[] = {
        {"save", true, "COM7", "COM7", "COM7", "COM7"},
        {"cancel", false, "COM3", "COM3", "COM3", "COM3"},
    };
    for (const auto& c : cases) {
        // Each case starts from a com.ini naming COM3, loaded as the port in use, and a manual
        // choice of COM7 hides the list and fills the edit field. Save then makes COM7 the file's,
        // the link's and the caption's port, while Cancel leaves the file alone and puts COM3 back
        // everywhere.
        SCOPED_TRACE(c.name);
        PortRig rig;
        ASSERT_TRUE(WriteComIni(rig.folder / "com.ini", "COM3"));
        rig.ports.LoadPortSetting({}, {});
        rig.ports.OpenDialog();
        EXPECT_TRUE(rig.asked("options off"));
        rig.ports.ShowManualList();
        rig.ports.TakeManualChoice("COM7");
        EXPECT_FALSE(rig.dialog.manualSelectVisible);
        EXPECT_EQ(rig.dialog.editCommport, "COM7");
        if (c.save) {
            rig.ports.Save();
        } else {
            rig.ports.Cancel();
        }
        EXPECT_TRUE(rig.boxes.empty());
        EXPECT_FALSE(rig.dialog.visible);
        EXPECT_TRUE(rig.asked("options on"));
        const ComIniRead file = ReadComIni(rig.folder / "com.ini");
        EXPECT_TRUE(file.ok());
        EXPECT_EQ(file.portName, c.filePort);
        EXPECT_EQ(rig.link.portName(), c.linkPort);
        EXPECT_EQ(rig.portInUse, c.caption);
        EXPECT_EQ(rig.dialog.editCommport, c.edit);
    }
    // A rig with no com.ini: the saved file must be exactly two records, the port followed by
    // "Fast".
    PortRig rig;
    rig.ports.TakeManualChoice("COM7");
    rig.ports.Save();
    EXPECT_EQ(FileBytes(rig.folder / "com.ini"), Records({"COM7", "Fast"}))
        << "both records, byte for byte";
}

TEST(PortSelectionPart, SaveRefusesWhatComIniCannotHoldAndKeepsThePortWhenTheFileFails) {
    // A com.ini record is 21 bytes, a length byte followed by the text, so a 21-character name
    // cannot fit.
    const std::string tooLong = "/dev/ttyUSB-adapter12";  // 21 characters
    const struct {
        const char* name;
        std::string choice;
        bool folderGone;
        MessageId box;
        bool dialogStays;
    } cases[] = {
        {"no name", "", false, MessageId::PortSettingMissing, true},
        {"longer than a record", tooLong, false, MessageId::PortNameTooLong, true},
        {"the file cannot be written", "COM7", true, MessageId::PortSettingNotSaved, false},
    };
    for (const auto& c : cases) {
        // Each refusal shows one box and keeps COM3 in use. An empty or too long name leaves the
        // dialog open for another choice and the file byte for byte as it was. A write failure,
        // forced by removing the whole folder, closes the dialog.
        SCOPED_TRACE(c.name);
        PortRig rig;
        ASSERT_TRUE(WriteComIni(rig.folder / "com.ini", "COM3"));
        rig.ports.LoadPortSetting({}, {});
        const Bytes before = FileBytes(rig.folder / "com.ini");
        if (c.folderGone) std::filesystem::remove_all(rig.folder);
        rig.ports.OpenDialog();
        rig.ports.TakeManualChoice(c.choice);
        rig.ports.Save();
        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_EQ(rig.boxes[0].id, c.box);
        EXPECT_EQ(rig.dialog.visible, c.dialogStays);
        EXPECT_EQ(rig.link.portName(), "COM3") << "a port that was not saved is not used";
        EXPECT_EQ(rig.portInUse, "COM3");
        if (!c.folderGone) {
            EXPECT_EQ(FileBytes(rig.folder / "com.ini"), before);
        }
    }
}

TEST(PortSelectionPart, SavingAPortThatWillNotOpenWhileConnectedDropsTheLinkAndSaysWhy) {
    // COM9 has nothing attached, so the reopen after Save fails. The link is dropped, the comm
    // errors are refreshed and an error box is shown whose detail starts with COM9's reason (rfind
    // at 0 is a starts-with test), yet com.ini already holds COM9.
    PortRig rig;
    rig.connectedTo("COM3");
    rig.ports.OpenDialog();
    rig.ports.TakeManualChoice("COM9");
    rig.ports.Save();
    EXPECT_TRUE(rig.asked("drop link"));
    EXPECT_TRUE(rig.asked("comm errors"));
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_EQ(rig.boxKinds[0], BoxKind::Error);
    EXPECT_EQ(rig.boxes[0].id, MessageId::PortNotAvailable);
    EXPECT_EQ(rig.boxes[0].detail.rfind("COM9: no such device", 0), 0u) << rig.boxes[0].detail;
    EXPECT_FALSE(rig.link.isOpen());
    EXPECT_EQ(ReadComIni(rig.folder / "com.ini").portName, "COM9") << "saved all the same";

    // A port that opens is taken over at once, without a word.
    PortRig other;
    // A second rig where COM4 has the device: Save switches the open link to it with no box and no
    // drop.
    other.connectedTo("COM3");
    other.port.attach("COM4", &other.device);
    other.ports.TakeManualChoice("COM4");
    other.ports.Save();
    EXPECT_TRUE(other.boxes.empty());
    EXPECT_TRUE(other.link.isOpen());
    EXPECT_EQ(other.port.name(), "COM4");
    EXPECT_FALSE(other.asked("drop link"));
}

// The order at start is: a port for this run only beats everything, then a com.ini with both
// records, then the highest switch among the first two arguments, then the naming's default, then
// COM1.
TEST(PortSelectionPart, ThePortAtStartComesFromComIniThenTheSwitchesThenTheDefault) {
    // Switch n picks the nth entry of switchPorts, so "-2" gives /dev/ttyS1, and a number past the
    // list falls back to COMn.
    PortNaming ttyNames;
    ttyNames.defaultPort = "/dev/ttyUSB0";
    ttyNames.switchPorts = {"/dev/ttyS0", "/dev/ttyS1"};
    const Bytes comIni = Records({"COM4", "Fast"});
    const struct {
        const char* name;
        std::optional<Bytes> comIni;
        std::vector<std::string> arguments;
        std::string override;
        PortNaming naming;
        std::string linkPort, caption;
    } cases[] = {
        {"nothing at all", std::nullopt, {}, "", {}, "COM1", "com3"},
        {"a switch", std::nullopt, {"-5"}, "", {}, "COM5", "com3"},
        {"the highest switch wins", std::nullopt, {"-7", "-2"}, "", {}, "COM7", "com3"},
        {"only the first two arguments count",
         std::nullopt,
         {"a", "b", "-9"},
         "",
         {},
         "COM1",
         "com3"},
        {"a switch in the system's names",
         std::nullopt,
         {"-2"},
         "",
         ttyNames,
         "/dev/ttyS1",
         "com3"},
        {"a switch past the system's names", std::nullopt, {"-3"}, "", ttyNames, "COM3", "com3"},
        {"the system's default", std::nullopt, {}, "", ttyNames, "/dev/ttyUSB0", "com3"},
        {"com.ini wins over a switch", comIni, {"-5"}, "", {}, "COM4", "COM4"},
        {"a com.ini cut short gives way to a switch but is shown",
         Records({"COM4"}),
         {"-6"},
         "",
         {},
         "COM6",
         "COM4"},
        {"a garbage com.ini", Bytes{0x41, 0x42}, {"-2"}, "", {}, "COM2", "com3"},
        {"a port for this run only",
         comIni,
         {"-5"},
         "/dev/ttyACM0",
         {},
         "/dev/ttyACM0",
         "/dev/ttyACM0"},
    };
    // A com.ini holding only its first record still sets the caption and the edit field but not
    // the link. Two bytes that form no record leave the design caption in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PortRig rig;
        const auto file = rig.folder / "com.ini";
        if (c.comIni) {
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(c.comIni->data()),
                       static_cast<std::streamsize>(c.comIni->size()));
        }
        const Bytes before = FileBytes(file);
        rig.ports.LoadPortSetting(c.arguments, c.override, c.naming);
        EXPECT_EQ(rig.link.portName(), c.linkPort);
        EXPECT_EQ(rig.portInUse, c.caption);
        // The edit field mirrors the caption, except that the design caption leaves it empty.
        EXPECT_EQ(rig.dialog.editCommport, c.caption == "com3" ? "" : c.caption);
        EXPECT_TRUE(rig.asked("comm errors"));
        EXPECT_EQ(FileBytes(file), before) << "reading never writes";
        EXPECT_EQ(rig.changes, 0) << "start-up draws once, after everything";
    }
}

}  // namespace
}  // namespace rkx::test
