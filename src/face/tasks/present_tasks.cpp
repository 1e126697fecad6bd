#include "face/tasks/present_tasks.h"

#include "face/monitor_records.h"
#include "face/pipe_keys.h"
#include "face/tasks/multiaction/challenge_actions.h"
#include "face/views/circular_view.h"
#include "face/views/controllers.h"
#include "platform/devices/display.h"
#include "platform/ui/screen/application_state.h"

#include <algorithm>

namespace kestova {

void NVXLynraPresentTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    NVXLynraBaseTask::invokeWithPipeInfo(pipeInfo);
    addMonitorBy(face_record::kEnterDetectionStart, QVariantMap());
    const Clock::TimePoint start = Clock::now();

    const auto controller = std::make_shared<NVXLynraViewController>();
    const auto navigation = NavigationController::withRoot<KFaceNavigationController>(controller);
    setCurrentViewController(navigation);
    marlowPresentIfNeeded();

    const auto camera = openCamera();
    presentViewWithController(*controller, *camera);
    pipeInfo->set(kCameraServiceClassName, camera);
    addMonitorBy(face_record::kEnterDetectionEnd,
                 QVariantMap{{u"brightness"_s, static_cast<float>(screenBrightness())},
                             {face_record::kTimeCostKey, timeCostSince(start)}});

    if (!presentAnimated(false, whileRunning([this] { didPresent(); }))) {
        exitWithoutHost();
    }
}

// A camera that could not be set up is the detect task's to report: it has a screen to do that on.
std::shared_ptr<KestovaCameraService> NVXLynraPresentTask::openCamera() const {
    auto camera = KestovaCameraService::initWithConfig(
        portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front));
    writeFaceRecord(KestovaLogMonitor(), face_record::kModuleEnter, {},
                    QVariantMap{{face_record::kModuleKey, u"hardware"_s}});
    if (!ruxConfig().coll.authorization) {
        camera->startCamera();
    }
    return camera;
}

void NVXLynraPresentTask::didPresent() {
    const auto navigation = currentViewController();
    if (!navigation) {
        exitWithoutHost();
        return;
    }
    if (isScreenReaderRunning()) {
        announceScreenChange(navigation->topViewController()->view());
    }
    pipeInfo()->set(face_pipe::kCurrentViewController, std::weak_ptr(navigation));
    exitWithResult(NVXResultType::Success);
}

void NVXLynraQuincePresentTask::presentViewWithController(ViewController& controller,
                                                          KestovaCameraService& andCameraService) {
    andCameraService.previewLayer()->setVideoGravity(Gravity::AspectFill);
    auto* view = new HXECircularView(controller.view());
    view->addCameraPreviewLayer(andCameraService.previewLayer());
    view->showBrandTip(faceTips().brandTip);
    pipeInfo()->set(face_pipe::kCircularView, QPointer<QWidget>(view));
}

bool NVXLynraQuincePresentTask::presentAnimated(bool /*animated*/, Work completion) {
    const auto host = parentViewController();
    return host && host->present(currentViewController(), true, std::move(completion));
}

void NVXLynraFullMultiActionPresentTask::presentViewWithController(
    ViewController& controller, KestovaCameraService& andCameraService) {
    NVXLynraQuincePresentTask::presentViewWithController(controller, andCameraService);
    circularView()->scale(hasScaleAction() ? FaceScaleLevel::Resting : FaceScaleLevel::Unscaled);
}

bool NVXLynraFullMultiActionPresentTask::hasScaleAction() const {
    return std::ranges::any_of(ruxConfig().livenessActions(), [](const FaceActionEntry& action) {
        return action.name == ScaleAction::kName;
    });
}

} // namespace kestova
