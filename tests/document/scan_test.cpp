/*
 * Runs whole document scans against a simulated camera and screen, and checks what the user sees,
 * what gets recorded and what gets uploaded. A test shows a picture to the session's camera,
 * starts the card in some capture mode, often with a configuration built by onePageOf, and then
 * waits for records, texts or buttons before it presses on. The scan advances in its own time, so
 * a step that depends on an earlier one first waits for a sign that the earlier one has taken
 * effect. Tests that let a scan end name the result they expect of it last.
 */
#include "document/camera_picture.h"
#include "document/views/protocols.h"
#include "document/views/theme.h"
#include "document/views/widgets/buttons.h"
#include "platform/runtime/clock.h"
#include "support/pictures.h"
#include "support/sessions/document_session.h"

#include <QPainter>

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

using gateway::CaptureMode;
using testing::ElementsAre;

/// A configuration change: one page with these sub-tasks, each of which starts from `common`.
std::string onePageOf(const char* subTasks, const char* common = "{}") {
    // Text that is not valid JSON throws here, which fails the test before a scan has started.
    nlohmann::json list = nlohmann::json::parse(subTasks);
    for (nlohmann::json& subTask : list) {
        // update overwrites, so where a sub-task and common name the same key, the value from
        // common stands. With kEdgeScan, a sub-task that has only a subType ends up with three
        // keys.
        subTask.update(nlohmann::json::parse(common));
    }
    const nlohmann::json coll{{"docType", gateway::kIdentityCardType}, {"pageNo", 1}};
    // The extra pair of braces makes modules an array holding one object; without it the JSON
    // library would build a plain object.
    return nlohmann::json{{"modules", {{{"coll", coll}, {"scanAlgorithm", list}}}}}.dump();
}

constexpr char kEdgeScan[] = R"({"boundaryThreshold": 0.6, "thickness": 15})";
/// The card passes every check, but is never captured.
constexpr char kEndlessScan[] = R"([{"subType": "docimage", "stackTime": 100000000}])";

// GoogleTest builds a new fixture for each test, so records, pages and camera state do not carry
// over between tests. Within a test they add up: the helpers see everything since the session
// began.
class DocumentScan : public testing::Test {
protected:
    // Reads the records in order, so a sub-task that is started again appears again: two
    // sub-tasks, both repeated after a retake, give 0, 1, 0, 1.
    QList<int> startedSubTasks() const {
        QList<int> indexes;
        for (const MonitorRecord& record : session.records.named(u"startScanTask"_s)) {
            indexes << record.details[u"index"_s].toInt();
        }
        return indexes;
    }

    // Looks at the first page only and needs it to be uploaded already, so call it after the scan
    // has ended.
    std::vector<std::string> uploadedSubTypes() const {
        std::vector<std::string> subTypes;
        // This local copy keeps the elements alive while the loop walks a list inside it.
        const auto pages = session.pages();
        for (const gateway::Element& element : pages.at(0).blob.value().elements) {
            subTypes.push_back(element.subType);
        }
        return subTypes;
    }

    // Searches a square of 2 * radius + 1 pixels a side, so radius 1 means 9 pixels and radius 7
    // means 225. The colour must match exactly, so a pixel blended with its surroundings does not
    // count. The picture is taken once per call, which makes all the pixels come from the same
    // moment.
    bool isLitNear(QPointF point, int radius) const {
        const QImage picture = session.screen.picture();
        for (int y = -radius; y <= radius; ++y) {
            for (int x = -radius; x <= radius; ++x) {
                if (picture.pixelColor(point.toPoint() + QPoint(x, y)) == kDocHighlightColor) {
                    return true;
                }
            }
        }
        return false;
    }

    DocumentSession session;
};

// The points checked are the middles of the frame's sides. Its left and right sides, at 30 and
// 345, are 315 apart and match the card's 908 pixels, so the card's 900 pixels of height come to
// about 312 on the screen. The frame is only 198 high, from 307 to 505, so the card's lower edge
// lies far below the frame's.
TEST_F(DocumentScan, OnlyTheEdgesThatTheCardLiesOnLightUp) {
    QImage picture = solidImage(kDocFrameSize, Qt::darkGray);
    QPainter(&picture).fillRect(QRect(86, 674, 908, 900), Qt::white); // Too tall for the frame.
    session.camera.show(picture);
    session.startCard(CaptureMode::ScanWithConfirm);

    ASSERT_TRUE(waitUntil([&] { return isLitNear({187, 307}, 1); }));
    session.screen.screenshot(u"document-edges"_s);
    EXPECT_TRUE(isLitNear({30, 406}, 1));
    EXPECT_TRUE(isLitNear({345, 406}, 1));
    // The wider radius makes this check stricter: no highlighted pixel may lie even near the lower
    // side.
    EXPECT_FALSE(isLitNear({187, 505}, 3));
    EXPECT_FALSE(session.screen.button(kDocSubmitButtonName));
}

// The second sub-task shows the picture of the first, because its img names docimage. Retake
// therefore has to restart at index 0 and not at index 1, where the confirm page appeared.
TEST_F(DocumentScan, ARejectionGoesBackToTheSubTaskWhosePictureWasShown) {
    session.camera.show(sampleCard(1));
    session.startCard(CaptureMode::ScanWithConfirm, onePageOf(R"([{"subType": "docimage"},
        {"subType": "flashimage", "useFlash": true, "show": true, "img": "docimage"}])",
                                                              kEdgeScan));
    // The torch burns only while the second sub-task scans, so it has to be seen on before the
    // confirm page turns up and finds it off again.
    ASSERT_TRUE(waitUntil([&] { return session.camera.isTorchOn(); }));
    ASSERT_TRUE(waitUntil([&] { return session.screen.button(kDocRetakeButtonName); }));
    EXPECT_FALSE(session.camera.isTorchOn());

    // Both buttons are still there after the first; only the first counts.
    QAbstractButton* submit = session.screen.button(kDocSubmitButtonName);
    // If the second click counted as well, the page would be submitted after two sub-tasks and the
    // wait for four starts would run out.
    session.screen.button(kDocRetakeButtonName)->click();
    submit->click();
    ASSERT_TRUE(waitUntil([&] { return startedSubTasks().size() == 4; }));
    ASSERT_TRUE(session.screen.press(kDocSubmitButtonName));
    session.expectEnd(NVXResultType::Success);

    EXPECT_THAT(startedSubTasks(), ElementsAre(0, 1, 0, 1));
    // The pictures from before the retake are uploaded too, ahead of the new ones.
    EXPECT_THAT(uploadedSubTypes(),
                ElementsAre("docimage", "flashimage", "docimage", "flashimage"));
    const QVariantMap counts = session.records.named(u"aggAlgoResult"_s).at(0).details;
    // Rules out missing entries: two absent keys would both give an invalid QVariant, and the
    // comparison below would pass on them.
    EXPECT_GT(counts[u"top"_s].toInt(), 0);
    EXPECT_EQ(counts[u"top"_s], counts[u"totalFrameCount"_s]);
}

// Here img names a sub-task that comes later and has no picture yet. Retake must repeat index 0;
// jumping to index 1 would leave docimage without its new picture.
TEST_F(DocumentScan, ARejectionNeverSkipsAheadToAPictureNotYetTaken) {
    session.camera.show(sampleCard(1));
    session.startCard(CaptureMode::ScanWithConfirm, onePageOf(R"([
        {"subType": "docimage", "show": true, "img": "angleimage"}, {"subType": "angleimage"}])",
                                                              kEdgeScan));
    ASSERT_TRUE(session.screen.press(kDocRetakeButtonName));
    // Buttons can outlast the press that answers them, so the second start is awaited before
    // submit is pressed; otherwise the press might reach the first confirm page.
    ASSERT_TRUE(waitUntil([&] { return startedSubTasks().size() == 2; }));
    ASSERT_TRUE(session.screen.press(kDocSubmitButtonName));
    session.expectEnd(NVXResultType::Success);
    EXPECT_THAT(startedSubTasks(), ElementsAre(0, 0, 1));
}

TEST_F(DocumentScan, APictureOnTheConfirmPageOutlivesTheCamera) {
    // Submitting the page's last picture needs no camera; a sub-task after it or a retake does.
    struct Case {
        const char* subTasks;
        QLatin1StringView button;
        bool isSubmitted;
    };
    const char* last = R"([{"subType": "docimage", "show": true}])";
    const Case cases[] = {
        {last, kDocSubmitButtonName, true},
        {R"([{"subType": "docimage", "show": true}, {"subType": "angleimage"}])",
         kDocSubmitButtonName, false},
        {last, kDocRetakeButtonName, false},
    };
    for (const auto& [subTasks, button, isSubmitted] : cases) {
        SCOPED_TRACE(subTasks);
        session.camera.show(sampleCard(1));
        session.startCard(CaptureMode::ScanWithConfirm, onePageOf(subTasks, kEdgeScan));
        // The camera may go only once the confirm page is up, since a loss during the scan itself
        // would be a different case.
        ASSERT_TRUE(waitUntil([&] { return session.screen.button(button); }));
        ASSERT_TRUE(session.loseCamera());
        EXPECT_FALSE(session.screen.alert());

        ASSERT_TRUE(session.screen.press(button));
        if (isSubmitted) {
            session.expectEnd(NVXResultType::Success);
        } else {
            session.expectCameraLostEnd();
        }
        // The session serves all the cases in turn, so the camera must be back before the next one
        // starts.
        session.camera.setLost(false);
    }
}

// The endless scan keeps the card tracked without ever capturing it, so the outline stays on the
// screen long enough to be measured.
TEST_F(DocumentScan, TheOutlineSitsOnTheCardsCorners) {
    session.camera.show(sampleCard(1));
    session.startCard(CaptureMode::Tracking, onePageOf(kEndlessScan));
    ASSERT_TRUE(session.screen.waitForText(u"Perfect"_s));
    EXPECT_TRUE(isIdleTimerDisabled());
    session.screen.screenshot(u"document-outline"_s);

    for (const QPointF corner : cornersOf(kSampleCardRect)) {
        // Corners in picture pixels become fractions of the picture first, because that is what
        // fromPictureFractions turns into screen positions.
        const QPointF fractions(corner.x() / kDocFrameSize.width(),
                                corner.y() / kDocFrameSize.height());
        EXPECT_TRUE(isLitNear(fromPictureFractions(fractions), 7))
            << corner.x() << ' ' << corner.y();
    }
}

// The distance limits keep the card from being accepted, so it draws the same tip whenever it is
// in view. Neighbouring steps expect different texts, so each wait proves that the tip really
// changed.
TEST_F(DocumentScan, EachTipStaysForASecondHoweverSoonTheCardMoves) {
    session.startCard(CaptureMode::Tracking, onePageOf(R"([{"subType": "docimage",
        "distanceMin": -0.5, "distanceMax": -0.4}])"));
    ASSERT_TRUE(session.records.waitFor(u"startScanTask"_s));
    // Taken only after the sub-task has started; time spent starting the engine would otherwise
    // count towards the total and hide tips that change too soon.
    const auto start = Clock::now();
    const QImage card = sampleCard(1);
    const std::pair<QImage, QString> steps[] = {
        {card, u"Move closer"_s},
        {solidImage(kDocFrameSize, Qt::darkGray), u"Scan the front of your ID"_s},
        {card, u"Move closer"_s},
    };
    for (const auto& [picture, tip] : steps) {
        session.camera.show(picture);
        ASSERT_TRUE(session.screen.waitForText(tip));
    }
    // The first tick may come at any moment; the other two each wait their turn.
    EXPECT_GT(Clock::since(start), 1900ms);
}

TEST_F(DocumentScan, TheRecordsTellEachStepInOrder) {
    session.camera.show(sampleCard(1));
    session.startCard(CaptureMode::ScanWithConfirm,
                      onePageOf(R"([{"subType": "docimage", "show": true}])", kEdgeScan));
    ASSERT_TRUE(session.submitPage());
    session.expectEnd(NVXResultType::Success);

    // The suffix applies to the joined literal. Each part but the last ends in a space, without
    // which split would fuse two names into one.
    const QStringList expected =
        u"startKdoc captureMode authCheck startScan initAlgo initAlgoResult configAlgo "
        "startScanTask aggAlgoResult enterDocCfmPage endScanTask clickButton endScan "
        "compressResult uploadStart uploadEnd endKdoc"_s.split(u' ');
    QStringList seeds = session.records.seeds();
    // Drops records that are not listed, so new kinds of record do not break the test, while a
    // listed one that is missing, repeated or out of place still does.
    seeds.removeIf([&](const QString& seed) { return !expected.contains(seed); });
    EXPECT_EQ(seeds, expected);

    const QVariantMap started = session.records.named(u"startScanTask"_s).at(0).details;
    // QVariantMap keeps its keys sorted, so this list has to be in alphabetical order.
    EXPECT_THAT(started.keys(),
                ElementsAre(u"boundaryThreshold"_s, u"corners"_s, u"flash"_s, u"index"_s,
                            u"pageNumber"_s, u"subType"_s, u"thickness"_s));
}

TEST_F(DocumentScan, ACardLeftLyingIsNotTakenForItsBack) {
    session.startCard(CaptureMode::Tracking);
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    // The same front again, while the scan is waiting for the second page. It must bring up the
    // tip and leave the number of uploaded pages at one.
    session.camera.show(sampleCard(1));
    ASSERT_TRUE(session.screen.waitForText(u"Turn your card over"_s));
    session.screen.screenshot(u"document-wrong-side"_s);
    EXPECT_EQ(session.pages().size(), 1U);
    EXPECT_FALSE(session.records.named(u"docInfoKey"_s).empty());
    EXPECT_FALSE(session.records.named(u"docStateChange"_s).empty());
}

// The huge stackTime keeps the flash sub-task from finishing, so the torch should be on whenever
// the camera runs.
TEST_F(DocumentScan, TheCameraAndTheTorchRestWhileTheApplicationDoes) {
    session.camera.show(sampleCard(1));
    session.startCard(CaptureMode::FramedTracking, onePageOf(R"([{"subType": "flashimage",
        "useFlash": true, "stackTime": 100000000}])"));
    ASSERT_TRUE(waitUntil([&] { return session.camera.isTorchOn(); }));
    setApplicationActive(false);
    ASSERT_TRUE(waitUntil([&] { return !session.camera.isRunning(); }));
    EXPECT_FALSE(session.camera.isTorchOn());
    setApplicationActive(true);
    ASSERT_TRUE(waitUntil([&] { return session.camera.isRunning(); }));
    EXPECT_TRUE(session.camera.isTorchOn());

    // With the question whether to quit on the screen, the scan is paused by the user, and the
    // application's return must not wake the camera.
    ASSERT_TRUE(session.pressBack());
    setApplicationActive(false);
    setApplicationActive(true);
    // Runs the work still queued on the main thread, so that a delayed restart would show in the
    // checks below.
    drainMainQueue();
    EXPECT_FALSE(session.camera.isRunning());
    EXPECT_FALSE(session.camera.isTorchOn());
    ASSERT_TRUE(session.screen.press(u"Quit"_s));
    session.expectEnd(NVXResultType::UserExit);
}

TEST_F(DocumentScan, StayingAgainAndAgainWithFramesStreamingStartsAFreshScanEachTime) {
    constexpr std::size_t kRounds = 6;
    session.camera.show(sampleCard(1));
    session.startCard(CaptureMode::Tracking, onePageOf(kEndlessScan));
    for (std::size_t round = 0; round < kRounds; ++round) {
        // Every other round interrupts the engine while it is still starting.
        ASSERT_TRUE(round % 2 == 1 || session.screen.waitForText(u"Perfect"_s));
        ASSERT_TRUE(session.pressBack());
        ASSERT_TRUE(session.screen.press(u"Stay"_s));
        // One startScan was recorded before the loop, so round 0 waits for 2 and round 5 for 7.
        ASSERT_TRUE(
            waitUntil([&] { return session.records.named(u"startScan"_s).size() == round + 2; }));
    }
    // Finding the card again shows that the last scan works and was not merely recorded as
    // started.
    EXPECT_TRUE(session.screen.waitForText(u"Perfect"_s));
}

} // namespace
} // namespace kestova::test
