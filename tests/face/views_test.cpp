#include "face/tasks/multiaction/challenge_actions.h"
#include "face/views/ball_guide.h"
#include "face/views/circular_view.h"
#include "face/views/controllers.h"
#include "face/views/progress_bar.h"
#include "support/pictures.h"
#include "support/sessions/face_session.h"

#include <QAbstractButton>

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

constexpr QColor kPicture{120, 90, 60};

struct ScanScreen : testing::Test, FaceSurroundings {
    void present() {
        const auto page = std::make_shared<NVXLynraViewController>();
        const auto navigation = NavigationController::withRoot<KFaceNavigationController>(page);
        const auto preview = std::make_shared<CameraPreview>();
        preview->setVideoGravity(Gravity::AspectFill);
        preview->setFrame(solidImage({480, 640}, kPicture));
        view = new HXECircularView(page->view());
        view->addCameraPreviewLayer(preview);
        view->showBrandTip(u"Powered by KESTOVA"_s);
        view->showBottomTip(u"Hold still"_s);
        ASSERT_TRUE(screen.host()->present(navigation, false));
    }

    bool turnsBlue(QPoint point) const {
        return waitUntil([&] { return screen.colorAt(point).red() < 80; });
    }

    Screen screen;
    HXECircularView* view = nullptr;
};

TEST_F(ScanScreen, TheRingFillsClockwiseFromItsGapAtTheBottom) {
    present();
    EXPECT_EQ(view->compactLayerFrame().width(), 225);
    EXPECT_NEAR(view->compactLayerFrame().y(), 176.3, 0.05);

    view->showPercent(0.5);
    EXPECT_TRUE(turnsBlue({77, 288}));
    EXPECT_EQ(screen.colorAt({297, 288}), QColor(0xE4, 0xE7, 0xEC));
    EXPECT_EQ(screen.colorAt({187, 398}), kPicture);
    EXPECT_EQ(screen.colorAt({80, 181}), Qt::white);

    view->showPercent(1.2);
    EXPECT_TRUE(waitUntil([&] { return screen.find<HXECircleProgressBar>()->strokeEnd() == 0; }));
    view->showBottomTip(u"  "_s);
    EXPECT_TRUE(screen.texts().contains(u"Hold still"_s));
}

TEST_F(ScanScreen, TheGuideLeadsToTheRimAndOpensItsTarget) {
    present();
    auto* guide = new NVXBallViewManager(view);
    guide->showBallView(true);
    const std::pair<int, QPoint> targets[] = {
        {0, {187, 176}}, {3, {299, 288}}, {6, {187, 401}}, {9, {75, 288}}, {-1, {299, 288}}};
    for (const auto& [orientation, target] : targets) {
        guide->showBallProgress(0, orientation);
        EXPECT_LT(screen.colorAt(target).red(), 80) << orientation;
    }
    guide->showBallProgress(0.95, 1);
    const QColor open = screen.colorAt({267, 194});
    EXPECT_GT(open.green(), open.blue());
    screen.screenshot(u"face guide open"_s);
}

TEST_F(ScanScreen, TheGuideShowsFromAMovesStartUntilTheFaceIsLostAndGoesWithItsAction) {
    present();
    auto action =
        std::make_shared<HeadMoveAction>(view, std::make_shared<NVXLynraFaceTipsManager>());
    LynraFaceState state;
    const auto showsGuideWith = [&](bool hasFace) {
        state.has_face = hasFace;
        action->frameDidUpdate(state);
        return screen.find<NVXBallViewManager>() != nullptr;
    };
    EXPECT_FALSE(showsGuideWith(true));
    action->triggerEvent(LYEventCode::ActionStarted, u"0"_s, {});
    ASSERT_TRUE(showsGuideWith(true));
    const QPointer<QWidget> guide = screen.find<NVXBallViewManager>();
    EXPECT_FALSE(showsGuideWith(false));
    EXPECT_FALSE(showsGuideWith(true));

    // The camera's queue may be the last to hold the action.
    runInBackground([&] { action.reset(); });
    EXPECT_TRUE(waitUntil([&] { return guide.isNull(); }));
}

TEST_F(ScanScreen, FollowsTheHostsTheme) {
    useTheme(R"({"bool": {"title_bar_left": false, "kface_show_common_remind": true},
                 "integer": {"titlebar_bg_angle": 45}})",
             R"({"title_back": "Close", "kface_common_remind": "Take off your hat, please."})");
    present();
    ASSERT_TRUE(screen.button(u"Close"_s));
    EXPECT_GT(screen.button(u"Close"_s)->x(), 250);
    EXPECT_TRUE(screen.texts().contains(u"Take off your hat, please."_s));
    view->showStopScanTip(u"Stop"_s);
    view->setStopScanButtonHidden(false);
    screen.screenshot(u"face themed"_s);

    ASSERT_TRUE(screen.press(u"Stop"_s));
    EXPECT_FALSE(screen.button(u"Stop"_s));
}

} // namespace
} // namespace kestova::test
