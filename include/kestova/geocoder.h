#pragma once

#include "kestova/export.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kestova {

/// In degrees.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

struct Placemark {
    QString locality;
    /// ISO 3166-1 alpha-2; empty when the place is in no country.
    QString isoCountryCode;
};

/// Turns a position into places. Linux has no such service, so a host whose pages ask for the
/// current country supplies one.
class KESTOVA_EXPORT Geocoder {
public:
    /// The best match comes first; none means failure. May be called on any thread.
    using Completion = std::function<void(const std::vector<Placemark>&)>;

    virtual ~Geocoder() = default;

    /// Called on the main thread. `language` is a tag such as "en".
    virtual void reverseGeocode(Coordinate coordinate, const QString& language,
                                Completion completion) = 0;
};

/// Null, as at the start, makes every request for the country fail.
KESTOVA_EXPORT void setGeocoder(std::shared_ptr<Geocoder> geocoder);

} // namespace kestova
