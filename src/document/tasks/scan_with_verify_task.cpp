/*
 * Adds live edge lighting, frame statistics and a confirm page to the basic scan. When a sub-task
 * ends, its picture is kept under its sub-type; then either the basic scan moves on by itself, or
 * the confirm page opens and the scan stands still until a button is pressed. Confirming continues
 * with the next sub-task, and rejecting goes back to the one that took the shown picture. The flag
 * for an awaited choice ties this together: it makes later presses void and puts off the handling
 * of a lost camera.
 */
#include "document/tasks/scan_with_verify_task.h"

#include "document/config/engine_parameters.h"
#include "document/views/screens/scan_with_confirm_view.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kConfirmPage{"SCAN_USER_CONFIRM"};

} // namespace

void KDocScanWithVerifyDetectTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    OstraKDocScanDetectTask::invokeWithPipeInfo(pipeInfo);
    if (auto* view = confirmCameraView()) {
        view->setBtnClickDelegate(asDelegate<IKSVScanConfirmDelegate>());
    }
}

void KDocScanWithVerifyDetectTask::reset() {
    OstraKDocScanDetectTask::reset();
    imgs_.clear();
    isShowingConfirmPage_ = false;
    isAwaitingChoice_ = false;
    isCameraLost_ = false;
}

void KDocScanWithVerifyDetectTask::processScanTaskWithAlgorithmConfig(
    const KSVScanAlgorithm& algorithm) {
    // The counts belong to one attempt, so a repeated sub-task starts from zero as well.
    counts_ = {};
    OstraKDocScanDetectTask::processScanTaskWithAlgorithmConfig(algorithm);
    isShowingConfirmPage_ = false;
    // Only a restart scans again after a loss, and its camera tells of its own.
    isCameraLost_ = false;
}

void KDocScanWithVerifyDetectTask::stateUpdate(const LynraDocState& state) {
    if (auto* view = confirmCameraView()) {
        view->lightTop(state.top);
        view->lightBottom(state.bottom);
        view->lightLeft(state.left);
        view->lightRight(state.right);
        view->lightFaceFrame(state.hasFace);
    }
    ++counts_.total;
    // Each true flag adds 1: if the left edge was found in 7 of 10 frames, left is 7 and total is
    // 10.
    counts_.left += state.left;
    counts_.right += state.right;
    counts_.top += state.top;
    counts_.bottom += state.bottom;
    counts_.face += state.hasFace;
}

void KDocScanWithVerifyDetectTask::dealTaskEndEvent(const QImage& image,
                                                    const KSVScanAlgorithm& algorithm) {
    if (auto* view = confirmCameraView()) {
        view->ligthAllFrame(true);
    }
    recordFrameCounts(algorithm);
    const Picture captured{image, currentTaskIndex()};
    if (algorithm.subType) {
        imgs_[*algorithm.subType] = captured;
    }
    if (!algorithm.show) {
        OstraKDocScanDetectTask::dealTaskEndEvent(image, algorithm);
        return;
    }
    // Suppose sub-task 2 shows the picture of sub-task 0 and the user rejects it: the scan resumes
    // at 0, and a picture from sub-task 1 is then ignored, since 1 > 0, until that sub-task has
    // run again. If no usable picture is named, the one just taken is shown.
    const auto named = algorithm.img ? imgs_.find(*algorithm.img) : imgs_.end();
    // After a rejection, the pictures of the sub-tasks still to be repeated are out of date.
    const bool isUsable = named != imgs_.end() && named->second.taskIndex <= currentTaskIndex();
    showConfirmPage(isUsable ? named->second : captured);
    // Only the record is made here; the next step is left to the user's choice.
    recordScanTaskEnd(algorithm);
}

void KDocScanWithVerifyDetectTask::recordFrameCounts(const KSVScanAlgorithm& algorithm) const {
    QVariantMap params{
        {u"left"_s, counts_.left},        {u"right"_s, counts_.right},
        {u"top"_s, counts_.top},          {u"bottom"_s, counts_.bottom},
        {u"face"_s, counts_.face},        {u"totalFrameCount"_s, counts_.total},
        {u"index"_s, currentTaskIndex()},
    };
    insertIfPresent(params, kSubTypeKey, algorithm.subType);
    recordForPage(u"aggAlgoResult"_s, params);
}

void KDocScanWithVerifyDetectTask::showConfirmPage(const Picture& picture) {
    rescanIndex_ = picture.taskIndex;
    isShowingConfirmPage_ = true;
    isAwaitingChoice_ = true;
    recordForPage(u"enterDocCfmPage"_s, {}, MissingPage::First);
    // Clears the stored setting too, so returning from the background does not light the torch on
    // the confirm page.
    useTorch(false);
    if (auto* view = confirmCameraView()) {
        view->showConfirmPage(picture.image);
    }
}

void KDocScanWithVerifyDetectTask::okButtonClicked() {
    if (!std::exchange(isAwaitingChoice_, false)) {
        return;
    }
    recordClick(kConfirmPage, u"scan_confirm"_s, MissingPage::First);
    // The next sub-task would need the camera. After the last one the picture can still be
    // submitted, so the loss is passed over. The awaited choice is already cleared, so the call
    // reaches the basic handling.
    if (isCameraLost_ && !isLastScanTask()) {
        handleCameraLoss();
        return;
    }
    if (isLastScanTask()) {
        // Shown at once, because completion sets this state only after the gap.
        showState(CaptureState::Processing);
    }
    after(kSubTaskGap, [this] { continueScan(); });
}

void KDocScanWithVerifyDetectTask::cancelButtonClicked() {
    if (!std::exchange(isAwaitingChoice_, false)) {
        return;
    }
    recordClick(kConfirmPage, u"scan_cancel"_s, MissingPage::First);
    // Rejecting always means scanning again, so here the loss counts even on the last sub-task.
    if (isCameraLost_) {
        handleCameraLoss();
        return;
    }
    after(kSubTaskGap, [this] { startScanTask(rescanIndex_); });
}

void KDocScanWithVerifyDetectTask::handleQuit() {
    // Either answer to the quit alert leaves the confirm page.
    isAwaitingChoice_ = false;
    // Still true during the gap after a choice, until the next sub-task begins, so quitting in
    // that gap is also recorded as leaving the page.
    if (isShowingConfirmPage_) {
        recordForPage(u"exitDocCfmPage"_s, {}, MissingPage::First);
    }
    OstraKDocScanDetectTask::handleQuit();
}

void KDocScanWithVerifyDetectTask::handleCameraLoss() {
    if (isAwaitingChoice_) {
        isCameraLost_ = true;
    } else {
        OstraKDocScanDetectTask::handleCameraLoss();
    }
}

KSVScanWithConfirmCameraView* KDocScanWithVerifyDetectTask::confirmCameraView() const {
    return captureView<KSVScanWithConfirmCameraView>();
}

} // namespace kestova
