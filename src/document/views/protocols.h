#pragma once

#include "document/config/scan_algorithm.h"
#include "engine/records/document_records.h"

#include <QImage>
#include <QRectF>
#include <QVariantMap>

#include <array>
#include <optional>

// What the tasks and the document views know of each other. All of it belongs to the main thread.
namespace kestova {

/// A view ignores any other value.
enum class CaptureState : qint64 {
    /// The picture is live, and the user or the engine looks for the document.
    Capturing = 0,
    /// The user chooses between submitting the photograph and taking another.
    Confirming = 1,
    Processing = 2,
    Succeeded = 3,
    /// The server rejected the page, or the user interrupted the scan.
    Failed = 4,
};

/// Top left, top right, bottom right, bottom left.
using DocCorners = std::array<QPointF, 4>;

inline DocCorners cornersOf(const QRectF& rect) {
    return {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
}

/// In a run-time configuration: whether the brand line is shown.
inline constexpr QLatin1StringView kKSVShowBrandKey{"showbrand"};

class IKSVButtonClickDelegate {
public:
    virtual ~IKSVButtonClickDelegate() = default;

    virtual void captureButtonClicked() = 0;
    virtual void retryButtonClicked() = 0;
    virtual void confirmButtonClicked() = 0;
    virtual void exitButtonClicked() = 0;
};

/// A view, or a part of one, that the theme's layout names.
class IKSVBaseView {
public:
    virtual ~IKSVBaseView() = default;

    /// Builds the view from its entry of the layout. Called once, and first.
    virtual void setConfig(const QVariantMap& config) = 0;
    virtual void setRuntimeConfig(const QVariantMap& /*config*/) {}
    virtual void stateDidUpdate(CaptureState /*state*/) {}
    /// A null image changes nothing.
    virtual void imageCaptured(const QImage& /*image*/) {}
    /// The delegate must outlive the view; usually it is the view's parent.
    virtual void setButtonClickDelegate(IKSVButtonClickDelegate* /*delegate*/) {}
    /// Where the document belongs, on the screen.
    virtual QRectF getFrameRect() const { return {}; }
};

class KSVScanCameraProtocol {
public:
    virtual ~KSVScanCameraProtocol() = default;

    virtual void beginCapture() {}
    virtual void endCapture() {}
    /// A sub-task begins.
    virtual void changeUIBaseAlgConfig(const KSVScanAlgorithm& /*algorithm*/) {}

    // In fractions of the camera's picture.

    /// The frame against which the engine judges the card.
    virtual DocCorners frameCornerArray() const = 0;
    /// Where the portrait is expected.
    virtual QRectF photoRect() const { return {0.5, 0.1, 0.5, 0.5}; }
};

/// A frame whose parts are white, or lit in the theme's highlight.
class KSVSampleScanCameraProtocol {
public:
    virtual ~KSVSampleScanCameraProtocol() = default;

    /// Leaves the corners as they are.
    virtual void ligthAllFrame(bool isLit) = 0;
    virtual void lightTop(bool isLit) = 0;
    virtual void lightBottom(bool isLit) = 0;
    virtual void lightLeft(bool isLit) = 0;
    virtual void lightRight(bool isLit) = 0;
    virtual void lightCorner(bool isLit) = 0;
    virtual void lightFaceFrame(bool isLit) = 0;
};

class IKSVScanConfirmDelegate {
public:
    virtual ~IKSVScanConfirmDelegate() = default;

    virtual void okButtonClicked() = 0;
    virtual void cancelButtonClicked() = 0;
};

class OstraKSVFancyScanViewProtocol {
public:
    virtual ~OstraKSVFancyScanViewProtocol() = default;

    /// The card's corners in fractions of the picture; absent while no card is found.
    virtual void updateLocation(const std::optional<LYQuad>& points) = 0;
    virtual void highlightForSuccess(bool isLit) = 0;
    virtual void updateMessage(LYDocMessage code) = 0;
    /// The captured picture, in place of the live one. A null image changes nothing.
    virtual void showImage(const QImage& image) = 0;
};

} // namespace kestova
