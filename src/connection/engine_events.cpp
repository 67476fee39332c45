/*
 * Keeps the engine's listeners as shared entries in one shared list, and each subscription holds
 * only weak pointers to both, so ending it after the list is gone does nothing. Adding places an
 * entry at the front or back. Notify walks a copy of the list.
 */
#include "connection/engine_events.h"

#include <algorithm>

namespace rkx {

// Ends this subscription's own listening before taking over the other's, which is left empty.
EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
        end();
        list_ = std::move(other.list_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void EventSubscription::end() {
    const auto list = list_.lock();
    const auto entry = entry_.lock();
    if (list && entry) std::erase(*list, entry);
    list_.reset();
    entry_.reset();
}

EventSubscription EngineEventListeners::subscribe(EngineEventListener listener) {
    return add(std::move(listener), false);
}

EventSubscription EngineEventListeners::subscribeFirst(EngineEventListener listener) {
    return add(std::move(listener), true);
}

EventSubscription EngineEventListeners::add(EngineEventListener listener, bool first) {
    auto entry =
        std::make_shared<EventSubscription::Entry>(EventSubscription::Entry{std::move(listener)});
    if (first) {
        list_->insert(list_->begin(), entry);
    } else {
        list_->push_back(entry);
    }
    return EventSubscription(list_, entry);
}

void EngineEventListeners::notify(EngineEvent event, const Outcome& outcome) const {
    // Copied so that listeners subscribing or ending subscriptions mid-event cannot disturb the
    // loop, and one added now misses this event.
    const EventSubscription::List hearing = *list_;
    for (const auto& entry : hearing) {
        // An entry ended by an earlier listener is skipped.
        const bool stillSubscribed = std::find(list_->begin(), list_->end(), entry) != list_->end();
        if (stillSubscribed && entry->listener) entry->listener(event, outcome);
    }
}

}  // namespace rkx
