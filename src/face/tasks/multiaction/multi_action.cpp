/*
 * Keeps what the actions share and offers them the common steps of describing a frame and
 * recording it. The movie and the camera come through setters and are used without a null check,
 * so both must be set before an action gets frames or events. The monitor is optional: without
 * one, records are dropped.
 */
#include "face/tasks/multiaction/multi_action.h"

#include "platform/runtime/literals.h"

namespace kestova {

MultiAction::MultiAction(HXECircularView* circularView,
                         std::shared_ptr<NVXLynraFaceTipsManager> withTipsManager)
    : circularView_(circularView), faceTipsManager_(std::move(withTipsManager)) {}

void MultiAction::setVideoWriter(std::shared_ptr<KSVVideoWriter> writer) {
    videoWriter_ = std::move(writer);
}

void MultiAction::setCameraService(std::shared_ptr<KestovaCameraService> service) {
    cameraService_ = std::move(service);
}

void MultiAction::addMonitor(const QString& name,
                             const std::optional<QVariantMap>& withParams) const {
    if (monitor_) {
        monitor_(name, withParams);
    }
}

QVariantMap MultiAction::extractFrameMetadata(const CameraFrame& frame) const {
    // Without a device the bias is 0 and the gains are default ones, while the other values still
    // come from the frame itself.
    const auto& device = cameraService_->device();
    const WhiteBalanceGains gains =
        device ? device->deviceWhiteBalanceGains() : WhiteBalanceGains();
    return {
        {u"lux"_s, frame.exif.brightnessValue},
        {u"focal-length"_s, frame.exif.focalLength},
        {u"f-number"_s, frame.exif.fNumber},
        {u"iso-speed"_s, frame.exif.isoSpeed},
        {u"exposure-time"_s, frame.exif.exposureTime},
        {u"exposure"_s, device ? device->exposureTargetBias() : 0.0F},
        {u"rgains"_s, gains.redGain},
        {u"ggains"_s, gains.greenGain},
        {u"bgains"_s, gains.blueGain},
    };
}

void MultiAction::record(const QImage& image, const QVariantMap& meta,
                         const QString& sequence) const {
    // The picture goes first, as its metadata is listed only if the movie took it. A refused one
    // leaves just its name among the errors.
    if (videoWriter_->addImage(image)) {
        videoWriter_->addMeta(meta, sequence);
    } else {
        videoWriter_->addErrorSequence(sequence);
    }
}

QString multiActionClassName(const QString& actionName) {
    return actionName + "Action"_L1;
}

} // namespace kestova
