#include "document/tasks/present_task.h"

#include "document/pipe_keys.h"
#include "document/views/view_controller.h"

namespace kestova {

void OstraKDocPresentTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    OstraKDocBaseTask::invokeWithPipeInfo(pipeInfo);

    const auto controller = std::make_shared<OstraKDocViewController>();
    controller->setParentVCBarTintColor(pipe().get<QColor>(kDocHostBarColorKey));
    const std::shared_ptr<ViewController> navigation =
        NavigationController::withRoot<KDocNavigationController>(controller);
    pipe().set(kDocViewControllerKey, controller);
    pipe().set(kDocCurrentControllerKey, navigation);
    startPreviewIn(*controller);

    // A capture that nobody can see or leave must not go on.
    const auto host = parentViewController();
    if (host && host->present(navigation, false)) {
        exitWithSuccess();
    } else {
        exitWithFailure(kDocNoScreen, std::nullopt);
    }
}

void OstraKDocPresentTask::startPreviewIn(ViewController& controller) {
    record(u"ktech_enter"_s, {{u"module"_s, u"hardware"_s}});
    // A webcam's wide picture is kept nearly whole, so that a card held at a comfortable distance
    // fills the frame that the screen draws over it.
    const auto camera = KestovaCameraService::initWithConfig(
        portraitVideoConfig(kSessionPreset1920x1080, CameraPosition::Back, PictureFill::WideBand));
    camera->startCamera();
    camera->previewLayer()->setVideoGravity(Gravity::AspectFit);
    new CameraPreviewView(camera->previewLayer(), controller.view());
    pipe().set(kCameraServiceClassName, camera);
}

} // namespace kestova
