#include "web/handlers/location_manager.h"

#include "platform/devices/position.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

/// Place names are asked for in English, because one is compared.
constexpr QLatin1StringView kPlaceLanguage{"en"};
constexpr QLatin1StringView kHongKongLocality{"Hong Kong S.A.R"};

QString countryOf(const std::vector<Placemark>& places) {
    if (places.empty()) {
        return {};
    }
    return places.front().locality == kHongKongLocality ? u"HK"_s : places.front().isoCountryCode;
}

} // namespace

const KSVLocationManager& KSVLocationManager::sharedInstance() {
    return immortal<KSVLocationManager>();
}

void KSVLocationManager::requestCurrentLocationWithCallback(Callback callback) const {
    const auto answer = [callback = std::move(callback)](const std::vector<Placemark>& places) {
        const QString country = countryOf(places);
        callback(country, country.isEmpty() ? LocationError::NotFound : LocationError::None);
    };
    requestPosition([answer](std::optional<Coordinate> coordinate) {
        if (coordinate) {
            reverseGeocode(*coordinate, kPlaceLanguage, answer);
        } else {
            answer({});
        }
    });
}

} // namespace kestova
