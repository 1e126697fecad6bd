#include "document/views/screens/mosaic_base_view.h"

#include "document/camera_picture.h"
#include "document/views/view_class.h"
#include "document/views/view_utility.h"
#include "platform/ui/drawing.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kBottomViewKey{"bottomView"};
constexpr QLatin1StringView kPositionKey{"position"};

} // namespace

void OstraKSVMosaicBaseView::setConfig(const QVariantMap& config) {
    cameraView_ = addPart(OstraKSVViewUtility::partType(config, kLayoutCameraViewKey));
    if (cameraView_) {
        setViewFinderRect(toViewFinder(cameraView_->getFrameRect()));
    }
    bottomView_ = addPart(OstraKSVViewUtility::partType(config, kBottomViewKey));
    if (auto* bar = dynamic_cast<QWidget*>(bottomView_)) {
        const QVariant position = config.value(kBottomViewKey).toMap().value(kPositionKey);
        QRect frame = rectFromArray(position.toList(), size()).toRect();
        // The bar stands on the screen's edge, wherever the layout puts its centre.
        frame.moveTop(height() - frame.height());
        bar->setGeometry(frame);
    }
}

IKSVBaseView* OstraKSVMosaicBaseView::addPart(const QString& type) {
    auto* part =
        DocViewClass::create<IKSVBaseView>(OstraKSVViewUtility::classNameFromKey(type), this);
    if (part) {
        part->setButtonClickDelegate(this);
        part->setConfig(OstraKSVViewUtility::innerConfig(type));
    }
    return part;
}

QRectF OstraKSVMosaicBaseView::rectFromArray(const QVariantList& position, QSizeF superViewSize) {
    if (position.size() != 3 && position.size() != 4) {
        return {};
    }
    const auto at = [&](qsizetype index) { return doubleValue(position[index]); };
    const double width = superViewSize.width() * at(2);
    const double height = position.size() == 4 ? superViewSize.height() * at(3) : width;
    return centeredRect({width, height},
                        {superViewSize.width() * at(0), superViewSize.height() * at(1)});
}

void OstraKSVMosaicBaseView::setRuntimeConfig(const QVariantMap& config) {
    poweredByKestova()->setVisible(boolValue(config.value(kKSVShowBrandKey)));
}

void OstraKSVMosaicBaseView::stateDidUpdate(CaptureState state) {
    for (IKSVBaseView* part : {cameraView_, bottomView_}) {
        if (part) {
            part->stateDidUpdate(state);
        }
    }
}

void OstraKSVMosaicBaseView::imageCaptured(const QImage& image) {
    if (cameraView_) {
        cameraView_->imageCaptured(image);
    }
}

void OstraKSVMosaicBaseView::setCapture(CaptureBlock capture, CompletionBlock completionBlock) {
    captureBlock_ = std::move(capture);
    completionBlock_ = std::move(completionBlock);
}

void OstraKSVMosaicBaseView::setCaptureImage(const QImage& image, CompletionBlock completionBlock) {
    imageCaptured(image);
    completionBlock_ = std::move(completionBlock);
}

void OstraKSVMosaicBaseView::captureButtonClicked() {
    if (const CaptureBlock capture = captureBlock_) {
        imageCaptured(capture());
    }
}

void OstraKSVMosaicBaseView::complete(bool isConfirmed) const {
    if (const CompletionBlock completion = completionBlock_) {
        completion(isConfirmed);
    }
}

} // namespace kestova
