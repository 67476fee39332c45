// Who hears the engine's milestones: order, ending a subscription, and a subscription that
// outlives the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_harness.h"

namespace rkx::test {
namespace {

// subscribeFirst puts its listener ahead of those already there, so "history", subscribed last,
// hears first. The others keep their subscription order.
TEST(EngineEvents, TheFirstListenerHearsBeforeTheOthersWhateverTheOrderOfSubscribing) {
    EngineEventListeners listeners;
    std::vector<std::string> heard;
    const auto later = [&](const char* who) {
        return [&heard, who](EngineEvent, const Outcome&) { heard.push_back(who); };
    };
    auto window = listeners.subscribe(later("window"));
    auto log = listeners.subscribe(later("log"));
    auto history = listeners.subscribeFirst(later("history"));
    listeners.notify(EngineEvent::UploadDone, Outcome::Done());
    EXPECT_EQ(heard, (std::vector<std::string>{"history", "window", "log"}));
}

TEST(EngineEvents, AnEndedOrDestroyedSubscriptionHearsNothing) {
    EngineEventListeners listeners;
    // Trace: first hears the first notify and is ended before the second, so 1. scoped hears the
    // first and is destroyed, so 1. moved comes after the first notify, is moved into taken and
    // hears only the second, so 1.
    int a = 0, b = 0, c = 0;
    auto first = listeners.subscribe([&](EngineEvent, const Outcome&) { ++a; });
    {
        auto scoped = listeners.subscribe([&](EngineEvent, const Outcome&) { ++b; });
        listeners.notify(EngineEvent::Locked, Outcome::Done());
    }
    auto moved = listeners.subscribe([&](EngineEvent, const Outcome&) { ++c; });
    EventSubscription taken = std::move(moved);
    first.end();
    listeners.notify(EngineEvent::Locked, Outcome::Done());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1) << "a moved subscription keeps listening, once";
}

TEST(EngineEvents, AListenerMayEndAnotherWhileHearing) {
    EngineEventListeners listeners;
    int later = 0;
    // second starts empty and is declared before first, so first's listener can capture it and end
    // it during the same notify.
    EventSubscription second;
    auto first = listeners.subscribe([&](EngineEvent, const Outcome&) { second.end(); });
    second = listeners.subscribe([&](EngineEvent, const Outcome&) { ++later; });
    listeners.notify(EngineEvent::WentOffline, Outcome::Done());
    EXPECT_EQ(later, 0) << "ended before its turn came";
}

TEST(EngineEvents, ASubscriptionMayOutliveTheEngine) {
    // kept is declared outside the block, so it outlives the harness and its engine. Calling end()
    // afterwards must not reach the destroyed listener list.
    EventSubscription kept;
    std::vector<EngineEvent> heard;
    {
        EngineHarness h;
        kept = h.engine->events().subscribe(
            [&](EngineEvent e, const Outcome&) { heard.push_back(e); });
        h.start(kConnectUploadMs);
    }
    kept.end();  // the engine is gone: nothing to leave
    EXPECT_FALSE(heard.empty()) << "the connect's upload ends in its event";
}

}  // namespace
}  // namespace rkx::test
