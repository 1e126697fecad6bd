#pragma once

#include "authengine/event.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/notification_center.h"

#include <map>
#include <memory>

namespace kestova {

/// Turns the notifications that concern a run into events, on the thread that posts them, and
/// counts them. Safe on any thread.
class NVXEventListener : public std::enable_shared_from_this<NVXEventListener> {
public:
    void setDelegate(std::weak_ptr<NVXEventProtocol> delegate);

    /// A type without a notification is only counted.
    void registerEvent(NVXEventType type);
    void registerAllEvents();
    void unregisterEvent(NVXEventType type);
    void unregisterAllEvents();

    /// How often the type has been delivered since it was registered. A delivery counts once the
    /// delegate has returned from it.
    qint64 eventTriggeredTimes(NVXEventType type) const;

private:
    struct Registration {
        Observation observation;
        qint64 count = 0;
    };
    using Registrations = std::map<NVXEventType, Registration>;

    void deliver(const NVXEvent& event);
    void increaseTriggerCnt(NVXEventType type);

    Guarded<Registrations> registeredEvents_;
    Guarded<std::weak_ptr<NVXEventProtocol>> delegate_;
};

} // namespace kestova
