/*
 * Takes one position fix through Qt Positioning and passes reverse geocoding to the geocoder that
 * the host has set. Both requests wrap their completion in onceOnMain, so a fix, an error and a
 * missing source all end in a single answer on the main thread. The geocoder and the source
 * factory are looked up anew at each request.
 */
#include "platform/devices/position.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"

#include <QCoreApplication>
#include <QGeoPositionInfoSource>

#include <atomic>

namespace kestova {
namespace {

constexpr std::chrono::milliseconds kFixTimeout = 30s;

struct HostGeocoder : Guarded<std::shared_ptr<Geocoder>> {};
struct ReplacedSource : Guarded<PositionSourceFactory> {};

/// Passes the first answer on to the main thread and drops any later one.
template <class Answer>
auto onceOnMain(std::function<void(Answer)> completion) {
    // Copies of the returned function share one flag, as each of the two signal handlers in
    // requestPosition holds its own copy.
    return [completion = std::move(completion),
            answered = std::make_shared<std::atomic<bool>>()](Answer answer) {
        if (!answered->exchange(true)) {
            postToMain([completion, answer] { completion(answer); });
        }
    };
}

QGeoPositionInfoSource* makeSource(QObject* parent) {
    const PositionSourceFactory factory = immortal<ReplacedSource>().get();
    return factory ? factory(parent) : QGeoPositionInfoSource::createDefaultSource(parent);
}

} // namespace

void requestPosition(std::function<void(std::optional<Coordinate>)> completion) {
    const auto answer = onceOnMain(std::move(completion));
    QGeoPositionInfoSource* source = makeSource(QCoreApplication::instance());
    if (!source) {
        answer(std::nullopt);
        return;
    }
    const auto finish = [source, answer](std::optional<Coordinate> coordinate) {
        // This runs inside a signal of the source, which must therefore outlive the call. Whatever
        // it still emits before its deletion is dropped by onceOnMain.
        source->deleteLater();
        answer(coordinate);
    };
    QObject::connect(
        source, &QGeoPositionInfoSource::positionUpdated, source,
        [finish](const QGeoPositionInfo& fix) {
            finish(Coordinate{fix.coordinate().latitude(), fix.coordinate().longitude()});
        });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source,
                     [finish] { finish(std::nullopt); });
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    // Asked only once both handlers are connected, so that an early answer is not missed. Qt
    // reports the timeout through errorOccurred.
    source->requestUpdate(static_cast<int>(kFixTimeout.count()));
}

void reverseGeocode(Coordinate coordinate, const QString& language,
                    Geocoder::Completion completion) {
    const auto answer = onceOnMain(std::move(completion));
    // The local pointer keeps the geocoder alive during the call, even if setGeocoder replaces it
    // meanwhile.
    if (const auto geocoder = immortal<HostGeocoder>().get()) {
        geocoder->reverseGeocode(coordinate, language, answer);
    } else {
        answer({});
    }
}

void setGeocoder(std::shared_ptr<Geocoder> geocoder) {
    immortal<HostGeocoder>().set(std::move(geocoder));
}

void replacePositionSource(PositionSourceFactory factory) {
    immortal<ReplacedSource>().set(std::move(factory));
}

} // namespace kestova
