/*
 * Plays the user of a document capture: starts a protocol, shows pictures to the fake camera,
 * presses what the capture mode calls for, and checks how the flow ended. The start methods keep
 * the mode, which later decides how a page is submitted, so one of them must run before a page is
 * captured. A page counts as captured once the gateway has one more upload that awaits a verdict.
 */
#include "support/sessions/document_session.h"

#include "core/capture/toast_view.h"
#include "document/views/widgets/buttons.h"
#include "kestova/identity_keys.h"
#include "platform/storage/bundle.h"

#include <gtest/gtest.h>

namespace kestova::test {

using gateway::CaptureMode;

QImage sampleCard(int pageNo) {
    return QImage(sampleCardPath(pageNo));
}

QString sampleCardPath(int pageNo) {
    // Any number but 1 means the back: page 2 gives samples/card_back.jpg.
    const QString side = pageNo == 1 ? u"front"_s : u"back"_s;
    return MainBundle::resourcePath(u"samples/card_%1.jpg"_s.arg(side));
}

QImage sampleCardOnWebcam(int pageNo, double share) {
    return cardHeldUp(sampleCard(pageNo), kWebcamPicture, share);
}

DocumentSession::DocumentSession() {
    showNothing();
}

void DocumentSession::showNothing() {
    camera.show([](int, QSize) { return QImage(); });
}

void DocumentSession::startCard(CaptureMode mode, const std::string& changes) {
    mode_ = mode;
    start(gateway::documentProtocol(gateway::Document::IdentityCard, mode, changes));
}

void DocumentSession::startPassport(CaptureMode mode, const std::string& changes) {
    mode_ = mode;
    start(gateway::documentProtocol(gateway::Document::Passport, mode, changes));
}

bool DocumentSession::capturePage(const QImage& picture) {
    // Counted before the picture is shown, because in a mode without a button the upload may
    // follow at once.
    const std::size_t earlier = pages().size();
    camera.show(picture);
    const bool isUploaded = submitPage() && waitUntil([&] { return pages().size() > earlier; });
    // Done after a failure too, so that the next step does not start with this page still in view.
    showNothing();
    return isUploaded;
}

bool DocumentSession::submitPage() {
    if (mode_ == CaptureMode::Photograph) {
        return photograph() && screen.press(kDocSubmitButtonName);
    }
    // Reached in the scanning modes: only ScanWithConfirm needs a press, and the others submit by
    // themselves.
    return mode_ != CaptureMode::ScanWithConfirm || screen.press(kDocSubmitButtonName);
}

bool DocumentSession::photograph() {
    return waitUntil([&] {
        // Runs at each poll, so the shutter is pressed again if a press gave no picture. The
        // submit button coming within reach is the sign that one was taken.
        if (QAbstractButton* shutter = screen.button(kDocCaptureButtonName)) {
            shutter->click();
        }
        return screen.button(kDocSubmitButtonName) != nullptr;
    });
}

bool DocumentSession::loseCamera() {
    // Compared with a count from before the loss, so an earlier loss in the same test does not
    // pass for this one.
    const int told = camera.state().lossesTold;
    camera.vanish();
    // The camera stops only after the flow has been told.
    const bool isTold =
        waitUntil([&] { return camera.state().lossesTold > told && !camera.isRunning(); });
    drainMainQueue();
    return isTold;
}

bool DocumentSession::pressBack() {
    const auto findBack = [&] {
        return screen.isPresenting() ? screen.button(u"back"_s) : nullptr;
    };
    // Each turn goes one step back, until an alert is up. `findBack` gives null once nothing is
    // presented, so a flow that closes without asking ends in false.
    while (!screen.alert()) {
        if (!waitUntil(findBack)) {
            return false;
        }
        findBack()->click();
        clock.skip(1s); // Unlocks the button.
    }
    return true;
}

std::vector<gateway::Upload> DocumentSession::pages() const {
    std::vector<gateway::Upload> uploads = gateway.identity.uploads();
    std::erase_if(uploads, [](const gateway::Upload& upload) { return !upload.awaitsVerdict; });
    return uploads;
}

void DocumentSession::expectEnd(NVXResultType result, const QString& subCode) {
    const auto response = waitForResponse();
    // Returns from this method when no answer came, since the lines below read from it.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->extInfo.value().value(kQIDActionKey), qToUnderlying(result));
    EXPECT_EQ(response->code == QIDResponseCode::Success, result == NVXResultType::Success);
    EXPECT_EQ(response->retCodeSub.value_or(QString()), subCode);
    // Lets a second answer that is still queued arrive, so that the count below would show it.
    drainMainQueue();
    EXPECT_EQ(responseCount(), 1U);
    expectNothingLeft();
}

void DocumentSession::expectCameraLostEnd() {
    // A missing alert becomes one with an empty title, which fails the comparison instead of
    // throwing.
    EXPECT_EQ(screen.waitForAlert().value_or(ShownAlert()).title, u"Something went wrong"_s);
    ASSERT_TRUE(screen.press(u"Got it"_s));
    expectEnd(NVXResultType::CameraPermission, u"K2001"_s);
}

void DocumentSession::expectNothingLeft() const {
    EXPECT_FALSE(screen.isPresenting());
    EXPECT_FALSE(screen.alert());
    EXPECT_FALSE(KSVToastView::isShowing());
    EXPECT_FALSE(camera.isRunning());
    EXPECT_FALSE(camera.isTorchOn());
    EXPECT_FALSE(isIdleTimerDisabled());
}

} // namespace kestova::test
