// Hours of service on virtual time: live polling, uploads and downloads, with the
// simulator's faults switched on and off at random (seeded), and garbage on the line. After
// every event the engine invariants must hold; every completed upload must have put the
// controller's settings into the editor and every completed download must have written the
// editor's words into the controller; and the heap must not grow from the first hour to
// the last.
//
// RKX_SOAK_HOURS (default 24) sets the virtual duration, RKX_SOAK_SEED the random seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "engine_invariants.h"
#include "process_memory.h"
#include "support/engine_harness.h"

#if defined(__SANITIZE_ADDRESS__)
#define RKX_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RKX_SOAK_ASAN 1
#endif
#endif

namespace rkx::test {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

// The settings a controller holding `words` shows in the editor after an upload.
ControllerSettings Uploaded(const sim::SettingsWords& words, ControllerSettings base) {
    for (Region region : kRegions) {
        Bytes reply{'Z'};
        for (int a = 0; a < RegionWordCount(region); ++a) {
            const auto w = words[static_cast<std::size_t>(RegionStartAddress(region) + a)];
            reply.push_back(static_cast<Byte>(w >> 8));
            reply.push_back(static_cast<Byte>(w & 0xFF));
        }
        DecodeRegion(base, region, reply);
    }
    return base;
}

struct Tally {
    long events = 0;
    long polls = 0;
    int uploads = 0;
    int uploadsCompleted = 0;
    int downloads = 0;
    int downloadsCompleted = 0;
    int faultEpisodes = 0;
    int reconnects = 0;
    std::size_t maxReply = 0;
    std::map<std::string, int> boxes;
};

class Soak {
  public:
    explicit Soak(std::uint64_t seed) : random_(seed) {
        h_.timers.onTick = [this](TimerId id) {
            h_.engine->portAndTimers().OnTimer(id);
            afterEvent();
        };
        h_.port.onBytesReceived = [this](std::size_t n) {
            h_.engine->portAndTimers().OnBytesReceived(n);
            afterEvent();
        };
    }

    void start() { h_.start(kConnectUploadMs); }

    // One virtual minute of service: an operator action or a fault episode, then polling.
    void minute() {
        const std::int64_t end = h_.clock.now() + kMinuteMs;
        if (!h_.online()) {
            // The link dropped during the last minute: the operator connects again.
            ++tally_.reconnects;
            upload();
        }
        const int roll = pick(0, 99);
        if (roll < 12) {
            upload();
        } else if (roll < 24) {
            download();
        } else if (roll < 60) {
            faultEpisode();
        }
        if (pick(0, 9) == 0) garbage();
        runUntil(end);
        h_.device.faults() = {};
        housekeeping();
    }

    // A fresh controller model with the same memory: the simulator logs every request it
    // gets, which would otherwise be taken for growth of the tool.
    void freshDevice() {
        sim::DeviceConfig config;
        config.settings = h_.device.settings();
        config.accessWord = h_.device.accessWord();
        config.password = h_.device.password();
        const int restarts = h_.device.restartCount();
        h_.device = sim::DeviceModel(config);
        restartBase_ += restarts;
    }

    const Tally& tally() const { return tally_; }
    bool violated() const { return violated_; }
    EngineHarness& harness() { return h_; }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    void afterEvent() {
        ++tally_.events;
        const auto& link = h_.engine->link();
        tally_.maxReply = std::max(tally_.maxReply, link.reply().size());
        auto broken = invariants::Check(*h_.engine, h_.port, h_.timers);
        const auto& written = h_.port.written;
        for (std::size_t i = framesSeen_; i < written.size(); ++i) {
            const Tag tag = i + 1 == written.size() ? link.lastCommand() : tag::kNone;
            if (auto v = order_.Observe(written[i].bytes, written[i].parity, tag)) {
                broken.push_back(*v);
            }
        }
        framesSeen_ = written.size();
        for (auto& v : broken) {
            ADD_FAILURE() << "at " << h_.clock.now() << " ms: " << v.id << ": " << v.text;
            violated_ = true;
        }
    }

    void runUntil(std::int64_t end) {
        // In steps, so a violation stops the run near where it happened.
        while (h_.clock.now() < end && !violated_) {
            h_.run(std::min<std::int64_t>(1000, end - h_.clock.now()));
        }
    }

    int restarts() const { return restartBase_ + h_.device.restartCount(); }

    void upload() {
        ++tally_.uploads;
        armTransferFault();
        order_.Reset();  // the operator starts a new sequence
        h_.engine->HandleKey(Key::S, true);
        runUntil(h_.clock.now() + 5000);
        const bool completed = h_.online() && !h_.screen().progress.visible &&
                               !h_.engine->transfer().ReadingBlocks() && h_.dialogs.shown.empty() &&
                               lastBlockAnswered();
        if (!completed) return;
        ++tally_.uploadsCompleted;
        EXPECT_EQ(h_.engine->settings(), Uploaded(h_.device.settings(), h_.engine->settings()))
            << "an upload that completed left other settings in the editor";
    }

    // The last region's block read was answered: the one at address 27.
    bool lastBlockAnswered() const {
        for (auto it = h_.port.written.rbegin(); it != h_.port.written.rend(); ++it) {
            if (it->bytes.front() == 'Z') return ReadWord(it->bytes, 1) == 27;
        }
        return false;
    }

    void editSettings() {
        for (const auto& f : kPumpFields) {
            if (pick(0, 3) != 0) continue;
            const int hi = f.info.kind == FieldKind::PresetList ? 3 : f.info.max;
            h_.engine->editor().SetSetting(SettingsField{f.member}, pick(f.info.min, hi));
        }
        for (const auto& signal : kCanSignals) {
            for (const auto& f : kCanFields) {
                if (pick(0, 5) == 0) {
                    h_.engine->editor().SetSetting(SettingsField{nullptr, signal.member, f.member},
                                          pick(f.info.min, f.info.max));
                }
            }
        }
    }

    void download() {
        ++tally_.downloads;
        editSettings();
        const ControllerSettings editor = h_.engine->settings();
        const int before = restarts();
        armTransferFault();
        order_.Reset();
        h_.engine->HandleKey(Key::P, true);
        runUntil(h_.clock.now() + 5000);
        if (restarts() == before) return;
        ++tally_.downloadsCompleted;
        ASSERT_EQ(h_.engine->settings(), editor) << "nobody edits during a download";
        const auto words = SettingsAreaWords(editor);
        for (Region region : kRegions) {
            const int first = RegionStartAddress(region);
            const auto written = RegionWords(editor, region);
            for (std::size_t k = 0; k < written.size(); ++k) {
                const auto address = static_cast<std::size_t>(first) + k;
                EXPECT_EQ(h_.device.settings()[address], words[address])
                    << "word " << address << " of a completed download";
            }
        }
    }

    // Faults the protocol can see (damage, silence, pieces): a transfer must survive them
    // or fail visibly. Late replies are left out here: the protocol cannot tell a late reply
    // from the current one, so a late acknowledgement may stand for a lost write.
    void armTransferFault() {
        if (pick(0, 2) != 0) return;
        static constexpr sim::FaultRule sim::Faults::*kDamage[] = {
            &sim::Faults::noReply,   &sim::Faults::badChecksum, &sim::Faults::wrongFirstByte,
            &sim::Faults::strayByte, &sim::Faults::split,       &sim::Faults::byteByByte};
        static constexpr Byte kCommands[] = {'V', 0x82, 0x83, 0x84, 'S', 'a', 'Z', 'C', 'R'};
        auto& rule = h_.device.faults().*kDamage[pick(0, std::size(kDamage) - 1)];
        rule = sim::FaultRule::For(kCommands[pick(0, std::size(kCommands) - 1)], pick(1, 7));
        auto& f = h_.device.faults();
        f.splitPieces = pick(2, 6);
        f.splitGapMs = pick(0, 300);
        f.byteGapMs = pick(0, 30);
    }

    // Any fault on the live-data poll, late replies included, for part of the minute.
    void faultEpisode() {
        ++tally_.faultEpisodes;
        static constexpr sim::FaultRule sim::Faults::*kAll[] = {
            &sim::Faults::noReply,   &sim::Faults::badChecksum, &sim::Faults::wrongFirstByte,
            &sim::Faults::strayByte, &sim::Faults::late,        &sim::Faults::split,
            &sim::Faults::byteByByte};
        auto& f = h_.device.faults();
        auto& rule = f.*kAll[pick(0, std::size(kAll) - 1)];
        rule = pick(0, 3) == 0 ? sim::FaultRule::Always() : sim::FaultRule::For('D', pick(1, 8));
        f.lateMs = pick(100, 1200);
        f.splitPieces = pick(2, 8);
        f.splitGapMs = pick(0, 700);
        f.byteGapMs = pick(0, 60);
        runUntil(h_.clock.now() + pick(500, 20000));
        f = {};
    }

    void garbage() {
        Bytes bytes(static_cast<std::size_t>(pick(1, 40)));
        for (auto& b : bytes) b = static_cast<Byte>(pick(0, 255));
        h_.port.inject(std::move(bytes), pick(0, 59000));
    }

    // The logs of the harness are for tests that read them; a long run drops them.
    void housekeeping() {
        tally_.polls += static_cast<long>(h_.countFrames('D'));
        for (const auto& box : h_.dialogs.shown) ++tally_.boxes[box.text];
        h_.dialogs.shown.clear();
        h_.port.written.clear();
        framesSeen_ = 0;
    }

    EngineHarness h_;
    std::mt19937_64 random_;
    Tally tally_;
    invariants::HandshakeOrder order_;
    std::size_t framesSeen_ = 0;
    int restartBase_ = 0;
    bool violated_ = false;
};

TEST(Soak, ServiceOnVirtualTimeKeepsInvariantsTransfersAndMemory) {
    const long hours = EnvNumber("RKX_SOAK_HOURS", 24);
    const auto seed = static_cast<std::uint64_t>(EnvNumber("RKX_SOAK_SEED", 20240611));
    ASSERT_GE(hours, 2) << "the memory check compares the first hour with the last";
    const auto wallStart = std::chrono::steady_clock::now();

    Soak soak(seed);
    soak.start();
    std::size_t heapAfterFirstHour = 0;
    long rssAfterFirstHour = 0;
    for (long hour = 0; hour < hours; ++hour) {
        for (int m = 0; m < 60; ++m) {
            soak.minute();
            if (HasFatalFailure() || soak.violated()) return;
        }
        soak.freshDevice();
        if (hour == 0) {
            heapAfterFirstHour = HeapInUse();
            rssAfterFirstHour = MaxRssKb();
        }
    }
    const std::size_t heapAtEnd = HeapInUse();
    const long rssAtEnd = MaxRssKb();
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    const Tally& t = soak.tally();
    std::printf("soak: %ld virtual hours, seed %llu, %.1f s wall\n", hours,
                static_cast<unsigned long long>(seed), wallSeconds);
    std::printf(
        "soak: %ld events, %ld polls, uploads %d/%d completed, downloads %d/%d completed,"
        " %d fault episodes, %d reconnects\n",
        t.events, t.polls, t.uploadsCompleted, t.uploads, t.downloadsCompleted, t.downloads,
        t.faultEpisodes, t.reconnects);
    std::printf("soak: largest reply %zu bytes; heap %zu -> %zu bytes; max RSS %ld -> %ld kB\n",
                t.maxReply, heapAfterFirstHour, heapAtEnd, rssAfterFirstHour, rssAtEnd);
    for (const auto& [text, n] : t.boxes) std::printf("soak: box x%d: %s\n", n, text.c_str());

    EXPECT_GT(t.uploadsCompleted, 0);
    EXPECT_GT(t.downloadsCompleted, 0);
    // The longest reply is 34 bytes; a garbage burst of up to 40 may sit behind one.
    EXPECT_LE(t.maxReply, 256u);
    // Live heap, not peak: the engine's state is bounded, so a day looks like an hour.
    EXPECT_LE(heapAtEnd, heapAfterFirstHour + 256 * 1024)
        << "heap grew from " << heapAfterFirstHour << " to " << heapAtEnd;
#ifndef RKX_SOAK_ASAN
    // The sanitizer's quarantine keeps freed blocks for a while, so peak RSS only counts
    // without it.
    EXPECT_LE(rssAtEnd, rssAfterFirstHour + 8 * 1024) << "peak RSS grew (kB)";
#endif
}

}  // namespace
}  // namespace rkx::test
