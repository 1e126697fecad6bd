#include "document/classes.h"

#include "core/capture/toast_view.h"
#include "document/class_names.h"
#include "document/facade.h"
#include "document/tasks/fancy_detect_task.h"
#include "document/tasks/model_file_check_task.h"
#include "document/tasks/photograph_task.h"
#include "document/tasks/pre_check_task.h"
#include "document/tasks/present_task.h"
#include "document/tasks/present_view_tasks.h"
#include "document/tasks/scan_with_verify_task.h"
#include "document/tasks/upload_task.h"
#include "document/views/screens/fancy_frame_scan_view.h"
#include "document/views/screens/fancy_scan_view.h"
#include "document/views/screens/mosaic_base_view.h"
#include "document/views/view_class.h"
#include "document/views/widgets/bottom_view.h"
#include "document/views/widgets/passport_camera_view.h"

namespace kestova::document {
namespace {

void registerTasks() {
    DocTaskClasses::add<OstraKDocPreCheckTask>(kPreCheckTask);
    DocTaskClasses::add<KSVModleFileCheckTask>(kModelFileCheckTask);
    DocTaskClasses::add<OstraKDocPresentTask>(kPresentTask);
    DocTaskClasses::add<OstraKDocPresentCaptureViewTask>(kPresentCaptureViewTask);
    DocTaskClasses::add<KDocPresentSampleScanViewTask>(kPresentSampleScanViewTask);
    DocTaskClasses::add<OstraKDocPresentFancyScanViewTask>(kPresentFancyScanViewTask);
    DocTaskClasses::add<OstraKDocPresentFancyFrameScanViewTask>(kPresentFancyFrameScanViewTask);
    DocTaskClasses::add<OstraKDocPhotographTask>(kPhotographTask);
    DocTaskClasses::add<KDocScanWithVerifyDetectTask>(kScanWithVerifyDetectTask);
    DocTaskClasses::add<OstraKDocFancyDetectTask>(kFancyDetectTask);
    DocTaskClasses::add<OstraKDocUploadTask>(kUploadTask);
}

void registerViews() {
    DocViewClass::add<OstraKSVMosaicBaseView>(kMosaicBaseView);
    DocViewClass::add<OstraKSVMosaicBottomView>(kMosaicBottomView);
    DocViewClass::add<OstraKSVCameraView>(kCameraView);
    DocViewClass::add<OstraKSVPassportCameraView>(kPassportCameraView);
    DocViewClass::add<OstraKSVNoframeCameraView>(kNoframeCameraView);
    DocViewClass::add<OstraKSVFancyScanCameraView>(kFancyScanView);
    DocViewClass::add<OstraKSVFancyFrameScanCameraView>(kFancyFrameScanView);
}

} // namespace

void registerClasses() {
    core::registerClasses();
    BioAuthFactorClass::add<OstraKDocFacade>(kDocumentFactorClassName);
    registerTasks();
    registerViews();
}

} // namespace kestova::document
