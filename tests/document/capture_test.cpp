#include "document/views/parts/buttons.h"
#include "document/views/parts/image_factory.h"
#include "support/document_session.h"
#include "support/opened_blob.h"
#include "support/pictures.h"

#include <gmock/gmock.h>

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
    ASSERT_TRUE(waitUntil([&] { return session.camera.state().framesSent > 3; }));
    screenshot(u"searching"_s);
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    ASSERT_TRUE(waitUntil([&] { return session.screen.find(kDocSuccessObjectName); }));
    screenshot(u"accepted"_s);
    ASSERT_TRUE(session.capturePage(sampleCard(2)));
    session.expectEnd(QIDResponseCode::Success);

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
    ASSERT_TRUE(waitUntil([&] { return session.camera.state().framesSent > 3; }));
    screenshot(u"passport"_s);
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    session.expectEnd(QIDResponseCode::Success);
    EXPECT_EQ(session.pages().at(0).blob->elements.at(0).docInfo.docType, gateway::kPassportType);
}

} // namespace
} // namespace kestova::test
