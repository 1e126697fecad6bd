/*
 * Shows the document engine still pictures of a card and checks the message, the corners and the
 * capture it reports. Pictures are used as they are or redrawn smaller and turned on an empty
 * desk. The fixture's hold() starts a new engine, moves a manual clock on before each frame and
 * returns the last state that the recorder received. A test must change the configuration before
 * hold(), and must read the recorder before the next hold(), which clears it.
 */
#include "engine/lynra.h"
#include "platform/runtime/literals.h"
#include "support/engine/engine_clock.h"
#include "support/engine/recorders.h"
#include "support/engine/samples.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

using enum LYDocMessage;

constexpr int kFrameMilliseconds = 100;
// Six frames of 100 ms make 0.6 s on the manual clock.
constexpr int kFramesToSettle = 6;
/// Where the card lies in both sample pictures.
constexpr QRectF kCard{65, 660, 950, 600};

QImage front() {
    return QImage(samplePath(u"card_front.jpg"_s));
}

QImage back() {
    return QImage(samplePath(u"card_back.jpg"_s));
}

// The card begins at row 660, so the top 600 rows show desk alone. They are stretched to the full
// size, without keeping the proportions.
QImage emptyDesk() {
    const QImage picture = front();
    return picture.copy(0, 0, picture.width(), 600).scaled(picture.size());
}

/// Scales and turns about the centre of the card.
QTransform placement(double scale, double degrees) {
    const QPointF centre = kCard.center();
    // Qt applies the last call first: the centre (540, 960) moves to the origin, the card is
    // scaled and turned there, and then it moves back. In another order the card would drift from
    // its place.
    return QTransform::fromTranslate(centre.x(), centre.y())
        .rotate(degrees)
        .scale(scale, scale)
        .translate(-centre.x(), -centre.y());
}

// The whole picture is drawn, desk included. The empty desk behind fills what a smaller or turned
// picture leaves bare.
QImage placed(const QImage& picture, const QTransform& transform) {
    QImage result = emptyDesk();
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    painter.drawImage(0, 0, picture);
    return result;
}

class CardSamples : public testing::Test {
protected:
    CardSamples() {
        config.subType = kSubTypeDocImage;
        config.captureMode = LYCaptureMode::Tracking;
        // Four x, y pairs, clockwise from the top left, as fractions: the whole picture.
        config.corners = {0, 0, 1, 0, 1, 1, 0, 1};
    }

    ~CardSamples() override { ly_doc_release(engine); }

    /// Holds the picture before a fresh engine.
    LYDocState hold(const QImage& picture, int frames = kFramesToSettle) {
        // The old engine goes before the recorder is cleared, as it was given a pointer to that
        // recorder.
        ly_doc_release(engine);
        seen = {};
        EXPECT_EQ(ly_doc_init(shippedModel(), &engine), 1);
        ly_doc_config(engine, &DocRecorder::kCallbacks, &seen, config);
        const LYFrame frame = frameOf(picture);
        // Stops at the first capture, so the returned state is the one that stood when it
        // finished.
        for (int shown = 0; shown < frames && seen.finishes.empty(); ++shown) {
            clock.advance(kFrameMilliseconds);
            ly_doc_process_image(engine, frame);
        }
        return seen.states.at(seen.states.size() - 1);
    }

    ManualEngineClock clock;
    LYDocConfig config;
    LYDocHandle engine = nullptr;
    DocRecorder seen;
};

TEST_F(CardSamples, EachSideIsCapturedWhenAskedForAndRefusedOtherwise) {
    for (const bool wantsPortrait : {true, false}) {
        SCOPED_TRACE(wantsPortrait ? "front" : "back");
        config.checkFace = wantsPortrait ? 1 : 0;
        // The right side gets up to 15 frames to finish a capture; the wrong side gets the usual 6
        // to be refused.
        EXPECT_EQ(hold(wantsPortrait ? front() : back(), 15).messageCode, Passed);
        EXPECT_EQ(seen.finishes.size(), 1);
        EXPECT_EQ(hold(wantsPortrait ? back() : front()).messageCode, WrongSide);
    }
}

TEST_F(CardSamples, TheCornersAreFoundOnALevelOrTiltedCard) {
    for (const QTransform& transform : {QTransform(), placement(0.8, 9), placement(0.7, -7)}) {
        const QImage picture = placed(front(), transform);
        const LYQuad found = hold(picture).points;
        // The polygon of a rectangle has five points, the last repeating the first. The first four
        // run clockwise from the top left, and the engine's corners must come in that order.
        const QPolygonF truth = transform.map(QPolygonF(kCard));
        for (std::size_t corner = 0; corner < 4; ++corner) {
            const QPointF point(found[2 * corner] * static_cast<float>(picture.width()),
                                found[2 * corner + 1] * static_cast<float>(picture.height()));
            // Allows 0.03 * 950 = 28.5 pixels at each scale. The message prints m11, the scale
            // times the cosine of the turn: about 0.79 for 0.8 at 9 degrees.
            EXPECT_LT(QLineF(point, truth[static_cast<qsizetype>(corner)]).length(),
                      0.03 * kCard.width())
                << "corner " << corner << " at scale " << transform.m11();
        }
    }
}

TEST_F(CardSamples, ADistantCardIsTooFarAndAnEmptyDeskHasNone) {
    EXPECT_EQ(hold(placed(front(), placement(0.5, 0))).messageCode, TooFar);
    EXPECT_EQ(hold(emptyDesk()).messageCode, NoDocument);
}

} // namespace
} // namespace kestova::test
