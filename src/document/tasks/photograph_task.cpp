/*
 * Takes one page's picture by hand. The camera delegate puts frames into a guarded slot that holds
 * just the newest; the view's shutter runs capture(), which builds the upload blob from that
 * frame, and the user then confirms, which ends the task, or retakes, which returns to the live
 * picture. Beside this, a repeating timer samples the same slot for monitor pictures. Leaving and
 * losing the camera both go through an alert.
 */
#include "document/tasks/photograph_task.h"

#include "core/capture/image_utils.h"
#include "core/theme/mosaic_config.h"
#include "document/camera_picture.h"
#include "document/config/upload_settings.h"
#include "document/pipe_keys.h"
#include "document/views/alerts.h"
#include "platform/runtime/threads/main_thread.h"

#include <algorithm>
#include <utility>

namespace kestova {
namespace {

constexpr QLatin1StringView kCapturePage{"CAPTURE"};
constexpr QLatin1StringView kConfirmPage{"USER_CONFIRM"};
constexpr QLatin1StringView kQuitReason{"active_exit"};

/// Sampling any faster would only repeat frames.
constexpr Timer::Duration kMinMonitorInterval = 1000ms / kCameraFramesPerSecond;

} // namespace

void OstraKDocPhotographTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    OstraKDocBaseTask::invokeWithPipeInfo(pipeInfo);
    // What an earlier run left is cleared before the camera starts, so that neither an old frame
    // nor an old blob can pass for this page.
    presentImg_.set({});
    isReviewing_ = false;
    isCameraLost_ = false;
    hasToldOfLoss_ = false;
    storeBlob(std::nullopt, std::nullopt);
    showState(CaptureState::Capturing);

    if (const auto camera = cameraService()) {
        // The delegate is set before the start, so that the first frames and a failure to start
        // both reach this task.
        camera->setDelegate(asDelegate<KestovaCameraServiceDelegate>());
        camera->startCamera();
    }
    startMonitorTimer();

    if (OstraKSVDocView* view = captureView()) {
        const auto captureInto = whileRunning([this](QImage& image) { image = capture(); });
        // The view expects a picture back, so the wrapped call hands its result out through a
        // reference; if that call does not run, the view gets a null image.
        const auto captureBlock = [captureInto] {
            QImage image;
            captureInto(image);
            return image;
        };
        view->setCapture(captureBlock, whileRunning([this](bool isConfirmed) {
                             isConfirmed ? confirm() : retake();
                         }));
        view->setQuitBlock(whileRunning([this] { handleQuit(); }));
    }
}

void OstraKDocPhotographTask::processEvent(const NVXEvent& event,
                                           const CompletionCallback& completion) {
    if (event.eventType == NVXEventType::Quit) {
        imgMonitorTimer_.stop();
        closeFlow(false, answering(completion));
    }
}

void OstraKDocPhotographTask::reset() {
    OstraKDocBaseTask::reset();
    imgMonitorTimer_.stop();
}

void OstraKDocPhotographTask::cameraControllerCaptureOutput(const CameraFrame& frame) {
    // A frame that cannot be converted leaves the previous one in place. The image and its picture
    // rectangle are stored together, since the later crop needs the pair to match.
    if (QImage image = bioAuth_imageWithCMSampleBuffer(frame); !image.isNull()) {
        presentImg_.set({.image = std::move(image), .picture = frame.picture});
    }
}

void OstraKDocPhotographTask::cameraControllerDidLoseCamera() {
    // The guarded slot can be cleared right here, whereas the flags and the alert belong to the
    // main thread and wait for the posted block.
    presentImg_.set({});
    postToMain(whileRunning([this] {
        imgMonitorTimer_.stop();
        // The picture under review needs no camera: the user may still submit it.
        if (isReviewing_) {
            isCameraLost_ = true;
        } else {
            tellOfLoss();
        }
    }));
}

// The start below the present screen and this task's own start may each report the same missing
// camera: the user hears of it once.
void OstraKDocPhotographTask::tellOfLoss() {
    if (!std::exchange(hasToldOfLoss_, true)) {
        popCameraLost();
    }
}

QImage OstraKDocPhotographTask::capture() {
    // One copy serves the whole method, so the image and its rectangle stay a pair even if a newer
    // frame arrives meanwhile.
    const CameraFrame present = presentImg_.get();
    const QImage& image = present.image;
    const OstraKSVDocView* view = captureView();
    if (image.isNull() || !view) {
        return {};
    }
    recordClick(kCapturePage, u"take_photo"_s, MissingPage::First);
    record(u"ktech_enter"_s, {{u"module"_s, u"lynra"_s}});
    if (monitorManager_ && monitorManager_->hasMonitor()) {
        pipe().set(kDocMonitorServiceKey, monitorManager_->monitorDocService());
    }
    LynraDocService::generateDocBlobWithFrame(
        image,
        docUploadConfig(protocolModel(), toFramePixels(view->viewFinderRect()), present.picture),
        coll().pageNo.value_or(0), coll().docType.value_or(QString()),
        [this](const auto& blob, const auto& key, bool) { storeBlob(blob, key); });
    isReviewing_ = true;
    showState(CaptureState::Confirming);
    return image;
}

void OstraKDocPhotographTask::confirm() {
    showState(CaptureState::Processing);
    recordClick(kConfirmPage, u"photo_confirm"_s, MissingPage::First);
    // The camera and, through reset(), the sampling timer stop before the exit, so that neither
    // runs on into the next task.
    stopCamera();
    reset();
    exitWithSuccess();
}

void OstraKDocPhotographTask::retake() {
    isReviewing_ = false;
    showState(CaptureState::Capturing);
    recordClick(kConfirmPage, u"photo_cancel"_s, MissingPage::First);
    if (std::exchange(isCameraLost_, false)) {
        tellOfLoss();
    }
}

void OstraKDocPhotographTask::handleQuit() {
    recordClick(kCapturePage, u"go_back"_s, MissingPage::First);
    recordAlert(kQuitReason, MissingPage::First);
    stopCamera();
    // Buttons are numbered like AlertSide, 0 for leaving and 1 for staying, so the index converts
    // directly. An overtaken answer is only recorded here.
    const auto recordOvertaken = [this](std::size_t button) {
        recordChoice(kQuitReason, static_cast<AlertSide>(button), MissingPage::First);
    };
    addAlertView(OstraKDocAlertController::createAlertWithType(DocAlertType::UserCancel,
                                                               whileRunning([this] { quit(); }),
                                                               whileRunning([this] { stay(); })),
                 recordOvertaken);
}

void OstraKDocPhotographTask::quit() {
    if (monitorManager_) {
        uploadMonitor(*monitorManager_->monitorDocService());
    }
    recordChoice(kQuitReason, AlertSide::Left, MissingPage::First);
    // The exit waits until the flow's screen has been taken away, and is dropped if the host quits
    // meanwhile.
    dismissFlow([this] {
        KSVMosaicConfig::clearAllData();
        handleExitActionWithScene(kDocPhotographQuit);
    });
}

void OstraKDocPhotographTask::stay() {
    // A camera started anew tells of its own loss.
    isCameraLost_ = false;
    // handleQuit() stopped the camera before asking, so staying has to start it again.
    startCamera();
    recordChoice(kQuitReason, AlertSide::Right, MissingPage::First);
}

void OstraKDocPhotographTask::startMonitorTimer() {
    if (!ioscfg().uploadsMonitorPictures()) {
        return;
    }
    if (!monitorManager_) {
        monitorManager_.emplace(protocolModel());
    }
    // The setting is in milliseconds: 500 gives 0.5 s. A missing one gives 0, which the lower
    // bound raises to kMinMonitorInterval.
    const double seconds = static_cast<double>(ioscfg().monitorCaptureInterval.value_or(0)) / 1000;
    imgMonitorTimer_.startRepeating(std::max(delayOfSeconds(seconds), kMinMonitorInterval),
                                    whileRunning([this] { onImgTimer(); }));
}

void OstraKDocPhotographTask::onImgTimer() {
    const qint64 limit = ioscfg().monitorMaxFrameCount.value_or(0);
    // With a limit of 3, ticks that find 0, 1 or 2 pictures save another, and the one that finds 3
    // stops the timer. A missing limit is 0, so the first tick stops it. The manager exists by
    // now, because startMonitorTimer() creates it before starting the timer.
    if (monitorManager_->monitorDocService()->monitorCount() < limit) {
        const CameraFrame present = presentImg_.get();
        monitorManager_->saveMonitorImage(present.image, present.picture, limit);
    } else {
        imgMonitorTimer_.stop();
    }
}

} // namespace kestova
