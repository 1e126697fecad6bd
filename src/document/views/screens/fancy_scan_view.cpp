#include "document/views/screens/fancy_scan_view.h"

#include "document/camera_picture.h"
#include "document/views/message_tool.h"
#include "document/views/view_utility.h"
#include "document/views/widgets/card_location_view.h"
#include "document/views/widgets/frame_drawing.h"
#include "document/views/widgets/image_factory.h"
#include "document/views/widgets/insets_label.h"
#include "document/views/widgets/path_manager.h"
#include "platform/ui/widgets.h"

#include <QPainter>

namespace kestova {
namespace {

constexpr double kBreathScale = 1.05;
constexpr AnimatedValue::Duration kBreathDuration = 400ms;

} // namespace

OstraKSVFancyScanCameraView::OstraKSVFancyScanCameraView(QWidget* parent)
    : OstraKSVDocView(parent),
      tipLabel_(addTipBubble(this)),
      successView_(addSuccessView(this)),
      cardLocationView_(new OstraCardLocationView(this)) {
    // Moved like any frame on the screen. The blob's crop grows back to the whole picture.
    setViewFinderRect(toViewFinder({QPointF(), displayedPictureRect().size()}));
    poweredByKestova();
    beginBreatheAnimate();
}

QRectF OstraKSVFancyScanCameraView::documentMarksRect() const {
    return toViewFinder(OstraKSVViewUtility::centeredCardRect());
}

void OstraKSVFancyScanCameraView::stateDidUpdate(CaptureState state) {
    updateToastAndAutoLock(state);
    switch (state) {
    case CaptureState::Capturing:
        startOver();
        break;
    case CaptureState::Confirming:
        break;
    case CaptureState::Processing:
        tipLabel_->hide();
        break;
    case CaptureState::Succeeded:
        successView_->show();
        break;
    case CaptureState::Failed:
        isInterrupt_ = true;
        setDefaultCornersVisible(false);
        tipLabel_->hide();
        break;
    }
}

void OstraKSVFancyScanCameraView::startOver() {
    isInterrupt_ = false;
    stillPicture_ = {};
    successView_->hide();
    highlightForSuccess(false);
    updateMessage(LYDocMessage::NoDocument);
    updateLocation(std::nullopt);
    tipLabel_->show();
}

void OstraKSVFancyScanCameraView::beginCapture() {
    beginBreatheAnimate();
}

void OstraKSVFancyScanCameraView::beginBreatheAnimate() {
    breath_.repeat(1, kBreathScale, kBreathDuration, AnimatedValue::Repeat::BackAndForth);
}

void OstraKSVFancyScanCameraView::endCapture() {
    breath_.set(1);
}

void OstraKSVFancyScanCameraView::updateLocation(const std::optional<LYQuad>& points) {
    if (isInterrupt_) {
        return;
    }
    setDefaultCornersVisible(!points);
    cardLocationView_->setVisible(points.has_value());
    if (points) {
        cardLocationView_->updateLocation(*points);
    }
}

void OstraKSVFancyScanCameraView::setDefaultCornersVisible(bool visible) {
    showsDefaultCorners_ = visible;
    update();
}

void OstraKSVFancyScanCameraView::highlightForSuccess(bool isLit) {
    cardLocationView_->setIsLight(isLit);
    tipLabel_->setIsLight(isLit);
}

void OstraKSVFancyScanCameraView::updateMessage(LYDocMessage code) {
    OstraFancyMessageTool::showMessage(*tipLabel_, code, currentDocType_);
}

void OstraKSVFancyScanCameraView::showImage(const QImage& image) {
    if (!image.isNull()) {
        stillPicture_ = image;
        update();
    }
}

void OstraKSVFancyScanCameraView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintStillPicture(painter, rect(), stillPicture_);
    if (showsDefaultCorners_) {
        const QRectF card = OstraKSVViewUtility::centeredCardRect();
        const QRectF breathing = centeredRect(card.size() * breath_.value(), card.center());
        paintLine(painter, OstraKSVFancyPathManager::createPathByRect(breathing), Qt::white,
                  OstraCardLocationView::kLineWidth);
    }
}

} // namespace kestova
