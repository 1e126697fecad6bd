/*
 * Plays the user of a document capture flow: it shows pictures to the test camera, presses the
 * on-screen buttons and checks what remains at the end. The start methods record the capture mode,
 * and capturePage() chooses its button presses by it, so one of them has to run first. A page
 * counts as captured when a further upload that awaits a verdict has reached the gateway, whatever
 * the screen shows.
 */
#include "support/document_session.h"

#include "core/capture/toast_view.h"
#include "document/views/parts/buttons.h"
#include "platform/storage/bundle.h"

#include <gtest/gtest.h>

namespace kestova::test {
namespace {

using gateway::CaptureMode;

/// By the time that this many further frames were sent, the flow has the first of them.
constexpr int kFramesInFlight = 4;

} // namespace

QImage sampleCard(int pageNo) {
    const QString side = pageNo == 1 ? u"front"_s : u"back"_s;
    return QImage(MainBundle::resourcePath(u"samples/card_%1.jpg"_s.arg(side)));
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
    // Counted before the picture is shown, since a scan may upload without any press. A later
    // count could already include the new page, and the wait would then be for one more.
    const std::size_t earlier = pages().size();
    camera.show(picture);
    if (mode_ == CaptureMode::Photograph && !photograph(picture)) {
        return false;
    }
    // Photograph needs the capture button and then submit, ScanWithConfirm needs submit alone, and
    // other modes need no press.
    const bool isConfirmed =
        mode_ == CaptureMode::Photograph || mode_ == CaptureMode::ScanWithConfirm;
    if (isConfirmed && !screen.press(kDocSubmitButtonName)) {
        return false;
    }
    return waitUntil([&] { return pages().size() > earlier; });
}

bool DocumentSession::photograph(const QImage& picture) {
    camera.show(picture);
    if (!waitUntil([&] { return screen.button(kDocCaptureButtonName) != nullptr; })) {
        return false;
    }
    // Frames sent earlier may still show the previous picture. If 10 were sent by now, the press
    // waits until 14 were.
    const int sent = camera.state().framesSent;
    return waitUntil([&] { return camera.state().framesSent >= sent + kFramesInFlight; }) &&
           screen.press(kDocCaptureButtonName);
}

bool DocumentSession::pressBack() {
    clock.skip(1s);
    return waitUntil([&] { return screen.isPresenting(); }) && screen.press(u"back"_s);
}

std::vector<gateway::Upload> DocumentSession::pages() const {
    std::vector<gateway::Upload> uploads = gateway.identity.uploads();
    // Works on a local copy, so the gateway's own record keeps the other uploads.
    std::erase_if(uploads, [](const gateway::Upload& upload) { return !upload.awaitsVerdict; });
    return uploads;
}

void DocumentSession::expectEnd(QIDResponseCode code, const QString& subCode) {
    const auto response = waitForResponse();
    // A failed ASSERT returns from this method, so the response is read below only when there is
    // one.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->code, code);
    EXPECT_EQ(response->retCodeSub.value_or(QString()), subCode);
    // Queued work runs first, so that a second response still waiting there is counted.
    drainMainQueue();
    EXPECT_EQ(responseCount(), 1U);
    expectNothingLeft();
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
