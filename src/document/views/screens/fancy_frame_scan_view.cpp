/*
 * Runs the automatic scan inside the frame that the page's photograph screen uses. setColl builds
 * that frame for a page, and the band around it serves both as the view finder and as the area
 * reported to the engine. Later calls drive the frame's lights and the tip bubble. setColl has to
 * come before the first Capturing state, because the tip is chosen by the page key it stores.
 */
#include "document/views/screens/fancy_frame_scan_view.h"

#include "document/camera_picture.h"
#include "document/views/message_tool.h"
#include "document/views/theme.h"
#include "document/views/view_class.h"
#include "document/views/view_utility.h"
#include "document/views/widgets/camera_view.h"
#include "document/views/widgets/insets_label.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kCardFrameType{"OstraKSVCameraView#1"};
constexpr double kDefaultFrameLocation = 0.5;
/// The place of the centre's y in a "cameraFrame".
constexpr qsizetype kCenterYIndex = 1;

// Follows the page key to its screen's layout and from there to the camera part. A part whose
// configuration has no "cameraFrame" cannot be placed by frameConfig, so the standard card frame
// takes over.
QString frameTypeFor(const QString& pageKey) {
    using Utility = OstraKSVViewUtility;
    const QString type = Utility::partType(Utility::screenConfig(Utility::viewNameForPage(pageKey)),
                                           kLayoutCameraViewKey);
    return Utility::innerConfig(type).contains(kLayoutCameraFrameKey) ? type : kCardFrameType;
}

/// The photograph's frame of that type, at the page's height and with the scan's tip.
QVariantMap frameConfig(const QString& type, const KSVCfgColl& coll) {
    QVariantMap config = OstraKSVViewUtility::innerConfig(type);
    // toList gives a copy, so the changed list has to be inserted again below. The write by index
    // needs a list of at least two entries.
    QVariantList frame = config.value(kLayoutCameraFrameKey).toList();
    frame[kCenterYIndex] = coll.frameLocation.value_or(kDefaultFrameLocation);
    config.insert(kLayoutCameraFrameKey, frame);
    config.insert(kLayoutTipKey, kDocScanTipsDetailKey);
    return config;
}

} // namespace

OstraKSVFancyFrameScanCameraView::OstraKSVFancyFrameScanCameraView(QWidget* parent)
    : OstraKSVDocView(parent), tipLabel_(addTipBubble(this)) {}

void OstraKSVFancyFrameScanCameraView::setColl(const KSVCfgColl& coll, bool showPowerByKestova) {
    currentDocType_ = coll.pageKey();
    poweredByKestova()->setVisible(showPowerByKestova);

    const QString type = frameTypeFor(currentDocType_);
    // The old frame goes before the new one is made, so the screen holds one frame at a time. On
    // the first call the pointer is null and the delete does nothing.
    delete cameraView_;
    cameraView_ =
        DocViewClass::create<OstraKSVCameraView>(OstraKSVViewUtility::classNameFromKey(type), this);
    // The pointer may be null after the creation, and the other methods test it too. Without a
    // frame the tip keeps its earlier place and band() falls back to the picture.
    if (cameraView_) {
        // Has to precede the other calls on the frame, since it builds the view whose rectangle is
        // read below.
        cameraView_->setConfig(frameConfig(type, coll));
        cameraView_->light(false, false);
        // A new child starts on top of its siblings, so it is lowered beneath the tip and the
        // brand line. Qt does not show a child added to a visible parent by itself, hence the
        // show.
        cameraView_->lower();
        cameraView_->show();
        tipLabel_->setGeometry(cameraView_->getFrameRect().toRect());
    }
    setViewFinderRect(toViewFinder(band()));
}

// Widens the frame to the full width of the view and adds its left margin above and below. A frame
// at (20, 200) of 350 by 220 in a view 390 wide gives a band at (0, 180) of 390 by 260. With no
// frame the margin is 0, and the band starts at the top with the picture's height.
QRectF OstraKSVFancyFrameScanCameraView::band() const {
    const QRectF frame = cameraView_ ? cameraView_->getFrameRect() : QRectF();
    const double frameHeight =
        frame.height() > 0 ? frame.height() : displayedPictureRect().height();
    const double margin = frame.left();
    return QRectF(0, frame.top() - margin, width(), frameHeight + 2 * margin);
}

// Reports the upright band and not the drawn frame, so the card is judged against a larger area
// than the marks suggest.
DocCorners OstraKSVFancyFrameScanCameraView::frameCornerArray() const {
    const QRectF onScreen = band();
    return cornersOf(
        {toPictureFractions(onScreen.topLeft()), toPictureFractions(onScreen.bottomRight())});
}

void OstraKSVFancyFrameScanCameraView::stateDidUpdate(CaptureState state) {
    if (cameraView_) {
        cameraView_->stateDidUpdate(state);
    }
    updateToastAndAutoLock(state);
    if (state == CaptureState::Capturing) {
        // NoDocument has no row among the fixed tips, so this shows the page's own request for the
        // card.
        updateMessage(LYDocMessage::NoDocument);
        highlightForSuccess(false);
        tipLabel_->show();
    } else if (state == CaptureState::Processing || state == CaptureState::Failed) {
        tipLabel_->hide();
    }
}

// Just the presence of the corners counts. A card in view lights the frame's corners, and its
// lines wait for highlightForSuccess. Each call also puts the lines out again, but leaves the
// bubble's colour alone.
void OstraKSVFancyFrameScanCameraView::updateLocation(const std::optional<LYQuad>& points) {
    light(points.has_value(), false);
}

void OstraKSVFancyFrameScanCameraView::highlightForSuccess(bool isLit) {
    light(isLit, isLit);
    tipLabel_->setIsLight(isLit);
}

void OstraKSVFancyFrameScanCameraView::light(bool corner, bool line) {
    if (cameraView_) {
        cameraView_->light(corner, line);
    }
}

void OstraKSVFancyFrameScanCameraView::updateMessage(LYDocMessage code) {
    OstraFancyMessageTool::showMessage(*tipLabel_, code, currentDocType_);
}

// Passes the picture to the frame part, which shows it in place; without a frame the picture is
// dropped.
void OstraKSVFancyFrameScanCameraView::showImage(const QImage& image) {
    if (cameraView_) {
        cameraView_->imageCaptured(image);
    }
}

} // namespace kestova
