/*
 * Drives navigation, modal pages, alerts and the main screen on a test screen, and compares what
 * happens with an expected sequence of entries. Pages log their lifecycle calls, and completions
 * and button actions log to the same list, which makes the order between them visible. Transitions
 * complete later, so tests wait for a final entry, which also empties the log for the next stage.
 * Alerts are tried in three ways: shown directly, queued one by one, and in a sequence where a
 * later alert can overtake an earlier answer.
 */
#include "platform/runtime/literals.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/ui/button.h"
#include "platform/ui/screen/alert_queue.h"
#include "platform/ui/screen/alert_view.h"
#include "platform/ui/screen_metrics.h"
#include "support/fakes/skipping_clock.h"
#include "support/screen.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <thread>

// GoogleTest finds this by the namespace of its argument, so it has to stand in the global one,
// where QRect is declared. Failures then show the numbers instead of raw bytes.
inline void PrintTo(const QRect& rect, std::ostream* stream) {
    *stream << QDebug::toString(rect);
}

inline void PrintTo(const QSize& size, std::ostream* stream) {
    *stream << QDebug::toString(size);
}

namespace kestova {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Page : public ViewController {
public:
    Page(const QString& name, QStringList& log) : log_(log) { setTitle(name); }

    bool allowsSwipe = true;

private:
    void viewWillAppear() override { note("will appear"); }
    void viewDidAppear() override { note("did appear"); }
    // Asks during the call itself whether the page is leaving for good or only being covered.
    void viewWillDisappear() override { note(isBeingPopped() ? "will pop" : "will disappear"); }
    void viewDidDisappear() override { note("did disappear"); }
    bool shouldBeginBackGesture() override { return allowsSwipe; }
    void note(const char* event) { log_ << title() + u' ' + QLatin1StringView(event); }

    // A reference, so the list must outlive the page.
    QStringList& log_;
};

class Controllers : public testing::Test {
protected:
    std::shared_ptr<Page> page(const QString& name) { return std::make_shared<Page>(name, log); }
    Work note(const QString& text) {
        return [this, text] { log << text; };
    }
    // Returns what was logged so far and leaves the log empty. If the entry never comes, the test
    // goes on, and the comparison shows how far things got.
    QStringList logUntil(const QString& last) {
        EXPECT_TRUE(test::waitUntil([&] { return log.contains(last); }));
        return std::exchange(log, {});
    }
    // Tests rely on the order: Leave is button 0 and Stay is button 1.
    Alert question() {
        return {u"Leave verification?"_s,
                u"Your <b>progress</b> will be lost if you leave now."_s,
                {{u"Leave"_s, note(u"leave"_s)}, {u"Stay"_s, note(u"stay"_s)}}};
    }

    // Declared before the screen, so it is destroyed after it, and pages that the screen still
    // holds can log until the end.
    QStringList log;
    test::Screen screen;
    NavigationController& navigation = *screen.navigation();
};

TEST_F(Controllers, TellPagesOfPushPresentDismissAndPopInOrder) {
    const auto first = page(u"A"_s);
    navigation.push(first, true, note(u"pushed"_s));
    EXPECT_THAT(logUntil(u"pushed"_s), ElementsAre("A will appear", "A did appear", "pushed"));
    // The page begins below the bar and fills the rest of the 812 pixels: 812 - 88 = 724.
    EXPECT_EQ(first->view()->geometry(), QRect(0, 88, 375, 724));
    screen.screenshot(u"pushed"_s);

    const auto modal = page(u"B"_s);
    // Lets the page reach beneath the bar, so it gets the full 812 pixels below.
    modal->setExtendsUnderBar(true);
    ASSERT_TRUE(first->present(NavigationController::withRoot(modal), true, note(u"shown"_s)));
    // Both pages hear that the change begins before either hears that it is over, and the
    // completion comes last.
    EXPECT_THAT(logUntil(u"shown"_s), ElementsAre("A will disappear", "B will appear",
                                                  "A did disappear", "B did appear", "shown"));
    EXPECT_EQ(modal->view()->geometry(), QRect(0, 0, 375, 812));
    EXPECT_THAT(screen.texts(), ElementsAre("B"));

    modal->dismiss(true, note(u"gone"_s));
    EXPECT_THAT(logUntil(u"gone"_s), ElementsAre("B will disappear", "A will appear",
                                                 "B did disappear", "A did appear", "gone"));

    ASSERT_TRUE(screen.press(u"back"_s));
    // The back button takes no completion, so the page's last event marks the end.
    EXPECT_THAT(logUntil(u"A did disappear"_s), ElementsAre("A will pop", "A did disappear"));
    EXPECT_THAT(screen.texts(), ElementsAre("Host"));
    EXPECT_EQ(screen.host()->view()->x(), 0);
    EXPECT_FALSE(first->navigationController());
    EXPECT_FALSE(screen.button(u"back"_s));
}

TEST_F(Controllers, CompleteEveryTransitionOnceWhenTheyOverlapOrChangeNothing) {
    const auto modal = std::make_shared<ViewController>();
    // Only the host is on the stack, so there is nothing to pop, yet the completion is still owed.
    navigation.pop(true, note(u"1"_s));
    navigation.push(std::make_shared<ViewController>(), true, note(u"2"_s));
    // The host is already on the stack, so this changes nothing but must complete as well.
    navigation.push(screen.host(), true, note(u"3"_s));
    navigation.push(std::make_shared<ViewController>(), true, note(u"4"_s));
    navigation.popTo(screen.host(), true, note(u"5"_s));
    EXPECT_TRUE(screen.host()->present(modal, true, note(u"6"_s)));
    // The modal is already presented. A refused call returns false and drops its completion, so
    // "refused" must not turn up in the log.
    EXPECT_FALSE(screen.host()->present(modal, true, note(u"refused"_s)));
    modal->dismiss(true, note(u"7"_s));
    modal->dismiss(true, note(u"8"_s));
    // A controller that has been dismissed can present nothing.
    EXPECT_FALSE(modal->present(std::make_shared<ViewController>(), false, note(u"refused"_s)));
    // No completion runs inside the call that was given it, not even where nothing had to change.
    EXPECT_THAT(log, IsEmpty());

    EXPECT_THAT(logUntil(u"8"_s), ElementsAre("1", "2", "3", "4", "5", "6", "7", "8"));
    EXPECT_THAT(navigation.viewControllers(), ElementsAre(screen.host()));
    EXPECT_TRUE(screen.host()->view()->isVisible());
    EXPECT_FALSE(modal->view()->isVisible());
}

TEST_F(Controllers, PopOnASwipeOnlyWhenThePageAllowsIt) {
    const auto top = page(u"A"_s);
    navigation.push(top, false);
    top->allowsSwipe = false;
    // Long enough to pop, but the page forbids it.
    screen.drag({2, 400}, {200, 400});
    top->allowsSwipe = true;
    // Allowed now, but 18 pixels are too short a way, so the page stays. The drag of 198 pixels
    // further down goes past the middle of the screen and pops it.
    screen.drag({2, 400}, {20, 400});
    EXPECT_EQ(navigation.topViewController(), top);

    screen.drag({2, 400}, {200, 400});
    EXPECT_EQ(navigation.topViewController(), screen.host());
}

TEST_F(Controllers, DeleteTheirWidgetsOnTheMainThread) {
    auto controller = NavigationController::withRoot(std::make_shared<ViewController>());
    test::Recorder<bool> deletedOnMain;
    // Connected without a receiver, the lambda runs on whichever thread destroys the widget, and
    // that is the thread it reports.
    QObject::connect(controller->view(), &QObject::destroyed,
                     [deletedOnMain] { deletedOnMain(isMainThread()); });
    // Drops the controller on another thread, while Qt requires widgets to be deleted on the main
    // one. Deletion may come after the join, hence the wait.
    std::thread([&] { controller.reset(); }).join();
    ASSERT_TRUE(deletedOnMain.waitFor());
    EXPECT_TRUE(deletedOnMain.last());
}

TEST_F(Controllers, ShowOneAlertAboveOverlaysAndCloseItBeforeItsAction) {
    Alert alert = question();
    // Replaces the action of Stay. Only one alert can be up at a time, so presenting another from
    // here succeeds only if the answered one has already been taken down.
    alert.buttons[1].action = [this] {
        log << (screen.host()->presentAlert({u"Next"_s}) ? u"closed first"_s : u"still up"_s);
    };
    ASSERT_TRUE(screen.host()->presentAlert(alert));
    // Refused although another controller asks: the limit holds for the screen, not for each
    // controller.
    EXPECT_FALSE(navigation.presentAlert(question()));
    screen.screenshot(u"alert"_s);
    // Neither an overlay nor a page that arrives later may cover the alert, or its button could
    // not be pressed.
    screen.widget()->addOverlay(new QWidget);
    screen.host()->present(std::make_shared<ViewController>(), false);

    ASSERT_TRUE(screen.press(u"Stay"_s));
    EXPECT_THAT(log, ElementsAre("closed first"));
    EXPECT_EQ(screen.alert()->title, "Next");
}

TEST_F(Controllers, KeepTheKeyboardInsideAnAlert) {
    auto* behind = new Button(u"behind"_s, screen.host()->view());
    QObject::connect(behind, &Button::clicked, note(u"behind"_s));
    behind->show();
    // Gives the focus to a button behind the alert, which Space would click if keys still reached
    // it.
    behind->setFocus();
    screen.host()->presentAlert(question());

    // Before any Tab, these keys neither answer nor close the alert, so a key meant for the page
    // underneath chooses nothing.
    for (const auto key : {Qt::Key_Escape, Qt::Key_Space, Qt::Key_Return}) {
        screen.pressKey(key);
    }
    EXPECT_TRUE(screen.alert());
    // Three Tabs over two buttons have to wrap round inside the alert: Leave, Stay, Leave. Right
    // then moves to Stay, and Return presses it.
    for (const auto key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Right, Qt::Key_Return}) {
        screen.pressKey(key);
    }
    EXPECT_THAT(log, ElementsAre("stay"));
    EXPECT_FALSE(screen.alert());
}

TEST_F(Controllers, KeepTheButtonsOfALongAlertWithinReach) {
    // The text is far taller than the screen, and the buttons must not be pushed off it.
    screen.host()->presentAlert({u"A page writes"_s,
                                 u"many words "_s.repeated(500),
                                 {{u"Cancel this verification"_s}, {u"OK"_s}}});
    screen.screenshot(u"long_alert"_s);
    EXPECT_TRUE(screen.button(u"OK"_s));
}

TEST_F(Controllers, TakeTheirAlertAlongWhenDismissed) {
    const auto modal = std::make_shared<ViewController>();
    screen.host()->present(modal, false);
    modal->presentAlert(question());
    modal->dismiss(false, note(u"gone"_s));
    // Only the completion is logged: an alert that goes with its controller runs no button's
    // action.
    EXPECT_THAT(logUntil(u"gone"_s), ElementsAre("gone"));
    EXPECT_FALSE(screen.alert());
    EXPECT_FALSE(modal->presentAlert(question()));
}

TEST_F(Controllers, ShowAlertsInTurnUnlessTheyAreWithdrawnFirst) {
    test::SkippingClock clock;
    ASSERT_TRUE(screen.host()->presentAlert({u"First"_s, {}, {{u"OK"_s}}}));
    const auto withdrawn = presentAlertInTurn(screen.host(), {u"Withdrawn"_s});
    const auto waiting = presentAlertInTurn(screen.host(), question());
    // Withdrawn while still waiting, it is never shown, and neither the alert that is up nor the
    // one behind it is disturbed.
    withdrawn->withdraw();
    EXPECT_EQ(screen.alert()->title, u"First"_s);

    ASSERT_TRUE(screen.press(u"OK"_s));
    clock.skip(1s);
    EXPECT_EQ(screen.alert()->title, u"Leave verification?"_s);
    // Withdrawing an alert that is up closes it without running an action.
    waiting->withdraw();
    EXPECT_FALSE(screen.alert());
    EXPECT_THAT(log, IsEmpty());

    const auto answered = presentAlertInTurn(screen.host(), question());
    ASSERT_TRUE(screen.press(u"Stay"_s));
    ASSERT_TRUE(screen.host()->presentAlert({u"Someone else's"_s}));
    // This alert has been answered already, so withdrawing it must leave alone the one that has
    // since taken its place.
    answered->withdraw();
    EXPECT_EQ(screen.alert()->title, u"Someone else's"_s);
    EXPECT_THAT(log, ElementsAre("stay"));
}

TEST_F(Controllers, ShowTheAlertsOfASequenceOneAfterAnotherAndHeedTheLastAnswer) {
    test::SkippingClock clock;
    const Alert timeUp{u"Time is up"_s, {}, {{u"Quit"_s, note(u"quit"_s)}}};
    AlertSequence alerts;
    // A controller on no screen drops its alert, and holds up none behind it.
    alerts.add(page(u"Gone"_s), question());
    ASSERT_TRUE(screen.host()->presentAlert({u"First"_s, {}, {{u"OK"_s}}}));
    alerts.add(screen.host(), question());
    alerts.add(screen.host(), timeUp);
    ASSERT_TRUE(screen.press(u"OK"_s));
    // "First" was presented outside the sequence, so the clock is moved on before looking for the
    // next alert. Between the sequence's own alerts no such step is needed.
    clock.skip(1s);
    EXPECT_EQ(screen.alert()->title, u"Leave verification?"_s);

    // Another alert is waiting, so this answer's action does not run: "leave" never reaches the
    // log, and only the answer to the last alert counts.
    ASSERT_TRUE(screen.press(u"Leave"_s));
    EXPECT_EQ(screen.alert()->title, u"Time is up"_s);
    ASSERT_TRUE(screen.press(u"Quit"_s));
    EXPECT_FALSE(screen.alert());
    EXPECT_THAT(log, ElementsAre("quit"));

    alerts.add(screen.host(), question());
    alerts.add(screen.host(), timeUp);
    // Drops both the alert that is up and the one waiting, with no action run. The sequence can
    // still be used afterwards.
    alerts.withdrawAll();
    clock.skip(1s);
    EXPECT_FALSE(screen.alert());
    alerts.add(screen.host(), timeUp);
    ASSERT_TRUE(screen.press(u"Quit"_s));
    EXPECT_THAT(log, ElementsAre("quit", "quit"));
}

TEST_F(Controllers, AnswerAnAlertOfASequenceTakenAwayWithoutAButtonAsItsFirstButtonWould) {
    const Alert timeUp{u"Time is up"_s, {}, {{u"Quit"_s, note(u"quit"_s)}}};
    const AlertChoice noteOvertaken = [this](std::size_t button) {
        log << u"overtaken %1"_s.arg(button);
    };
    AlertSequence alerts;
    alerts.add(screen.host(), question(), noteOvertaken);
    ASSERT_TRUE(screen.alert());
    // No button was pressed, so the first one, Leave, is taken as the answer. Nothing is waiting
    // behind it, so its action runs and not the overtaken handler.
    screen.host()->dismissAlert();
    EXPECT_THAT(logUntil(u"leave"_s), ElementsAre("leave"));

    // An answer that a later alert takes the place of is still heard of, by its button.
    alerts.add(screen.host(), question(), noteOvertaken);
    alerts.add(screen.host(), timeUp);
    // Stay is button 1 and an alert is waiting, so the handler receives 1 in place of the action
    // "stay".
    ASSERT_TRUE(screen.press(u"Stay"_s));
    EXPECT_EQ(screen.alert()->title, u"Time is up"_s);
    screen.host()->dismissAlert();
    EXPECT_THAT(logUntil(u"quit"_s), ElementsAre("overtaken 1", "quit"));

    // What is withdrawn, or what no screen can show, answers nothing.
    alerts.add(screen.host(), question(), noteOvertaken);
    alerts.withdrawAll();
    alerts.add(page(u"Gone"_s), question(), noteOvertaken);
    // Drained twice, so that work posted by the first round also gets its turn before the log is
    // expected to be empty.
    test::drainMainQueue();
    test::drainMainQueue();
    EXPECT_FALSE(screen.alert());
    EXPECT_THAT(log, IsEmpty());
    alerts.add(screen.host(), timeUp);
    ASSERT_TRUE(screen.press(u"Quit"_s));
    EXPECT_THAT(logUntil(u"quit"_s), ElementsAre("quit"));
}

// As the host does whose screen outlives its event loop: nothing would run the main queue after it.
TEST(MainScreen, DeletesTheWidgetsOfTheControllersThatGoWithIt) {
    auto screen = std::make_unique<MainScreen>();
    auto navigation = NavigationController::withRoot(std::make_shared<ViewController>());
    screen->setRootViewController(navigation);
    const QPointer<QWidget> view = navigation->view();
    // From here on the test holds no reference, so the view should go with the screen. The
    // QPointer turns null once it is deleted.
    navigation.reset();

    screen.reset();
    EXPECT_TRUE(view.isNull());
}

// The flows are laid out for a phone held upright, and a wide or short screen would cut them off.
TEST(MainScreen, FitsTheWholePortraitScreenInsideAnySizeAndCentresIt) {
    struct Case {
        QSize given;
        QRect portrait;
    };
    // The portrait area takes the full height and at most 9/16 of it in width, rounded down. For
    // 1920 by 1080 that is 607 of 607.5, and half of the remaining 1313 puts the left edge at 656.
    // A screen of 375 by 812 is narrower than that and keeps its full width.
    const Case cases[] = {
        {{375, 812}, {0, 0, 375, 812}},    {{375, 667}, {0, 0, 375, 667}},
        {{1024, 640}, {332, 0, 360, 640}}, {{1920, 1080}, {656, 0, 607, 1080}},
        {{400, 600}, {31, 0, 337, 600}},
    };
    for (const auto& [given, portrait] : cases) {
        SCOPED_TRACE(testing::PrintToString(given));
        test::Screen screen(given);
        ASSERT_TRUE(screen.host()->presentAlert({u"Alert"_s}));
        const auto placeOf = [&](const QWidget* widget) {
            // Translates the widget's corner into the screen widget's coordinates, however deeply
            // it is nested.
            return QRect(widget->mapTo(screen.widget(), QPoint()), widget->size());
        };

        EXPECT_EQ(screen.widget()->size(), given);
        // The bounds that pages see start at zero, whatever margin lies beside the portrait area.
        EXPECT_EQ(screenBounds(), QRect(QPoint(), portrait.size()));
        EXPECT_EQ(placeOf(screen.navigation()->view()), portrait);
        EXPECT_EQ(placeOf(screen.find<AlertView>()), portrait);
        // Tests the pixel just outside the left edge, which exists only where there is a margin.
        if (portrait.left() > 0) {
            EXPECT_EQ(screen.colorAt({portrait.left() - 1, given.height() / 2}), Qt::black);
        }
        screen.screenshot(u"portrait_%1x%2"_s.arg(given.width()).arg(given.height()));
    }
}

TEST_F(Controllers, HearOfEachRealChangeOfTheApplicationStateOnce) {
    // Sets a known state before anyone observes, so that reaching it is not counted.
    test::setApplicationActive(true);
    const auto resign =
        observeNotification(kApplicationWillResignActive, [&](auto&) { log << u"resign"_s; });
    const auto become =
        observeNotification(kApplicationDidBecomeActive, [&](auto&) { log << u"active"_s; });
    // An alert on the screen must not pass for a change of the application's state.
    screen.host()->presentAlert(question());
    // Four calls make two real changes: the first repeats the starting state and the third repeats
    // the second.
    for (const bool active : {true, false, false, true}) {
        test::setApplicationActive(active);
    }
    EXPECT_THAT(log, ElementsAre("resign", "active"));
}

} // namespace
} // namespace kestova
