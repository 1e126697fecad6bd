#pragma once

#include "document/config/scan_algorithm.h"

#include <QRectF>
#include <QVariantMap>

// A scan sub-task as the engine's `algParam`. `corners` are the eight numbers of the frame.
namespace kestova {

inline constexpr QLatin1StringView kSubTypeKey{"subType"};

/// Whether the sub-task captures the document itself, lying flat and without the torch's glare.
bool isDocImage(const KSVScanAlgorithm& algorithm);

/// For the scan along a frame's edges. A threshold that the entry lacks is left out.
QVariantMap edgeScanParameters(const KSVScanAlgorithm& algorithm, const QVariantList& corners,
                               const QRectF& faceRoi);

/// For the scans that track the card. Every threshold has a default.
QVariantMap trackingParameters(const KSVScanAlgorithm& algorithm, const QVariantList& corners);

} // namespace kestova
