#pragma once

#include "kestova/geocoder.h"

#include <functional>
#include <optional>

class QGeoPositionInfoSource;
class QObject;

namespace kestova {

// Both are called on the main thread, and complete there exactly once, never inside the call.

/// Takes one fix, as exact as the machine can give it. Absent when there is no source, when access
/// is refused and when no fix comes in time.
void requestPosition(std::function<void(std::optional<Coordinate>)> completion);

/// Asks the host's geocoder.
void reverseGeocode(Coordinate coordinate, const QString& language,
                    Geocoder::Completion completion);

/// Makes a source as a child of `parent`, or gives null.
using PositionSourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;

/// An empty factory brings the machine's own source back.
void replacePositionSource(PositionSourceFactory factory);

} // namespace kestova
