#include "face/tasks/quince_detect_task.h"

#include "face/pipe_keys.h"
#include "face/tasks/scenes.h"
#include "face/utils.h"
#include "face/views/upload_toast_view.h"

namespace kestova {

void NVXLynraQuinceDetectTask::loadDetectViewWithPipeInfo(const PipeInfo&) {
    if (prepareCircularView()) {
        startCapture();
    } else {
        popCircularViewFail();
    }
}

void NVXLynraQuinceDetectTask::popCircularViewFail() {
    popSystemError(face_scene::kNoScanView);
    addAlertAppearMonitor(u"load HXECircularView Fail"_s);
}

bool NVXLynraQuinceDetectTask::prepareCircularView() {
    HXECircularView* view = circularView();
    if (!view) {
        return false;
    }
    view->show();
    view->setHXECirViewDelegate(asDelegate<HXECircularViewProtocol>());
    view->setMaskImage({});
    view->showViewList();
    setCurrentView(view);
    return true;
}

void NVXLynraQuinceDetectTask::reset() {
    NVXLynraDetectTask::reset();
    // The overlay keeps the mouse from the back button, but not the keyboard.
    if (HXECircularView* view = circularView()) {
        view->setHXECirViewDelegate({});
    }
}

std::optional<QByteArray> NVXLynraQuinceDetectTask::generateBlob(const Frames& frames,
                                                                 const QVariantMap& withExtInfo) {
    return faceBlobManager().generateBlob(bestOf(frames), withExtInfo, kNormalUpload,
                                          blobExtInfo());
}

void NVXLynraQuinceDetectTask::captureComplete() {
    showProgress(1);
    addDarkScreen();
}

void NVXLynraQuinceDetectTask::addDarkScreen() {
    HXECircularView* view = circularView();
    const auto controller = currentViewController();
    if (!view || !controller || dynamic_cast<NVXKestovaUploadToastView*>(currentView())) {
        return;
    }
    view->hideViewList();
    // On the navigation controller's view it covers the back button too.
    auto* overlay = new NVXKestovaUploadToastView(controller->view());
    overlay->andSubViewWithFrame(
        view->geometry(), NVXLynraUtils::localizedStringForKey(u"kface_processing"_s),
        pipeInfo()->contains(face_pipe::kNeedDarkScreen), view->compactLayerFrame().y());
    overlay->show();
    setCurrentView(overlay);
}

void NVXLynraQuinceDetectTask::showTip(const QString& text) {
    if (HXECircularView* view = circularView()) {
        view->showBottomTip(text);
    }
}

void NVXLynraQuinceDetectTask::showProgress(double progress) {
    if (HXECircularView* view = circularView()) {
        view->showPercent(progress);
    }
}

} // namespace kestova
