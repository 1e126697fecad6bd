#include "authengine/event_listener.h"

#include "authengine/keys.h"

#include <algorithm>

namespace kestova {
namespace {

struct EventSource {
    NVXEventType type;
    QLatin1StringView notification;
};

constexpr EventSource kEventSources[] = {
    {NVXEventType::ResignActive, kApplicationWillResignActive},
    {NVXEventType::BecomeActive, kApplicationDidBecomeActive},
    {NVXEventType::AlertAppear, kAlertAppearNotification},
    {NVXEventType::AlertDisappear, kAlertDisappearNotification},
    {NVXEventType::GlobalTimeout, kGlobalTimeoutKey},
    {NVXEventType::TaskTimeout, kTaskTimeoutKey},
};

} // namespace

void NVXEventListener::setDelegate(std::weak_ptr<NVXEventProtocol> delegate) {
    delegate_.set(std::move(delegate));
}

void NVXEventListener::registerEvent(NVXEventType type) {
    const auto* source = std::ranges::find(kEventSources, type, &EventSource::type);
    const auto handler = weakly(this, [this, type](const QVariantMap& userInfo) {
        deliver({type, userInfo});
    });
    registeredEvents_.with([&](Registrations& registrations) {
        const auto [entry, isNew] = registrations.try_emplace(type);
        if (isNew && source != std::end(kEventSources)) {
            entry->second.observation = observeNotification(source->notification, handler);
        }
    });
}

void NVXEventListener::registerAllEvents() {
    for (const EventSource& source : kEventSources) {
        registerEvent(source.type);
    }
}

void NVXEventListener::unregisterEvent(NVXEventType type) {
    registeredEvents_.with([&](Registrations& registrations) { registrations.erase(type); });
}

void NVXEventListener::unregisterAllEvents() {
    for (const EventSource& source : kEventSources) {
        unregisterEvent(source.type);
    }
}

qint64 NVXEventListener::eventTriggeredTimes(NVXEventType type) const {
    return registeredEvents_.with([&](const Registrations& registrations) {
        const auto entry = registrations.find(type);
        return entry == registrations.end() ? 0 : entry->second.count;
    });
}

void NVXEventListener::deliver(const NVXEvent& event) {
    if (const auto delegate = delegate_.get().lock()) {
        delegate->eventTriggered(event);
        increaseTriggerCnt(event.eventType);
    }
}

void NVXEventListener::increaseTriggerCnt(NVXEventType type) {
    registeredEvents_.with([&](Registrations& registrations) {
        if (const auto entry = registrations.find(type); entry != registrations.end()) {
            ++entry->second.count;
        }
    });
}

} // namespace kestova
