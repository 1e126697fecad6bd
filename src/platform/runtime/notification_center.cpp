#include "platform/runtime/notification_center.h"

#include "platform/runtime/lifetime.h"

#include <map>
#include <vector>

namespace kestova {
namespace {

using Observers = std::vector<std::weak_ptr<const NotificationHandler>>;
using ObserversByName = std::map<QString, Observers>;

Guarded<ObserversByName>& observersByName() {
    return immortal<Guarded<ObserversByName>>();
}

} // namespace

Observation observeNotification(const QString& name, NotificationHandler handler) {
    auto observation = std::make_shared<const NotificationHandler>(std::move(handler));
    observersByName().with([&](ObserversByName& all) {
        Observers& observers = all[name];
        std::erase_if(observers, [](const auto& observer) { return observer.expired(); });
        observers.push_back(observation);
    });
    return observation;
}

void postNotification(const QString& name, const QVariantMap& userInfo) {
    const Observers observers = observersByName().with([&](const ObserversByName& all) {
        const auto found = all.find(name);
        return found == all.end() ? Observers() : found->second;
    });
    for (const auto& observer : observers) {
        if (const Observation handler = observer.lock()) {
            (*handler)(userInfo);
        }
    }
}

} // namespace kestova
