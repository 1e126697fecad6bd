/*
 * Puts a focused button as large as the host view beneath the toast and counts its clicks, so that
 * a mouse or key event that gets through changes a number. On this base the tests cover repeated
 * shows, a show without images and a background show that is dismissed halfway.
 */
#include "core/capture/toast_view.h"

#include "kestova/resources.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/ui/button.h"
#include "support/screen.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace kestova {
namespace {

constexpr QPoint kMiddle{187, 406};

class Toast : public testing::Test {
protected:
    Toast() {
        auto* button = new Button(u"start"_s, screen.host()->view());
        button->resize(screen.host()->view()->size());
        button->show();
        button->setFocus();
        QObject::connect(button, &Button::clicked, [this] { ++clicks; });
    }

    test::Screen screen;
    int clicks = 0;
};

TEST_F(Toast, BlocksMouseAndKeyboardButNotAnAlertAndDoesNotNest) {
    KSVToastView::dismiss();
    KSVToastView::show();
    // Shows do not add up: the single dismissal further down has to undo both.
    KSVToastView::show();
    screen.screenshot(u"toast"_s);
    EXPECT_LT(screen.colorAt(kMiddle).lightness(), 100);
    screen.click({50, 300});
    for (const auto key : {Qt::Key_Space, Qt::Key_Tab, Qt::Key_Return}) {
        screen.pressKey(key);
    }
    screen.host()->presentAlert({u"No network"_s, {}, {{u"OK"_s}}});
    EXPECT_TRUE(screen.press(u"OK"_s));
    // Closing the alert must not give the focus back to the button, or this key would click it.
    screen.pressKey(Qt::Key_Space);
    EXPECT_EQ(clicks, 0);

    KSVToastView::dismiss();
    screen.click({50, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Toast, BlocksAlsoWithoutItsImages) {
    const QString shipped = MainBundle::path();
    setResourceFolder(u"/nonexistent"_s);
    KSVToastView::show();
    // Only the show itself runs without the folder; the checks already have it back.
    setResourceFolder(shipped);
    EXPECT_EQ(screen.colorAt(kMiddle), QColor(Qt::white));
    EXPECT_FALSE(screen.button(u"start"_s));
    KSVToastView::dismiss();
}

TEST_F(Toast, StaysAwayWhenADismissalOvertakesABackgroundShow) {
    test::Recorder<bool> returned;
    // The copy of the recorder in the thread reports to the original, on which the test waits.
    const std::jthread background([returned] {
        KSVToastView::show();
        returned(true);
    });
    // Without serving events, so that the background call's step is still queued.
    while (!KSVToastView::isShowing()) {
        std::this_thread::yield();
    }
    // The toast counts as showing while its background caller has not yet returned.
    EXPECT_EQ(returned.count(), 0U);
    KSVToastView::dismiss();
    ASSERT_TRUE(returned.waitFor());
    EXPECT_FALSE(screen.find(kToastObjectName));
}

} // namespace
} // namespace kestova
