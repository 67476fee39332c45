// The engine on virtual time with the simulated devices behind it, fed byte chunks under
// whatever request is outstanding, mixed with time passing, device faults, a pulled cable
// and operator commands. After every single event the engine invariants must hold; at the
// end, with the faults gone and a healthy controller on the line, one upload must bring the
// link back online with the controller's settings in the editor.
//
// Input layout (FuzzedDataProvider): one byte picks the device set-up, one number the time
// given to the first connection, then a stream of operations, each an opcode and its
// arguments (fuzz/make_seeds.py writes such scripts by name).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "connection/engine.h"
#include "device_model.h"
#include "engine_invariants.h"
#include "link/reply_table.h"
#include "support/fake_dialogs.h"
#include "support/sim_port.h"
#include "support/virtual_clock.h"

namespace rkx::fuzz {
namespace {

// The port name the simulated device is attached under and the engine is told to use; it is one of
// the ten names put into the port list, COM1 to COM10.
constexpr const char* kPortName = "COM3";

// RKX_FUZZ_TRACE=1 prints every operation and, on a failure, the frames on the line: the
// way to read a crash input.
bool Tracing() {
    // The environment is read once, on the first call, so setting the variable later in the run
    // has no effect.
    static const bool on = std::getenv("RKX_FUZZ_TRACE") != nullptr;
    return on;
}

// Passes the arguments straight to fprintf on stderr, so format and argument types must match as
// for printf; with tracing off nothing is printed, though callers still build their arguments,
// such as the hex strings.
template <typename... Args>
void Trace(const char* format, Args... args) {
    if (Tracing()) std::fprintf(stderr, format, args...);
}

// Fail is a free function and cannot reach the rig, so the rig registers its dump here when built
// and clears it when destroyed; an empty function means nothing is dumped.
std::function<void()> g_dumpLine;  // set while a rig exists

// Aborting makes the fuzzer record the input as a crash; the virtual time in the message lines up
// with the times in the trace.
[[noreturn]] void Fail(const std::string& what, std::int64_t now) {
    if (Tracing() && g_dumpLine) g_dumpLine();
    std::fprintf(stderr, "invariant violated at %lld ms: %s\n", static_cast<long long>(now),
                 what.c_str());
    std::abort();
}

// Owns everything one input runs on: a virtual clock, timers and serial port on that clock, fake
// dialogs, the simulated controller and the engine. Timer ticks and arriving bytes reach the
// engine through the callbacks set in the constructor, and each is followed by check(), so the
// invariants are tested after every single event, not only at the end of an operation.
class Rig {
  public:
    explicit Rig(sim::DeviceConfig config)
        : device_(std::make_unique<sim::DeviceModel>(std::move(config))) {
        // The device is attached before the engine is built, so the port is present from the
        // engine's first open attempt.
        port.attach(kPortName, device_.get());
        StartupOptions options;
        options.portOverride = kPortName;
        options.appFolder = "/nonexistent-rkx-fuzz/";  // no small files: every reader falls back
        engine = std::make_unique<Engine>(port, timers, dialogs, options);
        PortList list;
        // The manual port choice in Operate picks among these same ten names.
        for (int i = 1; i <= 10; ++i) list.push_back("COM" + std::to_string(i));
        engine->ports().SetList(list);
        // Timer ids print one-based, so the enum value 0 shows as Timer1.
        timers.onTick = [this](TimerId id) {
            Trace("%lld ms: Timer%d\n", static_cast<long long>(clock.now()),
                  static_cast<int>(id) + 1);
            engine->portAndTimers().OnTimer(id);
            check();
        };
        port.onBytesReceived = [this](std::size_t n) {
            Trace("%lld ms: %zu bytes arrive\n", static_cast<long long>(clock.now()), n);
            engine->portAndTimers().OnBytesReceived(n);
            check();
        };
        g_dumpLine = [this] { dumpLine(); };
    }
    // Clearing the dump keeps a Fail after this rig is gone from calling into a destroyed object.
    ~Rig() { g_dumpLine = nullptr; }

    // Prints each frame the tool wrote with its virtual time, parity and hex bytes, then the text
    // of every box shown, then one state line whose last seven digits are the enabled flags of
    // LivePoll, ReplyTimeout, WritePacing, LinkStep, ConnectRetry, FlowTestEnd and FlowCounter in
    // that order.
    void dumpLine() const {
        for (const auto& f : port.written) {
            std::fprintf(stderr, "  %6lld ms %s %s\n", static_cast<long long>(f.timeMs),
                         f.parity == Parity::Mark ? "MARK " : "SPACE", ToHex(f.bytes).c_str());
        }
        for (const auto& b : dialogs.shown) std::fprintf(stderr, "  box: %s\n", b.text.c_str());
        const auto& l = engine->link();
        std::fprintf(stderr,
                     "  online %d port %d tag %02X muted %d errors %d transfer %d done %d"
                     " timers %d%d%d%d%d%d%d\n",
                     engine->online(), port.isOpen(), l.lastCommand(), l.muted(), l.errorCount(),
                     static_cast<int>(engine->transfer().step()), engine->transfer().stepDone(),
                     timers.isEnabled(TimerId::LivePoll), timers.isEnabled(TimerId::ReplyTimeout),
                     timers.isEnabled(TimerId::WritePacing), timers.isEnabled(TimerId::LinkStep),
                     timers.isEnabled(TimerId::ConnectRetry),
                     timers.isEnabled(TimerId::FlowTestEnd),
                     timers.isEnabled(TimerId::FlowCounter));
    }

    // Collects the engine invariants' violations, adds any the handshake-order observer finds in
    // frames written since the previous check, and fails if the list is not empty.
    void check() {
        auto broken = invariants::Check(*engine, port, timers);
        // Starting at framesSeen_ gives each frame to the observer once, even when one event wrote
        // several: with 5 frames seen before and 7 now, frames 5 and 6 are observed and only frame
        // 6 carries the engine's last command tag.
        for (std::size_t i = framesSeen_; i < port.written.size(); ++i) {
            // The tag is known for the frame the last event sent last.
            const Tag tag =
                i + 1 == port.written.size() ? engine->link().lastCommand() : tag::kNone;
            const auto& f = port.written[i];
            if (auto v = order_.Observe(f.bytes, f.parity, tag)) broken.push_back(*v);
        }
        framesSeen_ = port.written.size();
        if (!broken.empty()) Fail(invariants::Join(broken), clock.now());
    }

    // Advancing the virtual clock is what lets timers and injected bytes come due; the check
    // afterwards also covers a span in which nothing happened.
    void run(std::int64_t ms) {
        clock.advance(ms);
        check();
    }

    // After replaceDevice this is the new model, so a reference taken before a replacement must
    // not be kept.
    sim::DeviceModel& device() { return *device_; }

    // The operator or the line cut in: what the tool sends next may start anything.
    void interrupted() { order_.Reset(); }

    // The controller is swapped for a healthy one with the same settings memory.
    void replaceDevice(sim::DeviceConfig config) {
        // The old model is destroyed here, and attach points the port at the new one under the
        // same name.
        device_ = std::make_unique<sim::DeviceModel>(std::move(config));
        port.attach(kPortName, device_.get());
    }

    // Declared first because timers and port are built from it, and members are initialised in
    // declaration order.
    test::VirtualClock clock;
    test::VirtualTimers timers{clock};
    test::SimPort port{clock};
    test::FakeDialogs dialogs;
    // Built in the constructor body, once the port, timers and dialogs it is given exist.
    std::unique_ptr<Engine> engine;

  private:
    std::unique_ptr<sim::DeviceModel> device_;
    // Keeps the handshake order across checks until interrupted() resets it.
    invariants::HandshakeOrder order_;
    // How many frames of port.written have already been given to order_.
    std::size_t framesSeen_ = 0;
};

// Takes exactly one byte: the low three bits choose a controller variant, the next three the reply
// delay, the top two are unused. For example 0x2D (binary 00101101) gives case 5 and a delay of 5
// ms; low bits 0 or 7 keep the default device.
sim::DeviceConfig PickDevice(FuzzedDataProvider& in) {
    sim::DeviceConfig c;
    const auto setup = in.ConsumeIntegral<std::uint8_t>();
    switch (setup & 7) {
        case 1:
            c.controllerVersion = "RKXABC001";
            break;  // another revision: download asks
        case 2:
            c.controllerVersion = "RKXAAC009";
            break;  // newer than the software
        case 3:
            c.interfaceVersion = "X99ZZZ999";
            break;  // an interface of another family
        case 4:
            c.controllerVersion = "L-TZAAA01";
            break;  // not a pump controller
        case 5:
            c.accessWord = 8 + 1;
            break;  // dashboard only
        case 6:
            c.accessWord = 16 + 1;
            break;  // no access
        default:
            break;
    }
    // Three bits, so the delay is 0 to 7 ms.
    c.replyDelayMs = (setup >> 3) & 7;
    return c;
}

// A reply with the right first byte, length and checksum for the outstanding tag, so that
// the fuzzer reaches the actions behind the checks; the payload is the fuzzer's.
Bytes WellFormedReply(FuzzedDataProvider& in, const Engine& engine) {
    // With no rule for the outstanding tag, the first byte is the fuzzer's and the reply ends
    // there.
    const auto rule = FindReplyRule(engine.link().lastCommand());
    Bytes reply{rule ? rule->firstByte : in.ConsumeIntegral<Byte>()};
    if (!rule || rule->completion == Completion::FirstByte) return reply;
    // The length counts the whole reply including the checksum; for block replies it follows the
    // block length the link last asked for.
    const int length = rule->completion == Completion::ExactBlock
                           ? BlockReplyLength(engine.link().blockLength())
                           : rule->length;
    const auto tag = engine.link().lastCommand();
    // For the three commands answered with a verdict, the fuzzer may put the OK or NO text right
    // after the first byte, so both answers get reached; otherwise the payload stays random.
    const bool verdict =
        tag == tag::kAccessWrite || tag == tag::kPasswordCheck || tag == tag::kNewPassword;
    if (verdict && in.ConsumeBool()) {
        const char* v = in.ConsumeBool() ? "OK" : "NO";
        reply.push_back(static_cast<Byte>(v[0]));
        reply.push_back(static_cast<Byte>(v[1]));
    }
    while (static_cast<int>(reply.size()) < length - 1) reply.push_back(in.ConsumeIntegral<Byte>());
    // The checksum is computed over everything before it, the first byte included.
    reply.push_back(FrameChecksum(reply));
    return reply;
}

// Delivers `bytes` in up to four pieces, the first `delay` ms from now.
void InjectPieces(Rig& rig, FuzzedDataProvider& in, Bytes bytes, int delay) {
    // Chooses 1 to 4 pieces; each piece but the last takes 1 to all remaining bytes and the last
    // takes the rest, so the whole reply is delivered. An early piece may take everything and end
    // the loop: 10 bytes in 3 pieces split 4 and 6 leave no third piece.
    const int pieces = in.ConsumeIntegralInRange(1, 4);
    std::size_t start = 0;
    for (int p = 0; p < pieces && start < bytes.size(); ++p) {
        const std::size_t left = bytes.size() - start;
        const std::size_t n =
            p + 1 == pieces ? left : in.ConsumeIntegralInRange<std::size_t>(1, left);
        rig.port.inject(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                              bytes.begin() + static_cast<std::ptrdiff_t>(start + n)),
                        delay);
        start += n;
        // Each later piece arrives 0 to 40 ms after the one before, all measured from the same
        // now.
        delay += in.ConsumeIntegralInRange(0, 40);
    }
}

// Rewrites one of the eight fault rules, leaving the others as they were, then sets the four
// timing values, which all rules share and which change even when the chosen rule is cleared.
void SetFault(sim::Faults& faults, FuzzedDataProvider& in) {
    static constexpr sim::FaultRule sim::Faults::*kRules[] = {
        &sim::Faults::noReply,   &sim::Faults::badChecksum, &sim::Faults::wrongFirstByte,
        &sim::Faults::strayByte, &sim::Faults::refuse,      &sim::Faults::late,
        &sim::Faults::split,     &sim::Faults::byteByByte};
    static constexpr Byte kCommands[] = {'V', 0x82, 0x83, 0x84, 'S', 'a', 'A',
                                         'D', 'Z',  'C',  'L',  'R', 'p', 'P'};
    // The chosen pointer-to-member in kRules selects which member of faults is rewritten.
    auto& rule = faults.*kRules[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kRules) - 1)];
    // 0 clears the rule, 1 applies it always, 2 and 3 tie it to one command, so half the choices
    // target a command; a boolean then decides between For with the command alone and For with a
    // count from 1 to 7.
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            rule = {};
            break;
        case 1:
            rule = sim::FaultRule::Always();
            break;
        default: {
            const Byte command =
                kCommands[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kCommands) - 1)];
            rule = in.ConsumeBool() ? sim::FaultRule::For(command)
                                    : sim::FaultRule::For(command, in.ConsumeIntegralInRange(1, 7));
            break;
        }
    }
    faults.lateMs = in.ConsumeIntegralInRange(0, 1200);
    faults.splitPieces = in.ConsumeIntegralInRange(1, 8);
    faults.splitGapMs = in.ConsumeIntegralInRange(0, 600);
    faults.byteGapMs = in.ConsumeIntegralInRange(0, 100);
}

// One operator action, offered only where the window would offer it.
void Operate(Rig& rig, FuzzedDataProvider& in) {
    Engine& e = *rig.engine;
    // A reference to the engine's screen, so each guard reads the state at the moment of this
    // action.
    const ScreenModel& s = e.screen();
    // 28 actions, most guarded by the visibility the window would show; 9, 18, 25, 26 and 27 run
    // unguarded.
    const int action = in.ConsumeIntegralInRange(0, 27);
    Trace("%lld ms: operator action %d\n", static_cast<long long>(rig.clock.now()), action);
    // The observer is reset before any action, even one its guard then skips.
    rig.interrupted();
    switch (action) {
        case 0: {
            static constexpr Key kKeys[] = {Key::F2, Key::F4, Key::F5, Key::F7, Key::F10,
                                            Key::S,  Key::P,  Key::L,  Key::H};
            const Key key = kKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)];
            // S, P and L are always pressed with Alt; the other keys with or without it.
            const bool alt = key == Key::S || key == Key::P || key == Key::L || in.ConsumeBool();
            // When the key asks to open a file, a path that does not exist is opened, so the open
            // command runs into its failure handling.
            if (e.HandleKey(key, alt) == ViewCommand::OpenFile) {
                e.editor().OpenMappingFile("/nonexistent-rkx-fuzz/missing.Rkx");
            }
            break;
        }
        case 1:
            if (s.dashboard.visible) e.ToggleOnlineFromDashboard();
            break;
        case 2:
            if (s.upDownMenu.visible) e.transfers().Upload();
            break;
        case 3:
            if (s.upDownMenu.visible) e.transfers().Download();
            break;
        case 4:
            if (s.upDownMenu.visible && s.upDownMenu.stayOfflineVisible)
                e.transfers().StayOffline();
            break;
        case 5:
            if (s.upDownMenu.visible && s.upDownMenu.cancelVisible) {
                e.transfers().CloseUpDownMenu();
            }
            break;
        case 6:
            if (s.options.visible && s.options.ok.visible) e.options().Confirm();
            break;
        case 7:
            if (s.options.visible && s.options.cancel.visible) e.options().Cancel();
            break;
        case 8:
            if (s.options.visible) e.access().OpenAccessLevels();
            break;
        case 9:
            e.access().SetPasswordEntry(in.ConsumeRandomLengthString(12));
            break;
        case 10:
            if (s.passwordPanel.visible) e.access().SubmitPassword();
            break;
        case 11:
            if (s.passwordPanel.visible || s.accessPanel.visible) {
                e.access().CloseAccessPanels();
            }
            break;
        case 12:
            if (s.accessPanel.visible) e.access().StartPasswordChange();
            break;
        case 13:
            if (s.accessPanel.visible && s.accessPanel.sendEnabled) {
                const int bits = in.ConsumeIntegralInRange(0, 31);
                // 0 to 31 covers five bits, which DecodeAccessBits turns into the access boxes
                // before the level is sent.
                e.access().SetAccessBoxes(DecodeAccessBits(bits));
                e.access().SendAccessLevel();
            }
            break;
        case 14:
            // The range reaches past both ends of 0 to 100.
            if (s.pumpTest.visible) e.pumpTest().SetOutput(in.ConsumeIntegralInRange(-5, 105));
            break;
        case 15:
            if (s.pumpTest.visible) e.pumpTest().ToggleContinuous();
            break;
        case 16:
            if (s.pumpTest.visible) e.pumpTest().ToggleFlow();
            break;
        case 17:
            if (s.pumpTest.visible) e.pumpTest().Close();
            break;
        case 18:
            e.ports().OpenDialog();
            break;
        case 19:
            if (s.portDialog.visible) e.ports().StartSearch();
            break;
        case 20:
            if (s.portDialog.visible) {
                e.ports().TakeManualChoice("COM" +
                                           std::to_string(in.ConsumeIntegralInRange(1, 10)));
            }
            break;
        case 21:
            if (s.portDialog.visible) e.ports().Cancel();
            break;
        case 22:
            // The range starts at -1, below the first index.
            if (s.options.visible) e.options().SelectLoadInput(in.ConsumeIntegralInRange(-1, 2));
            break;
        case 23:
            // The range starts at -1, below the first index.
            if (s.options.visible) e.options().SelectPreset(in.ConsumeIntegralInRange(-1, 3));
            break;
        case 24:
            if (s.options.visible) {
                // The editor's fields, as a spin edit gives them: always inside the range.
                const auto& f = kPumpFields[in.ConsumeIntegralInRange<std::size_t>(1, 10)];
                // Entry 0 is never chosen, and fields that are not numeric are left alone.
                if (f.info.kind == FieldKind::Numeric) {
                    e.editor().SetSetting(SettingsField{f.member},
                                          in.ConsumeIntegralInRange(f.info.min, f.info.max));
                }
            }
            break;
        case 25: {
            static constexpr BoxAnswer kAnswers[] = {
                BoxAnswer::Ok,     BoxAnswer::Yes,    BoxAnswer::No,
                BoxAnswer::Cancel, BoxAnswer::Ignore, BoxAnswer::ClosedFromTitleBar};
            // Queued answers are taken by later boxes; CheckRecovery clears any left over.
            rig.dialogs.answers.push_back(
                kAnswers[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kAnswers) - 1)]);
            break;
        }
        case 26:
            e.portAndTimers().OnLineBreak();
            break;
        case 27:
            e.portAndTimers().OnLineError();
            break;
    }
    // This check covers what the action itself did; timers or bytes it sets off later are checked
    // through the callbacks.
    rig.check();
}

// Virtual time one input may spend; enough for six time-outs in a row and a download, and
// short enough to keep the fuzzer's pace.
constexpr std::int64_t kBudgetMs = 12000;

// Runs operations until the input is used up, 399 have run, or the virtual clock passes 12 s from
// the start. Of the twelve opcodes, two inject raw bytes, two a well-formed reply, three let time
// pass (the third only up to 100 ms), two an operator action, and one each a fault, a line event
// and status bits.
void Drive(Rig& rig, FuzzedDataProvider& in) {
    const std::int64_t end = rig.clock.now() + kBudgetMs;
    int steps = 0;
    // steps is 1 on the first pass, so at most 399 operations run.
    while (in.remaining_bytes() > 0 && ++steps < 400 && rig.clock.now() < end) {
        const int op = in.ConsumeIntegralInRange(0, 11);
        switch (op) {
            case 0:
            case 1: {  // raw bytes under whatever is outstanding
                Bytes chunk = in.ConsumeBytes<Byte>(in.ConsumeIntegralInRange(1, 40));
                const int delay = in.ConsumeIntegralInRange(0, 700);
                Trace("%lld ms: inject %s in %d ms\n", static_cast<long long>(rig.clock.now()),
                      ToHex(chunk).c_str(), delay);
                // Injected bytes arrive only once time runs, so no check is needed here.
                rig.port.inject(std::move(chunk), delay);
                break;
            }
            case 2:
            case 3: {  // a plausible reply to the outstanding request
                Bytes reply = WellFormedReply(in, *rig.engine);
                // An optional extra byte after the checksum makes the reply run one byte long.
                if (in.ConsumeBool()) reply.push_back(in.ConsumeIntegral<Byte>());
                const int delay = in.ConsumeIntegralInRange(0, 600);
                Trace("%lld ms: reply %s in %d ms\n", static_cast<long long>(rig.clock.now()),
                      ToHex(reply).c_str(), delay);
                InjectPieces(rig, in, std::move(reply), delay);
                break;
            }
            case 4:
            case 5:
            case 6: {
                const int ms = in.ConsumeIntegralInRange(0, op == 6 ? 100 : 1500);
                Trace("%lld ms: run %d ms\n", static_cast<long long>(rig.clock.now()), ms);
                rig.run(ms);
                break;
            }
            case 7:
                Trace("%lld ms: fault\n", static_cast<long long>(rig.clock.now()));
                // Faults change only the device, not the engine, so no check follows.
                SetFault(rig.device().faults(), in);
                break;
            case 8:
            case 9:
                Operate(rig, in);
                break;
            case 10:
                Trace("%lld ms: line event\n", static_cast<long long>(rig.clock.now()));
                rig.interrupted();
                switch (in.ConsumeIntegralInRange(0, 3)) {
                    case 0:
                        // Toggles failing writes; a second toggle restores them.
                        rig.port.failWrites = !rig.port.failWrites;
                        break;
                    case 1:  // the cable is pulled; the port library reports it
                        rig.port.detach(kPortName);
                        rig.engine->portAndTimers().PortVanished();
                        break;
                    case 2:
                        // Reattaching makes the port available again without telling the engine.
                        rig.port.attach(kPortName, &rig.device());
                        break;
                    case 3:
                        rig.device().setPowerInterrupted(in.ConsumeBool());
                        break;
                }
                rig.check();
                break;
            case 11:
                // Only the device state changes, so no check follows.
                rig.device().setStatusBits(in.ConsumeIntegral<std::uint16_t>());
                break;
        }
    }
}

// With the line healthy again, the operator's upload must bring everything back.
void CheckRecovery(Rig& rig) {
    // The operator re-plugs the cable: whatever the old line still had in flight is lost.
    rig.interrupted();
    // Detach plus PortVanished is the same pair as a pulled cable in Drive.
    rig.port.detach(kPortName);
    rig.engine->portAndTimers().PortVanished();
    rig.check();
    sim::DeviceConfig healthy;
    // The new device keeps the settings memory, including anything downloads wrote during the run,
    // with every other config value at its default.
    healthy.settings = rig.device().settings();
    rig.replaceDevice(healthy);
    rig.port.failWrites = false;
    // Leftover queued answers would otherwise answer the recovery's boxes.
    rig.dialogs.answers.clear();
    Trace("%lld ms: recovery upload\n", static_cast<long long>(rig.clock.now()));
    rig.engine->transfers().Upload();
    rig.check();
    // 1500 ms of virtual time for the upload to finish against the healthy device.
    rig.run(1500);
    const Engine& e = *rig.engine;
    if (!e.online() || !rig.port.isOpen())
        Fail("no recovery: the upload left the link offline", rig.clock.now());
    // Either a poll timer is waiting or a poll is out awaiting its reply, so one of the two must
    // be on.
    if (!rig.timers.isEnabled(TimerId::LivePoll) && !rig.timers.isEnabled(TimerId::ReplyTimeout)) {
        Fail("no recovery: live polling did not resume", rig.clock.now());
    }
    // Starts from the editor's settings and overwrites each region by decoding a reply built from
    // the device memory, so expected is what a complete upload of every region yields.
    ControllerSettings expected = e.settings();
    for (Region region : kRegions) {
        Bytes reply{'Z'};
        for (int a = 0; a < RegionWordCount(region); ++a) {
            const auto w =
                healthy.settings[static_cast<std::size_t>(RegionStartAddress(region) + a)];
            // Each word goes high byte first after the leading 'Z': 0x1234 becomes 0x12, 0x34.
            reply.push_back(static_cast<Byte>(w >> 8));
            reply.push_back(static_cast<Byte>(w & 0xFF));
        }
        DecodeRegion(expected, region, reply);
    }
    if (!(expected == e.settings()))
        Fail("no recovery: the editor differs from the controller", rig.clock.now());
}

}  // namespace
}  // namespace rkx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rkx;
    FuzzedDataProvider in(data, size);
    // The first input byte picks the device, before anything else is consumed.
    fuzz::Rig rig(fuzz::PickDevice(in));
    rig.engine->Start();
    rig.check();
    // With 0 ms, Drive starts before the device has answered anything.
    rig.run(in.ConsumeIntegralInRange(0, 1500));  // part or all of the first connection
    fuzz::Drive(rig, in);
    rig.device().faults() = {};
    fuzz::CheckRecovery(rig);
    return 0;
}
