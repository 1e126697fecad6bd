#pragma once

#include "authengine/response.h"
#include "gateway/services/document_protocols.h"
#include "support/camera/held_card.h"
#include "support/fakes/fake_camera.h"
#include "support/fakes/fake_display.h"
#include "support/fakes/skipping_clock.h"
#include "support/sessions/identity_session.h"

#include <QImage>

namespace kestova::test {

/// The sample frame of a card's front (page 1) or back (page 2).
QImage sampleCard(int pageNo);
QString sampleCardPath(int pageNo);

/// The shape of a webcam's pictures.
inline constexpr QSize kWebcamPicture{1920, 1080};

/// The sample card as a webcam sees it over the sample's desk: level, centred, and filling
/// `share` of the picture's width.
QImage sampleCardOnWebcam(int pageNo, double share);

/// Declared first, so that they outlive the session.
struct DocumentDevices {
    FakeDisplay display;
    FakeCamera camera;
    SkippingClock clock;
};

/// An identity session whose user holds a document before the camera.
class DocumentSession : public DocumentDevices, public IdentitySession {
public:
    /// The camera delivers no frames until it is shown something, nor after a captured page.
    DocumentSession();

    /// Starts the gateway's built-in protocol for an identity card; see `documentProtocol`.
    void startCard(gateway::CaptureMode mode, const std::string& changes = "{}");
    /// The same for a passport, which has one page.
    void startPassport(gateway::CaptureMode mode, const std::string& changes = "{}");

    /// Shows `picture`, submits it, and waits until the gateway has one more page.
    [[nodiscard]] bool capturePage(const QImage& picture);

    /// Presses what the mode asks the user to press.
    [[nodiscard]] bool submitPage();

    /// Presses the shutter until it has taken a picture.
    [[nodiscard]] bool photograph();

    /// Presses the back button until a task is there to ask whether to quit.
    [[nodiscard]] bool pressBack();

    /// Unplugs the running camera, which says so, and waits until the flow has heard of it.
    [[nodiscard]] bool loseCamera();

    /// The uploads that awaited a verdict.
    std::vector<gateway::Upload> pages() const;

    /// Expects one answer, and that nothing of the flow is left on the screen or switched on.
    void expectEnd(NVXResultType result, const QString& subCode = {});
    /// Expects the alert of a lost camera, closes it, and expects the end of a camera that cannot
    /// be used.
    void expectCameraLostEnd();
    void expectNothingLeft() const;

private:
    void showNothing();

    gateway::CaptureMode mode_{};
};

} // namespace kestova::test
