/*
 * Runs one shared sequence for showing a capture view: take the view that is already up and adapt
 * it, or build one inside the controller's view, then show it, line the camera picture up with it
 * and publish it in the pipe. The subclasses decide only which view class is made and how the
 * page's configuration reaches it. Because their updates cast without a check, the task that
 * updates a view has to be of the kind that created it.
 */
#include "document/tasks/present_view_tasks.h"

#include "core/theme/mosaic_config.h"
#include "document/camera_picture.h"
#include "document/pipe_keys.h"
#include "document/views/screens/fancy_frame_scan_view.h"
#include "document/views/screens/fancy_scan_view.h"
#include "document/views/screens/scan_with_confirm_view.h"
#include "document/views/ui_factory.h"
#include "document/views/view_controller.h"

namespace kestova {

void OstraKDocBasePresentCaptureViewTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    OstraKDocBaseTask::invokeWithPipeInfo(pipeInfo);

    OstraKSVDocView* view = captureView();
    if (view) {
        updateDocView(*view, coll());
    } else if (const auto controller = pipeObject<OstraKDocViewController>(kDocViewControllerKey)) {
        // Without a controller there is no parent to build in, so the view stays null and ends in
        // the same failure as a layout that yields no view.
        view = createDocView(coll(), controller->view());
    }
    if (!view) {
        exitWithFailure(kDocNoScreen, std::nullopt);
        return;
    }
    view->show();
    placePictureUnder(*view);
    KSVMosaicConfig::current()->setCurrentPageNo(coll().pageNo);
    // The QPointer does not own the view: the parent deletes it, and the pipe's entry then reads
    // as null instead of dangling.
    pipe().set(kDocViewKey, QPointer<QWidget>(view));
    exitWithSuccess();
}

void OstraKDocBasePresentCaptureViewTask::placePictureUnder(const OstraKSVDocView& view) const {
    const QRectF frame = toFramePixels(view.documentMarksRect());
    // The band's middle is passed as a fraction of the frame's height, so marks centred three
    // quarters of the way down give 0.75. Empty marks leave the camera's setting as it was.
    if (const auto camera = cameraService(); camera && !frame.isEmpty()) {
        camera->setWideBandMiddle(frame.center().y() / kDocFrameSize.height());
    }
}

OstraKSVDocView* OstraKDocPresentCaptureViewTask::createDocView(const KSVCfgColl& coll,
                                                                QWidget* parent) {
    return OstraKSVUIFactory::mosaicviewWithType(
        coll.pageKey(), {{kKSVShowBrandKey, ioscfg().showsBrand()}}, parent);
}

// The view itself is left alone: its new texts follow from the document type in the shared
// configuration.
void OstraKDocPresentCaptureViewTask::updateDocView(OstraKSVDocView&, const KSVCfgColl& withColl) {
    KSVMosaicConfig::current()->setCurrentDocType(withColl.pageKey());
}

OstraKSVDocView* KDocPresentSampleScanViewTask::createDocView(const KSVCfgColl& coll,
                                                              QWidget* parent) {
    return new KSVScanWithConfirmCameraView(coll, ioscfg().showsBrand(), parent);
}

void KDocPresentSampleScanViewTask::updateDocView(OstraKSVDocView& view,
                                                  const KSVCfgColl& withColl) {
    static_cast<KSVScanWithConfirmCameraView&>(view).updateColl(withColl);
}

OstraKSVDocView* OstraKDocPresentFancyScanViewTask::createDocView(const KSVCfgColl& coll,
                                                                  QWidget* parent) {
    auto* view = new OstraKSVFancyScanCameraView(parent);
    view->poweredByKestova()->setVisible(ioscfg().showsBrand());
    // The constructor takes no page, so the first page goes in by the same path as later ones. The
    // brand is set only here, at creation.
    updateDocView(*view, coll);
    return view;
}

void OstraKDocPresentFancyScanViewTask::updateDocView(OstraKSVDocView& view,
                                                      const KSVCfgColl& withColl) {
    static_cast<OstraKSVFancyScanCameraView&>(view).setCurrentDocType(withColl.pageKey());
}

OstraKSVDocView* OstraKDocPresentFancyFrameScanViewTask::createDocView(const KSVCfgColl& coll,
                                                                       QWidget* parent) {
    auto* view = new OstraKSVFancyFrameScanCameraView(parent);
    updateDocView(*view, coll);
    return view;
}

void OstraKDocPresentFancyFrameScanViewTask::updateDocView(OstraKSVDocView& view,
                                                           const KSVCfgColl& withColl) {
    // Unlike the other views, this one is given the brand setting again with each page.
    static_cast<OstraKSVFancyFrameScanCameraView&>(view).setColl(withColl, ioscfg().showsBrand());
}

} // namespace kestova
