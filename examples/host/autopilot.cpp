#include "autopilot.h"

#include "progress.h"
#include <kestova/alert.h>
#include <kestova/configurator.h>
#include <kestova/tessel_facade.h>

#include <QAbstractButton>
#include <QLabel>

namespace host {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatienceWithPage = 15s;
/// Longer than any time-out of the SDK, each of which shows an alert.
constexpr auto kPatience = 120s;

/// Presses the first button within reach whose object name or text is one of `names`.
bool press(QWidget& screen, const QStringList& names) {
    for (auto* button : screen.findChildren<QAbstractButton*>()) {
        const bool isWanted = names.contains(button->objectName()) ||
                              names.contains(button->text(), Qt::CaseInsensitive);
        if (isWanted && button->isEnabled() &&
            screen.childAt(button->mapTo(&screen, button->rect().center())) == button) {
            printLine("press: " +
                      (button->text().isEmpty() ? button->objectName() : button->text()));
            button->click();
            return true;
        }
    }
    return false;
}

void giveUp(QWidget& screen, const QWidget& alert) {
    if (const auto* title = alert.findChild<QLabel*>()) {
        printLine("alert: " + title->text());
    }
    if (!press(screen, {"Quit", "Exit", "Got it"})) {
        kestova::KSVTesselFacade::sharedInstance().exit();
    }
}

void actOnPage(QWidget& screen, const Sight& sight, std::chrono::milliseconds rest) {
    if (rest == 0ms && !sight.pageButton.isEmpty()) {
        printLine("press: " + sight.pageButton.section('\n', 0, 0));
        sight.page->page()->runJavaScript("document.querySelector('button:enabled')?.click()");
    } else if (rest == kPatienceWithPage) {
        press(screen, {"back"});
    }
}

} // namespace

void actUnattended(QWidget& screen, const Sight& sight, std::chrono::milliseconds rest) {
    auto& flow = kestova::KSVTesselFacade::sharedInstance();
    if (const auto* alert = screen.findChild<QWidget*>(kestova::kAlertObjectName)) {
        giveUp(screen, *alert);
    } else if (rest >= kPatience) {
        flow.exit();
    } else if (sight.page) {
        actOnPage(screen, sight, rest);
    } else if (flow.isBusy()) {
        press(screen, {"capture", "submit"});
    } else if (rest == 0ms) {
        press(screen, {kestova::kStartButtonName});
    }
}

} // namespace host
