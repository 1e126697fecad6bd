/*
 * Turns engine states into feedback on the fancy scan view. The card's outline follows every state
 * at once, while the tip is read from a stored code by a repeating timer, except that Passed, and
 * the state that ends it, writes the tip immediately. The last "docimage" picture is held until
 * the scan completes and is then shown. Without a fancy view on the screen, the drawing steps are
 * skipped.
 */
#include "document/tasks/fancy_detect_task.h"

#include "document/config/engine_parameters.h"

namespace kestova {
namespace {

/// A tip stays long enough to be read, however fast the engine changes its mind.
constexpr Timer::Duration kTipInterval = 1s;

} // namespace

void OstraKDocFancyDetectTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    showImage_ = {};
    lastMsgCode_ = LYDocMessage::NoDocument;
    prepareTimer();
    OstraKDocScanDetectTask::invokeWithPipeInfo(pipeInfo);
}

void OstraKDocFancyDetectTask::prepareTimer() {
    tipsTimer_.startRepeating(kTipInterval, whileRunning([this] { realUpdateMessageCode(); }));
}

void OstraKDocFancyDetectTask::reset() {
    OstraKDocScanDetectTask::reset();
    tipsTimer_.stop();
}

void OstraKDocFancyDetectTask::stateUpdate(const LynraDocState& state) {
    // The exchange stores the new code and yields the old one: for NoDocument, Passed, NoDocument
    // the highlight goes on at the second state and off at the third.
    const bool wasGood = std::exchange(lastMsgCode_, state.messageCode) == LYDocMessage::Passed;
    const bool isGood = state.messageCode == LYDocMessage::Passed;
    auto* view = fancyCaptureView();
    if (!view) {
        return;
    }
    view->updateLocation(state.hasDoc ? state.points : std::nullopt);
    if (isGood || wasGood) {
        view->highlightForSuccess(isGood);
        realUpdateMessageCode();
    }
}

QVariantMap OstraKDocFancyDetectTask::dealAlgorithmConfig(const KSVScanAlgorithm& algorithm) {
    return trackingParameters(algorithm, frameCorners());
}

void OstraKDocFancyDetectTask::dealTaskEndEvent(const QImage& image,
                                                const KSVScanAlgorithm& algorithm) {
    if (auto* view = fancyCaptureView()) {
        view->highlightForSuccess(true);
    }
    OstraKDocScanDetectTask::dealTaskEndEvent(image, algorithm);
    // Other sub-tasks leave the held picture alone, and a later "docimage" one replaces it.
    if (isDocImage(algorithm)) {
        showImage_ = image;
    }
}

void OstraKDocFancyDetectTask::hanldleScanTaskComplete() {
    if (auto* view = fancyCaptureView()) {
        view->showImage(showImage_);
    }
    OstraKDocScanDetectTask::hanldleScanTaskComplete();
}

OstraKSVFancyScanViewProtocol* OstraKDocFancyDetectTask::fancyCaptureView() const {
    return captureView<OstraKSVFancyScanViewProtocol>();
}

void OstraKDocFancyDetectTask::realUpdateMessageCode() const {
    if (auto* view = fancyCaptureView()) {
        view->updateMessage(lastMsgCode_);
    }
}

} // namespace kestova
