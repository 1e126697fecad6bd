#pragma once

#include <QString>

#include <functional>

namespace kestova {

enum class LocationError { None = 0, NotFound = 1 };

/// Finds the country that the device is in.
class KSVLocationManager {
public:
    /// The country is an ISO code, or empty with an error.
    using Callback = std::function<void(const QString& country, LocationError error)>;

    static const KSVLocationManager& sharedInstance();

    /// Main thread. Every request takes its own fix and is answered once.
    void requestCurrentLocationWithCallback(Callback callback) const;
};

} // namespace kestova
