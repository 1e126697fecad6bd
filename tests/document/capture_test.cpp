#include "document/camera_picture.h"
#include "document/views/screens/doc_view.h"
#include "document/views/view_utility.h"
#include "document/views/widgets/buttons.h"
#include "document/views/widgets/image_factory.h"
#include "engine_service/service_utility.h"
#include "support/opened_blob.h"
#include "support/pictures.h"
#include "support/sessions/document_session.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <future>

namespace kestova::test {
namespace {

using gateway::CaptureMode;

/// The mean difference of the grey levels, after both were brought to one small size.
double difference(const QImage& first, const QImage& second) {
    constexpr QSize kSize{90, 90};
    const QImage a = first.scaled(kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = second.scaled(kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < kSize.height(); ++y) {
        for (int x = 0; x < kSize.width(); ++x) {
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        }
    }
    return sum / (kSize.width() * kSize.height());
}

struct ModeCase {
    CaptureMode mode;
    /// The view finder on the default screen, widened by a quarter on every side, in frame pixels.
    QRect crop;
};

void PrintTo(const ModeCase& value, std::ostream* out) {
    *out << "mode " << qToUnderlying(value.mode);
}

class EveryMode : public testing::TestWithParam<ModeCase> {
protected:
    void screenshot(const QString& name) const {
        session.screen.screenshot(
            u"document-%1-%2"_s.arg(qToUnderlying(GetParam().mode)).arg(name));
    }

    DocumentSession session;
};

INSTANTIATE_TEST_SUITE_P(
    DocumentCapture, EveryMode,
    testing::Values(ModeCase{CaptureMode::Photograph, {0, 378, 1080, 956}},
                    ModeCase{CaptureMode::ScanWithConfirm, {0, 531, 1080, 858}},
                    ModeCase{CaptureMode::Tracking, {0, 0, 1080, 1920}},
                    ModeCase{CaptureMode::FramedTracking, {0, 437, 1080, 1046}}));

TEST_P(EveryMode, UploadsTheFrontAndTheBackEachWithItsOwnCrop) {
    session.startCard(GetParam().mode);
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    ASSERT_TRUE(waitUntil([&] { return session.screen.find(kDocSuccessObjectName); }));
    screenshot(u"accepted"_s);
    ASSERT_TRUE(session.capturePage(sampleCard(2)));
    session.expectEnd(NVXResultType::Success);

    const auto pages = session.pages();
    ASSERT_EQ(pages.size(), 2U);
    for (const int pageNo : {1, 2}) {
        const gateway::Blob& blob = pages[pageNo - 1].blob.value();
        EXPECT_EQ(blob.ruxToken, gateway::Protocol().token);
        ASSERT_EQ(blob.elements.size(), 1U);
        EXPECT_EQ(blob.elements[0].docInfo.docType, gateway::kIdentityCardType);
        EXPECT_EQ(blob.elements[0].docInfo.pageNo, pageNo);

        const QImage picture = pictureIn(blob.elements[0]);
        const QRect crop = GetParam().crop;
        EXPECT_EQ(picture.width(), crop.width());
        EXPECT_NEAR(picture.height(), crop.height(), 2);
        EXPECT_LT(difference(picture, sampleCard(pageNo).copy(crop)), 2);
        EXPECT_GT(difference(picture, sampleCard(3 - pageNo).copy(crop)), 3);
    }
}

TEST_P(EveryMode, CapturesAPassport) {
    session.startPassport(GetParam().mode);
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    session.expectEnd(NVXResultType::Success);
    EXPECT_EQ(session.pages().at(0).blob->elements.at(0).docInfo.docType, gateway::kPassportType);
}

TEST_P(EveryMode, AHostsQuitLeavesNothingWheneverItComes) {
    const auto quitOnce = [&](const std::function<bool()>& hasReached) {
        session.startCard(GetParam().mode);
        ASSERT_TRUE(hasReached());
        EXPECT_TRUE(session.quit());
        session.expectNothingLeft();
        session.clock.skip(2s); // What was still pending must not bring anything back.
        session.expectNothingLeft();
        EXPECT_FALSE(session.hasResponse());
    };
    const auto hasWritten = [&](const QString& seed) {
        return [&, seed, earlier = session.records.named(seed).size()] {
            return waitUntil([&] { return session.records.named(seed).size() > earlier; });
        };
    };
    const bool isScan = GetParam().mode != CaptureMode::Photograph;

    session.camera.show(sampleCard(1));
    quitOnce(hasWritten(u"startKdoc"_s));
    quitOnce(hasWritten(u"authCheck"_s));
    quitOnce([&] { return waitUntil([&] { return session.screen.isPresenting(); }); });
    quitOnce([&] { return session.pressBack() && session.screen.waitForAlert(); });
    if (isScan) {
        quitOnce(hasWritten(u"startScanTask"_s));
        quitOnce(hasWritten(u"endScanTask"_s));
    }
    const auto gate = session.gateway.holdNext(gateway::kFastValidate);
    quitOnce([&, isUploading = hasWritten(u"uploadStart"_s)] {
        return session.submitPage() && isUploading() &&
               waitUntil([&] { return gate->isReached(); });
    });
    gate->open();
    quitOnce([&, isAccepted = hasWritten(u"uploadEnd"_s)] {
        return session.submitPage() && isAccepted();
    });
}

TEST_P(EveryMode, TheUserCanStayAndThenQuit) {
    session.camera.show(solidImage({9, 16}, Qt::gray));
    session.startCard(GetParam().mode);
    ASSERT_TRUE(session.pressBack());
    ASSERT_TRUE(session.screen.waitForAlert());
    EXPECT_FALSE(session.camera.isRunning());
    screenshot(u"quit"_s);
    ASSERT_TRUE(session.screen.press(u"Stay"_s));
    ASSERT_TRUE(session.capturePage(sampleCard(1)));

    ASSERT_TRUE(waitUntil([&] { return session.camera.isRunning(); }));
    ASSERT_TRUE(session.pressBack());
    ASSERT_TRUE(session.screen.press(u"Quit"_s));
    const bool isScan = GetParam().mode != CaptureMode::Photograph;
    session.expectEnd(NVXResultType::UserExit, isScan ? u""_s : u"K2002"_s);
    EXPECT_EQ(session.waitForResponse()->reason, u"用户主动退出"_s);
}

TEST(DocumentCapture, AHostWithoutACameraTurnsTheCardOverByChangingTheFile) {
    const QTemporaryDir folder;
    const auto wideFile = [&](int pageNo) {
        const QString path = folder.filePath(u"wide%1.jpg"_s.arg(pageNo));
        EXPECT_TRUE(sampleCardOnWebcam(pageNo, 0.57).save(path));
        return path;
    };
    // Upright frames, and a webcam's pictures with the card at arm's length.
    const std::pair<QString, QString> files[] = {{sampleCardPath(1), sampleCardPath(2)},
                                                 {wideFile(1), wideFile(2)}};
    for (const auto& [front, back] : files) {
        DocumentSession session;
        ASSERT_TRUE(setCameraFile(CameraPosition::Back, front));
        session.startCard(CaptureMode::Tracking);
        ASSERT_TRUE(session.screen.waitForText(u"Turn your card over"_s)) << front;
        ASSERT_TRUE(setCameraFile(CameraPosition::Back, back));
        session.expectEnd(NVXResultType::Success);
        EXPECT_EQ(session.pages().size(), 2U);
        clearCameraFile(CameraPosition::Back);
    }
}

TEST(DocumentCapture, AWebcamTakesTheCardHeldAtArmsLengthOrClose) {
    // The edge scan wants the card on its frame's edges, which it meets at 65% to 74%.
    const std::tuple<CaptureMode, double, double> cases[] = {
        {CaptureMode::Tracking, 0.57, 0.8},
        {CaptureMode::FramedTracking, 0.57, 0.8},
        {CaptureMode::ScanWithConfirm, 0.7, 0.7},
    };
    for (const auto& [mode, frontShare, backShare] : cases) {
        DocumentSession session;
        session.camera.change([](FakeCamera::State& state) { state.pictureSize = kWebcamPicture; });
        session.startCard(mode);
        ASSERT_TRUE(session.capturePage(sampleCardOnWebcam(1, frontShare))) << qToUnderlying(mode);
        ASSERT_TRUE(session.capturePage(sampleCardOnWebcam(2, backShare))) << qToUnderlying(mode);
        session.expectEnd(NVXResultType::Success);
    }
}

/// The rows of the screen's left edge that show the camera's red picture, from the first to the
/// last: the band of a webcam's picture, which runs across the whole width.
std::pair<double, double> redRowsOf(const QImage& screen) {
    std::vector<int> rows;
    for (int y = 0; y < screen.height(); ++y) {
        if (const QColor color = screen.pixelColor(4, y); color.red() > color.blue() + 40) {
            rows.push_back(y);
        }
    }
    return rows.empty() ? std::pair{0.0, 0.0} : std::pair{double(rows.front()), rows.back() + 1.0};
}

TEST(DocumentCapture, EachScreenLaysAWebcamsPictureUnderItsMarks) {
    for (const CaptureMode mode : {CaptureMode::Photograph, CaptureMode::ScanWithConfirm,
                                   CaptureMode::Tracking, CaptureMode::FramedTracking}) {
        for (const bool isPassport : {false, true}) {
            const auto which = [&] {
                return u"mode %1, %2"_s.arg(qToUnderlying(mode))
                    .arg(isPassport ? "passport" : "card");
            };
            DocumentSession session;
            session.camera.change(
                [](FakeCamera::State& state) { state.pictureSize = kWebcamPicture; });
            session.camera.show(solidImage(kWebcamPicture, Qt::red));
            isPassport ? session.startPassport(mode) : session.startCard(mode);
            const auto* view = [&]() -> const OstraKSVDocView* {
                const auto found = [&] { return session.screen.find<OstraKSVDocView>(); };
                return waitUntil([&] { return found() && !found()->viewFinderRect().isEmpty(); })
                           ? found()
                           : nullptr;
            }();
            ASSERT_TRUE(view) << qPrintable(which());

            // The tracking screen shows only the card's corner marks, in the middle of the screen;
            // the others ask for the document in their frames.
            const QRectF marks =
                mode == CaptureMode::Tracking
                    ? OstraKSVViewUtility::centeredCardRect()
                    : view->viewFinderRect().translated(0, displayedPictureRect().top());
            // Where the preview shows black, the marks would ask for a document where none can be.
            // A frame taller than the band has the band across its middle. The first frames may
            // come before the band has moved.
            const auto band = [&] { return redRowsOf(session.screen.picture()); };
            const auto isCentred = [&] {
                const auto [top, bottom] = band();
                return bottom > 0 && std::abs((top + bottom) / 2 - marks.center().y()) < 2;
            };
            EXPECT_TRUE(waitUntil(isCentred)) << qPrintable(which());
            session.screen.screenshot(u"document-%1-%2-webcam"_s.arg(qToUnderlying(mode))
                                          .arg(isPassport ? "passport" : "card"));
            if (const auto [top, bottom] = band(); bottom - top >= marks.height()) {
                EXPECT_LE(top, marks.top()) << qPrintable(which());
                EXPECT_GE(bottom, marks.bottom()) << qPrintable(which());
            }
            EXPECT_TRUE(session.quit());
        }
    }
}

/// How many of the picture's rows are black from edge to edge.
int blackRowsOf(const QImage& picture) {
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        int brightest = 0;
        for (int x = 0; x < picture.width(); ++x) {
            brightest = std::max(brightest, qGray(picture.pixel(x, y)));
        }
        rows += brightest < 24 ? 1 : 0;
    }
    return rows;
}

TEST(DocumentCapture, SendsNothingOfAWebcamsPictureButThePicture) {
    for (const CaptureMode mode : {CaptureMode::Photograph, CaptureMode::ScanWithConfirm,
                                   CaptureMode::Tracking, CaptureMode::FramedTracking}) {
        for (const bool isPassport : {false, true}) {
            const QString which =
                u"mode %1, %2"_s.arg(qToUnderlying(mode)).arg(isPassport ? "passport" : "card");
            DocumentSession session;
            session.camera.change(
                [](FakeCamera::State& state) { state.pictureSize = kWebcamPicture; });
            const std::string changes = R"({"uploadMonitorPic": 1, "monitorMaxFrameCount": 2})";
            isPassport ? session.startPassport(mode, changes) : session.startCard(mode, changes);
            if (mode == CaptureMode::Photograph) {
                // Its monitor pictures come at intervals while the camera runs.
                session.camera.show(solidImage(kWebcamPicture, Qt::gray));
                ASSERT_TRUE(waitUntil([&] { return session.camera.state().framesSent > 45; }));
            }
            const int pageCount = isPassport ? 1 : 2;
            for (int pageNo = 1; pageNo <= pageCount; ++pageNo) {
                ASSERT_TRUE(session.capturePage(sampleCardOnWebcam(pageNo, 0.7)))
                    << qPrintable(which);
            }
            session.expectEnd(NVXResultType::Success);

            std::vector<QImage> crops;
            for (const gateway::Upload& page : session.pages()) {
                crops.push_back(pictureIn(page.blob.value().elements.at(0)));
            }
            EXPECT_EQ(crops.size(), std::size_t(pageCount)) << qPrintable(which);
            std::vector<QImage> monitorPictures;
            for (const gateway::Upload& upload : session.waitForUploads(pageCount + 1)) {
                if (upload.blob && upload.blob->invtpType == "monitor") {
                    for (const gateway::Element& element : upload.blob->elements) {
                        monitorPictures.push_back(pictureIn(element));
                    }
                }
            }
            EXPECT_FALSE(monitorPictures.empty()) << qPrintable(which);
            for (const QImage& picture : crops) {
                EXPECT_EQ(blackRowsOf(picture), 0)
                    << qPrintable(which) << ", crop of " << picture.height() << " rows";
            }
            for (const QImage& picture : monitorPictures) {
                EXPECT_EQ(blackRowsOf(picture), 0)
                    << qPrintable(which) << ", monitor picture of " << picture.height() << " rows";
            }
        }
    }
}

TEST(Photograph, UploadsThePictureThatWasTakenLast) {
    DocumentSession session;
    const QPoint insideFrame(187, 370);
    session.camera.show(solidImage({9, 16}, Qt::red));
    session.startPassport(CaptureMode::Photograph, R"({"env": 1})");
    ASSERT_TRUE(session.photograph());
    ASSERT_EQ(session.screen.colorAt(insideFrame), QColor(Qt::red));

    session.camera.show(solidImage({9, 16}, Qt::blue));
    while (session.screen.colorAt(insideFrame) != Qt::blue) {
        ASSERT_TRUE(session.screen.press(kDocRetakeButtonName));
        ASSERT_TRUE(session.photograph());
    }
    ASSERT_TRUE(session.screen.press(kDocSubmitButtonName));
    session.expectEnd(NVXResultType::Success);

    const gateway::Blob blob = session.pages().at(0).blob.value();
    EXPECT_EQ(blob.key, gateway::KeyName::Test);
    ASSERT_EQ(blob.elements.size(), 1U);
    EXPECT_GT(pictureIn(blob.elements[0]).pixelColor(9, 9).blue(), 240);
}

TEST(Photograph, TakesNothingBeforeThePageHasAFrameOfItsOwn) {
    DocumentSession session;
    session.startCard(CaptureMode::Photograph);
    for (const int pageNo : {1, 2}) {
        ASSERT_TRUE(session.screen.press(kDocCaptureButtonName));
        EXPECT_FALSE(session.screen.button(kDocSubmitButtonName)) << "page " << pageNo;
        ASSERT_TRUE(session.capturePage(sampleCard(pageNo)));
    }
    session.expectEnd(NVXResultType::Success);
}

TEST(MonitorPictures, GoOutOnceAndSmallAndUpToTheirLimit) {
    // A photograph takes the maximum, a scan one more.
    for (const auto& [mode, expected] :
         {std::pair{CaptureMode::Photograph, 2U}, {CaptureMode::Tracking, 3U}}) {
        DocumentSession session;
        session.camera.show(solidImage({9, 16}, Qt::gray));
        session.startPassport(mode, R"({"uploadMonitorPic": 1, "monitorMaxFrameCount": 2})");
        ASSERT_TRUE(waitUntil([&] { return session.camera.state().framesSent > 45; }));
        ASSERT_TRUE(session.capturePage(sampleCard(1)));
        session.expectEnd(NVXResultType::Success);

        const auto uploads = session.waitForUploads(2);
        ASSERT_EQ(uploads.size(), 2U);
        const gateway::Blob& blob = uploads[1].blob.value();
        EXPECT_EQ(blob.invtpType, "monitor");
        EXPECT_EQ(blob.elements.size(), expected) << "mode " << qToUnderlying(mode);
        EXPECT_EQ(pictureIn(blob.elements.at(0)).width(), 160);
    }
}

TEST(MonitorPictures, AreTakenWhileARestartedScanWaitsForItsEngine) {
    DocumentSession session;
    session.startPassport(CaptureMode::Tracking,
                          R"({"uploadMonitorPic": 1, "monitorMaxFrameCount": 0})");
    ASSERT_TRUE(session.records.waitFor(u"initAlgoResult"_s));
    ASSERT_TRUE(session.pressBack());
    // The next engine does not start until the user has left.
    std::promise<void> left;
    LynraServiceUtility::sharedInstance().documentSerialQueue.async(
        [answer = left.get_future().share()] { answer.wait(); });
    const auto leave = qScopeGuard([&] { left.set_value(); });
    ASSERT_TRUE(session.screen.press(u"Stay"_s));
    ASSERT_TRUE(waitUntil([&] { return session.records.named(u"startScan"_s).size() == 2; }));

    session.camera.show(solidImage({9, 16}, Qt::gray));
    const int shown = session.camera.state().framesSent;
    ASSERT_TRUE(waitUntil([&] { return session.camera.state().framesSent > shown + 30; }));
    ASSERT_TRUE(session.pressBack());
    ASSERT_TRUE(session.screen.press(u"Quit"_s));
    session.expectEnd(NVXResultType::UserExit);

    const auto uploads = session.waitForUploads(1);
    ASSERT_EQ(uploads.size(), 1U);
    EXPECT_EQ(uploads[0].blob.value().invtpType, "monitor");
    EXPECT_EQ(uploads[0].blob.value().elements.size(), 1U);
}

TEST(MonitorPictures, AQuitSendsNothingWhenThereAreNone) {
    DocumentSession session;
    session.startPassport(CaptureMode::Photograph, R"({"uploadMonitorPic": 1})");
    ASSERT_TRUE(session.pressBack());
    ASSERT_TRUE(session.screen.press(u"Quit"_s));
    session.expectEnd(NVXResultType::UserExit, u"K2002"_s);
    // The factor writes one for every response of the run, an upload included.
    EXPECT_EQ(session.records.named(u"ktech_exit"_s).size(), 1U);
}

} // namespace
} // namespace kestova::test
