/*
 * Checks the document screens piece by piece: where frames and marks are drawn, which buttons and
 * texts each state offers, and how themes change them. Most tests put a view on a Stage, feed it
 * states, pictures or configuration by hand, and then read back geometry, texts or screen pixels;
 * no scan runs behind them. Frame geometry comes both as fractions of the camera picture and as
 * screen units, and the expected numbers depend on the screen's size. Themes, registered classes
 * and the toast are shared by the whole process, so whatever a test changes there has to be undone
 * before the next.
 */
#include "core/capture/toast_view.h"
#include "document/camera_picture.h"
#include "document/classes.h"
#include "document/views/alerts.h"
#include "document/views/message_tool.h"
#include "document/views/screens/fancy_frame_scan_view.h"
#include "document/views/screens/fancy_scan_view.h"
#include "document/views/screens/scan_with_confirm_view.h"
#include "document/views/theme.h"
#include "document/views/ui_factory.h"
#include "document/views/view_controller.h"
#include "document/views/widgets/frame_drawing.h"
#include "document/views/widgets/insets_label.h"
#include "document/views/widgets/path_manager.h"
#include "document/views/widgets/tip_label.h"
#include "kestova/class_registry.h"
#include "platform/ui/widgets.h"
#include "support/pictures.h"
#include "support/sessions/document_session.h"
#include "support/temporary_theme.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kestova::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// As wide as the default screen but shorter. A picture 375 wide is 666.67 high, so it covers this
// screen almost exactly.
constexpr QSize kShortScreen{375, 667};

// Compares corner by corner, so both lists must run the same way: top left, top right, bottom
// right, bottom left. A tolerance of 0 demands equal values.
void expectNear(const DocCorners& actual, const DocCorners& expected, double tolerance) {
    for (std::size_t index = 0; index < actual.size(); ++index) {
        EXPECT_NEAR(actual[index].x(), expected[index].x(), tolerance) << "corner " << index;
        EXPECT_NEAR(actual[index].y(), expected[index].y(), tolerance) << "corner " << index;
    }
}

KSVCfgColl pageOf(const QString& docType, int pageNo = 1) {
    return KSVCfgColl::modelFromDict({{u"docType"_s, docType}, {u"pageNo"_s, pageNo}});
}

/// The document screen, with the sample card in place of the preview.
class Stage {
public:
    explicit Stage(QSize size = MainScreen::kDefaultSize) : screen(size) {
        // Views look up some classes by name in a global registry, so they are registered before
        // the screen is presented.
        document::registerClasses();
        screen.host()->present(
            NavigationController::withRoot<KDocNavigationController>(controller_), false);
        // The parent is already on the screen, and Qt keeps a child added to a visible widget
        // hidden until it is shown. The same goes for the views passed to start.
        auto* preview = new ImageView(sampleCard(1), parent());
        preview->resize(size);
        preview->show();
    }
    // The toast does not belong to the stage, so one left showing would still be there for the
    // next test.
    ~Stage() { KSVToastView::dismiss(); }

    QWidget* parent() const { return controller_->view(); }

    // Brings a new view to the state of a running scan and hands it back, so that creating and
    // starting it fit in one expression. The parent widget owns the view; tests do not delete it.
    template <class View>
    View* start(View* view) const {
        view->show();
        view->stateDidUpdate(CaptureState::Capturing);
        return view;
    }

    // The height in the name keeps pictures of the same view on the two screen sizes apart.
    void screenshot(const QString& name) const {
        screen.screenshot(u"document-view-%1-%2"_s.arg(screen.widget()->height()).arg(name));
    }

    // Declared first, so it exists before the screen is built and outlasts it.
    FakeDisplay display;
    Screen screen;

private:
    std::shared_ptr<OstraKDocViewController> controller_ =
        std::make_shared<OstraKDocViewController>();
};

TEST(DocumentFrame, TiltsInPerspectiveAboutItsCentre) {
    const Screen screen(kShortScreen);
    const QRectF frame(20, 200, 335, 210);
    KSVScanCameraAngleTools tools(frame);
    const auto onScreen = [&](double angle, const std::optional<QString>& mode) {
        tools.setAngle(angle, mode);
        DocCorners corners = cornersOf(frame);
        std::ranges::transform(corners, corners.begin(),
                               [&](QPointF point) { return tools.convertPoint(point); });
        return corners;
    };
    expectNear(onScreen(20, u"LR"_s),
               {{{16.07, 190.64}, {332.99, 207.94}, {332.99, 402.06}, {16.07, 419.36}}}, 0.01);
    // Without a mode the frame tilts about its horizontal axis: the upper side recedes and gets
    // shorter, the lower one comes nearer and gets longer.
    expectNear(onScreen(20, {}), {{{28.17, 211.15}, {346.83, 211.15}, {364.06, 409}, {10.94, 409}}},
               0.01);
    // A negative angle leaves the frame flat. The exact match also shows that each call starts
    // from the untilted frame and does not add to the previous tilt.
    expectNear(onScreen(-15, u"LR"_s), cornersOf(frame), 0);
    // Fractions of the picture, which is centred on the screen: 20 / 375 = 0.05333, and with (667
    // - 666.67) / 2 = 0.167 above it, (200 - 0.167) / 666.67 = 0.29975. The rectangle here is made
    // from two opposite corners, not from a position and a size.
    expectNear(tools.frameCornerArray(),
               cornersOf({QPointF(0.05333, 0.29975), QPointF(0.94667, 0.61475)}), 1e-5);
}

// Compares two answers that must agree: the corners the view reports as fractions and the pixels
// it really draws, for both screen sizes and both tilt axes.
TEST(DocumentFrame, IsDrawnWhereTheEngineIsToldItIs) {
    for (const QSize size : {kShortScreen, MainScreen::kDefaultSize}) {
        for (const QString& mode : {u"LR"_s, u"TB"_s}) {
            const Stage stage(size);
            const auto coll = KSVCfgColl::modelFromJson(
                uR"({"docType": "00000001001", "pageNo": 1,
                "icons": [{"data": "people"}, {"data": "chip"}, {"data": "no picture"}]})"_s);
            auto* view = stage.start(new KSVScanWithConfirmCameraView(coll, true, stage.parent()));
            view->changeUIBaseAlgConfig(KSVScanAlgorithm::modelFromDict(
                {{u"rotationAngle"_s, 25}, {u"rotationMode"_s, mode}}));
            // An unlit side would not have the highlight colour that the pixel check looks for.
            view->ligthAllFrame(true);

            const DocCorners corners = view->frameCornerArray();
            const auto isDrawnThere = [&] {
                const QImage picture = stage.screen.picture();
                // Tests the middle of each side. The remainder closes the loop, so side 3 runs
                // from the last corner back to the first.
                return std::ranges::all_of(std::array{0, 1, 2, 3}, [&](int side) {
                    const QPointF middle =
                        fromPictureFractions((corners[side] + corners[(side + 1) % 4]) / 2);
                    return picture.pixelColor(qFloor(middle.x()), qFloor(middle.y())) ==
                           kDocHighlightColor;
                });
            };
            // The reported corners are those of the finished tilt at once, while the drawn frame
            // still has to move there. Passing both checks proves that the frame is animated and
            // ends in the right place.
            EXPECT_FALSE(isDrawnThere()) << "it swings there";
            EXPECT_TRUE(waitUntil(isDrawnThere));
            stage.screenshot(u"tilted-"_s + mode);
        }
    }
}

TEST(DocumentFrame, TheFramedScanLooksAtABandAroundIt) {
    const TemporaryTheme theme(
        {{u"layout.json"_s, R"({"kdoc": {"X_1": {"view": "empty_frame"}}})"}});
    const Stage stage;
    auto* view = new OstraKSVFancyFrameScanCameraView(stage.parent());
    KSVCfgColl coll = pageOf(u"X"_s); // Its layout has no frame, so it gets the card's.
    // The centre of the band as a fraction of the picture's height, not its upper edge.
    coll.frameLocation = 0.4;
    view->setColl(coll, false);

    // The frame is 354 by 221.25 with margins of 10.5, in a picture 666.67 high.
    expectNear(view->frameCornerArray(), cornersOf({0, 0.4 - 0.18169, 1, 0.36338}), 1e-4);
    // Counted from the top of the picture, not of the screen: 0.4 * 666.67 = 266.67 is the centre,
    // and half of 221.25 + 2 * 10.5 = 242.25 above it lies 145.54.
    expectNear(cornersOf(view->viewFinderRect()), cornersOf({0, 145.54, 375, 242.25}), 0.01);
}

TEST(DocumentFrame, ThePhotographsFollowsTheThemesLayout) {
    const TemporaryTheme theme({{u"layout.json"_s, R"({"kdoc": {
        "00000001002_1": {"view": "passport_frame"}, "00000001003_1": {"view": "passport_half_frame"},
        "none_1": {"view": "empty_frame"}, "odd_1": {"view": "KSVButton#1"}}})"}});
    // The first page has no entry in the theme and the last names a view that is no frame, so both
    // get the card's frame. With empty_frame the area is the whole screen and 6 more on each side:
    // 375 + 12 = 387 wide, and starting 72.67 + 6 = 78.67 above the picture.
    const std::pair<QString, QRectF> cases[] = {
        {u"00000001001_1"_s, {10.5, 186.71, 354, 221.25}},
        {u"00000001002_1"_s, {37.5, 102.5, 300, 375}},
        {u"00000001003_1"_s, {11.25, 136.23, 352.5, 247.54}},
        {u"none_1"_s, {-6, -78.67, 387, 824}},
        {u"odd_1"_s, {10.5, 186.71, 354, 221.25}},
    };
    for (const auto& [pageKey, viewFinder] : cases) {
        const Stage stage;
        const auto* view =
            stage.start(OstraKSVUIFactory::mosaicviewWithType(pageKey, {}, stage.parent()));
        stage.screenshot(u"layout-"_s + pageKey);
        expectNear(cornersOf(view->viewFinderRect()), cornersOf(viewFinder), 0.01);
        EXPECT_THAT(stage.screen.texts(), Not(Contains(u"Powered by KESTOVA"_s)));
    }
}

TEST(DocumentViews, ThePhotographScreenOffersWhatEachStateAllows) {
    const Stage stage(kShortScreen);
    auto* view = stage.start(OstraKSVUIFactory::mosaicviewWithType(
        u"00000001001_1"_s, {{kKSVShowBrandKey, true}}, stage.parent()));
    // Puts the view into a state and lists the buttons then found. The order of the result is that
    // of the names here, not of the screen.
    const auto buttonsIn = [&](CaptureState state) {
        view->stateDidUpdate(state);
        stage.screenshot(u"photograph-%1"_s.arg(qToUnderlying(state)));
        QStringList names{kDocCaptureButtonName, kDocRetakeButtonName, kDocSubmitButtonName};
        names.removeIf([&](const QString& name) { return !stage.screen.find(name); });
        return names;
    };
    EXPECT_THAT(buttonsIn(CaptureState::Confirming), ElementsAre(u"retake"_s, u"submit"_s));
    EXPECT_THAT(buttonsIn(CaptureState::Failed), ElementsAre(u"retake"_s, u"submit"_s));
    EXPECT_THAT(buttonsIn(CaptureState::Processing), ElementsAre());
    // Processing offers no button at all, only the toast, and going back to Capturing must take
    // the toast away again.
    EXPECT_TRUE(KSVToastView::isShowing());
    EXPECT_THAT(buttonsIn(CaptureState::Capturing), ElementsAre(u"capture"_s));
    EXPECT_FALSE(KSVToastView::isShowing());
    // A state made from a bare number is treated like Capturing.
    EXPECT_THAT(buttonsIn(CaptureState{5}), ElementsAre(u"capture"_s));
}

// The views reach the toast through the registry, so replacing the entry redirects the calls to
// the recorder.
TEST(DocumentViews, FindTheLoadingToastByItsClassName) {
    const Stage stage(kShortScreen);
    auto* view =
        stage.start(OstraKSVUIFactory::mosaicviewWithType(u"00000001001_1"_s, {}, stage.parent()));
    // The lambdas hold copies of the recorder, and what they record is read through this one.
    const Recorder<QString> calls;
    ClassRegistry::add(kToastClassName,
                       ToastViewClass{.show = [calls] { calls(u"show"_s); },
                                      .dismiss = [calls] { calls(u"dismiss"_s); }});
    view->stateDidUpdate(CaptureState::Processing);
    EXPECT_FALSE(KSVToastView::isShowing());
    view->stateDidUpdate(CaptureState::Capturing);
    EXPECT_THAT(calls.values(), ElementsAre(u"show"_s, u"dismiss"_s));

    // Puts the real toast back, which later tests rely on. The same view then shows it, so the
    // class is looked up at each use and not remembered from the first.
    core::registerClasses();
    view->stateDidUpdate(CaptureState::Processing);
    EXPECT_TRUE(KSVToastView::isShowing());
}

TEST(DocumentViews, TheConfirmPageGivesWayToTheNextScan) {
    const Stage stage(kShortScreen);
    // The page number alone picks the text for the back, since X is no known type of document.
    auto* view =
        stage.start(new KSVScanWithConfirmCameraView(pageOf(u"X"_s, 2), true, stage.parent()));
    EXPECT_THAT(stage.screen.texts(), Contains(u"Back page of ID"_s));

    const QPoint middle(187, 333);
    view->showConfirmPage(solidImage(kDocFrameSize, Qt::red));
    // The confirm page opens under a flash that fades, so the red has to be hidden at first and is
    // awaited after that.
    EXPECT_NE(stage.screen.colorAt(middle), QColor(Qt::red)) << "the flash lies over it";
    ASSERT_TRUE(waitUntil([&] { return stage.screen.colorAt(middle) == Qt::red; }));
    stage.screenshot(u"confirm"_s);
    view->stateDidUpdate(CaptureState::Processing);
    stage.screenshot(u"confirm-processing"_s);

    // Capturing must remove the picture together with its buttons, or the next scan would run
    // unseen behind them.
    view->stateDidUpdate(CaptureState::Capturing);
    EXPECT_NE(stage.screen.colorAt(middle), QColor(Qt::red));
    EXPECT_FALSE(stage.screen.find(kDocSubmitButtonName));
}

// After Failed, a late result from the engine must not change the screen. On the default screen
// the quad would reach from about y 206 to 606, well within the compared area, so an outline drawn
// there would be noticed.
TEST(DocumentViews, AnInterruptedScanIgnoresTheCardAndAMissingPicture) {
    const Stage stage;
    auto* view = stage.start(new OstraKSVFancyScanCameraView(stage.parent()));
    view->stateDidUpdate(CaptureState::Failed);
    const QRect belowBar(0, 100, 375, 700);
    const QImage before = stage.screen.picture().copy(belowBar);
    view->updateLocation(LYQuad{0.2F, 0.2F, 0.8F, 0.2F, 0.8F, 0.8F, 0.2F, 0.8F});
    view->showImage({});
    EXPECT_TRUE(stage.screen.picture().copy(belowBar) == before);
}

// The clock is replaced so that the pause between taps can be skipped instead of waited for. Two
// clicks at the same instant count once; a second later the button answers again.
TEST(DocumentViews, ADoubleTapOnTheBackButtonCountsOnce) {
    SkippingClock clock;
    Stage stage;
    int quits = 0;
    stage.start(new OstraKSVFancyScanCameraView(stage.parent()))->setQuitBlock([&] { ++quits; });
    QAbstractButton* back = stage.screen.button(u"back"_s);
    ASSERT_TRUE(back);
    back->click();
    back->click();
    EXPECT_EQ(quits, 1);
    clock.skip(1s);
    back->click();
    EXPECT_EQ(quits, 2);
}

/// How far `point` lies from the nearest line of `path`, once its curves are flattened.
double distanceFrom(const QPainterPath& path, QPointF point) {
    // Stays infinite for a path without lines, so an empty path fails the checks that use it.
    double nearest = std::numeric_limits<double>::infinity();
    // Splitting into subpaths keeps the gaps between separate marks from counting as lines.
    for (const QPolygonF& piece : path.toSubpathPolygons()) {
        for (qsizetype index = 1; index < piece.size(); ++index) {
            const QPointF start = piece[index - 1];
            const QPointF along = piece[index] - start;
            const double squared = QPointF::dotProduct(along, along);
            // The nearest place on the line as a share of its length, kept between 0 and 1 so that
            // it does not leave the piece. From (0, 0) to (10, 0), the point (13, 4) gives 1.3,
            // cut to 1, and a distance of 5. Two equal points give 0 instead of a division by
            // zero.
            const double share =
                squared > 0
                    ? std::clamp(QPointF::dotProduct(point - start, along) / squared, 0.0, 1.0)
                    : 0;
            const QPointF gap = point - (start + share * along);
            nearest = std::min(nearest, std::hypot(gap.x(), gap.y()));
        }
    }
    return nearest;
}

/// Each corner of `rect`, with the directions that lead from it into the rectangle.
std::vector<std::pair<QPointF, QPointF>> cornersWithInwardDirections(const QRectF& rect) {
    return {{rect.topLeft(), {1, 1}},
            {rect.topRight(), {-1, 1}},
            {rect.bottomRight(), {-1, -1}},
            {rect.bottomLeft(), {1, -1}}};
}

/// A mark runs along both sides from `bend` to `reach`, and bends between them through `middle`,
/// all measured from the corner.
void expectMarks(const QPainterPath& marks, const QRectF& rect, double bend, double reach,
                 double middle) {
    // With a corner at (10, 20), bend 7, reach 10 and middle 1.75, the points tested are (17, 20),
    // (20, 20), (10, 27), (10, 30) and (11.75, 21.75).
    for (const auto& [corner, inward] : cornersWithInwardDirections(rect)) {
        const QPointF along(inward.x(), 0);
        const QPointF down(0, inward.y());
        for (const QPointF point :
             {corner + bend * along, corner + reach * along, corner + bend * down,
              corner + reach * down, corner + middle * inward}) {
            EXPECT_LT(distanceFrom(marks, point), 0.05) << point.x() << ", " << point.y();
        }
    }
    // The points only show that lines are where they should be; this shows that none stray outside
    // the rectangle.
    EXPECT_EQ(marks.boundingRect(), rect);
}

TEST(DocumentViews, EachCornerMarkHasAnArcAndTwoStubs) {
    const QRectF frame{30, 200, 315, 198};
    const QPainterPath marks = cornerPathWithFrameRect(frame);
    // The arc has radius 12 and its centre 12 inside both sides, so its middle lies 12 - 12 *
    // 0.7071 = 3.51 from each side.
    const double arcMiddle = 12 * (1 - std::numbers::sqrt2 / 2);
    expectMarks(marks, frame, 12, 22, arcMiddle);
    // Four times a quarter circle of 18.85 and two stubs of 10, about 155.4 in all. A line too
    // many would pass the point checks but not this one.
    EXPECT_NEAR(marks.length(), 4 * (12 * std::numbers::pi / 2 + 2 * 10), 0.5);
}

TEST(DocumentViews, EachFancyCornerMarkBendsRoundItsCorner) {
    const QRectF rect{10, 20, 100, 50};
    // A quadratic bend from 7 along one side to 7 along the other passes a quarter of that
    // from the corner.
    const double bendMiddle = 7.0 / 4;
    // The marks can be made from a rectangle or from four free corners; for the same shape both
    // ways must give the same result.
    expectMarks(OstraKSVFancyPathManager::createPathByRect(rect), rect, 7, 10, bendMiddle);
    expectMarks(OstraKSVFancyPathManager::generatePathByPoints(cornersOf(rect)), rect, 7, 10,
                bendMiddle);
}

TEST(DocumentViews, CornersThatCoincideGetNoMark) {
    const QPainterPath marks =
        OstraKSVFancyPathManager::generatePathByPoints({{{10, 20}, {10, 20}, {110, 70}, {10, 70}}});
    // The first two corners coincide, so the side between them has no direction to draw along and
    // both go without a mark. The other two are left, half the elements of a full set, and they
    // stay near y = 70.
    EXPECT_EQ(2 * marks.elementCount(),
              OstraKSVFancyPathManager::createPathByRect({10, 20, 100, 50}).elementCount());
    EXPECT_GT(marks.boundingRect().top(), 50);
}

TEST(DocumentTexts, LongTipsWrapOrAreCutButNeverOverflow) {
    const Stage stage;
    const QString longText = u"a rather long tip "_s.repeated(12);
    auto* bubble = addTipBubble(stage.parent());
    // A bubble that was never given a text takes no room, while one given an empty text does.
    EXPECT_EQ(bubble->sizeHint(), QSize(0, 0));
    bubble->setText(QString());
    EXPECT_EQ(bubble->sizeHint(), QSize(100, 20));
    bubble->setText(u"One line"_s);
    EXPECT_GE(bubble->sizeHint().height(), 60);
    bubble->setText(longText);
    EXPECT_LE(bubble->sizeHint().width(), 375);
    EXPECT_GT(bubble->sizeHint().height(), 150);
    // The hint has to follow the font as well, not just a new text.
    bubble->setFont(systemFont(8));
    EXPECT_LT(bubble->sizeHint().height(), 150);

    auto* tip = new DocTipLabel({0, 0, 300, 50}, 18, 2, stage.parent());
    tip->setTip(longText);
    // This label has a fixed height, so text that does not fit is cut and ends in an ellipsis,
    // whereas the bubble above grows.
    EXPECT_TRUE(tip->text().endsWith(u'…'));
    EXPECT_THAT(tip->heightForWidth(300), testing::AllOf(testing::Gt(30), testing::Le(50)));
}

TEST(DocumentTexts, ATipFallsBackToItsDefaultOrToTheRequestForTheCard) {
    const Stage stage;
    // An empty string in a theme counts as not set, so the first case gets the default text. The
    // second key is the page's request for its card, which also serves for messages that have no
    // text of their own.
    const TemporaryTheme theme(
        {{u"strings_default.json"_s,
          R"({"kdoc_msg_integrity": "", "kdoc_msg_no_card_X_1": "Show it"})"}});
    auto* bubble = addTipBubble(stage.parent());
    const std::tuple<LYDocMessage, QString, QString> cases[] = {
        {LYDocMessage::Incomplete, u"X_1"_s, u"Move Father"_s},
        {LYDocMessage::WrongSide, u"X_1"_s, u"Show it"_s},
        {LYDocMessage{12}, u"X_1"_s, u"Show it"_s},
        {LYDocMessage::WrongSide, u"X_2"_s, u"Scan the back side of ID"_s},
        {LYDocMessage::NoDocument, u"Y_1"_s, {}},
    };
    // One bubble shows all the cases in turn, so the last, a page without any text, also proves
    // that the previous tip is cleared.
    for (const auto& [code, pageKey, expected] : cases) {
        OstraFancyMessageTool::showMessage(*bubble, code, pageKey);
        EXPECT_EQ(bubble->text(), expected);
    }
}

TEST(DocumentTexts, TheKitHasEveryAlertsTextsAndAThemeMayDropAButton) {
    using Alerts = OstraKDocAlertController;
    using enum DocAlertType;
    // Goes by number, so the loop covers types up to Imperfect; one added after it needs a new
    // bound.
    for (int number = 0; number <= qToUnderlying(Imperfect); ++number) {
        const DocAlertType type{number};
        const Alert alert = Alerts::createAlertWithType(type, {});
        const bool hasOneButton =
            type == SystemVersion || type == SystemError || type == RetryLimit;
        EXPECT_EQ(alert.title.isEmpty(), type == Empty) << number;
        EXPECT_EQ(alert.message.isEmpty(), type == Empty || type == UserCancelWithoutMessage)
            << number;
        EXPECT_EQ(alert.buttons.size(), type == Empty ? 0U : hasOneButton ? 1U : 2U) << number;
    }
    // Comes after the loop, which has to see the kit's own texts. Emptying the retry text takes
    // the network alert from two buttons to one.
    const TemporaryTheme theme({{u"strings_default.json"_s, R"({"network_error_retry": ""})"}});
    EXPECT_EQ(Alerts::createAlertWithType(NetworkError, {}).buttons.size(), 1U);
}

} // namespace
} // namespace kestova::test
