// Who hears the engine's milestones: any number of listeners, each for as long as it holds
// its subscription. The history records a milestone before the others act on it, so it
// listens first; the rest hear them in the order they subscribed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace rkx {

enum class EngineEvent;
struct Outcome;

using EngineEventListener = std::function<void(EngineEvent, const Outcome&)>;

class EngineEventListeners;

// Ends its listening when it goes, or when `end()` is called; outliving the engine is safe.
class EventSubscription {
  public:
    EventSubscription() = default;
    EventSubscription(EventSubscription&& other) noexcept = default;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription() { end(); }

    void end();

  private:
    friend class EngineEventListeners;
    struct Entry {
        EngineEventListener listener;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    EventSubscription(std::weak_ptr<List> list, std::weak_ptr<Entry> entry)
        : list_(std::move(list)), entry_(std::move(entry)) {}

    std::weak_ptr<List> list_;
    std::weak_ptr<Entry> entry_;
};

class EngineEventListeners {
  public:
    [[nodiscard]] EventSubscription subscribe(EngineEventListener listener);
    // Heard before every listener that subscribed with `subscribe`.
    [[nodiscard]] EventSubscription subscribeFirst(EngineEventListener listener);

    // A listener that ends its own or another's subscription while hearing an event is
    // safe: each event goes to the listeners subscribed when it began and still subscribed.
    void notify(EngineEvent event, const Outcome& outcome) const;

  private:
    EventSubscription add(EngineEventListener listener, bool first);

    std::shared_ptr<EventSubscription::List> list_ = std::make_shared<EventSubscription::List>();
};

}  // namespace rkx
