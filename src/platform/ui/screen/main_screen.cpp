/*
 * Builds a black window with a white portrait area in its middle, and decides what lies on top
 * there and which widget gets the input. Controllers go to the modal stack, while overlays and
 * alerts are kept in two lists here. restack() sets the order and the focus again after a view,
 * overlay or alert is added. The screen built last is the current one, and the global metrics
 * follow it.
 */
#include "kestova/main_screen.h"

#include "platform/ui/screen/application_state.h"
#include "platform/ui/screen/modal_stack.h"
#include "platform/ui/screen/status_bar.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QEvent>
#include <QThread>

namespace kestova {
namespace {

constexpr int kBodyFontSize = 15;
/// Height for width of the shortest phone that the flows are laid out for, 375 by 667.
constexpr double kShortestPortrait = 667.0 / 375.0;

MainScreen* currentScreen = nullptr;

// Later entries lie above earlier ones, hence the walk from the back.
QWidget* lastShown(const std::vector<QPointer<QWidget>>& widgets) {
    for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget) {
        if (*widget && !(*widget)->isHidden()) {
            return *widget;
        }
    }
    return nullptr;
}

void raiseAll(std::vector<QPointer<QWidget>>& widgets) {
    std::erase(widgets, nullptr);
    for (QWidget* widget : widgets) {
        widget->raise();
    }
}

/// As wide as a portrait screen of the whole height can be, and centred.
QRect portraitWithin(QSize size) {
    // A window of 800 by 667 gives a width of 375 at x 212; one of 300 by 667 is used whole.
    const int width = std::min(size.width(), qRound(size.height() / kShortestPortrait));
    return {(size.width() - width) / 2, 0, width, size.height()};
}

void cover(QWidget* portrait, QWidget* widget) {
    widget->setParent(portrait);
    widget->setGeometry(portrait->rect());
    // Keeps a click that the cover leaves unhandled from going on to the portrait area.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    widget->show();
}

} // namespace

MainScreen::MainScreen(QWidget* parent, QSize size)
    : QWidget(parent),
      portrait_(new QWidget(this)),
      modalStack_(std::make_unique<ModalStack>(*this)) {
    currentScreen = this;
    setFixedSize(size);
    setBackgroundColor(this, Qt::black);
    portrait_->setGeometry(portraitWithin(size));
    setScreenMetrics(portrait_->size(), devicePixelRatio());
    setFont(systemFont(kBodyFontSize));
    setBackgroundColor(portrait_, Qt::white);
    statusBar_ = new StatusBar(this, portrait_);
    relayApplicationState(this);
}

MainScreen::~MainScreen() {
    // Has to come first: it runs disappearance hooks and closes alerts, which calls restack() on
    // this screen, and it takes the views out of the widget tree before QWidget's destructor
    // deletes the children.
    modalStack_->setRoot(nullptr);
    if (currentScreen == this) {
        currentScreen = nullptr;
        setScreenMetrics(kDefaultSize, 1);
    }
    // The controllers that went with the screen delete their widgets through the main queue. A
    // host that lets its screen go after its event loop has ended runs that queue no more, so it
    // runs here once.
    if (QThread::currentThread()->loopLevel() == 0) {
        QCoreApplication::sendPostedEvents();
    }
}

MainScreen* MainScreen::current() {
    return currentScreen;
}

MainScreen* MainScreen::holding(const QWidget* widget) {
    // Goes two parents up, so the widget must be a direct child of the portrait area, as an alert
    // is.
    QWidget* portrait = widget ? widget->parentWidget() : nullptr;
    return portrait ? static_cast<MainScreen*>(portrait->parentWidget()) : nullptr;
}

void MainScreen::setRootViewController(std::shared_ptr<ViewController> controller) {
    modalStack_->setRoot(controller);
}

std::shared_ptr<ViewController> MainScreen::rootViewController() const {
    return modalStack_->root();
}

std::shared_ptr<ViewController> MainScreen::frontViewController() const {
    return modalStack_->front();
}

void MainScreen::addOverlay(QWidget* overlay) {
    overlays_.emplace_back(overlay);
    cover(portrait_, overlay);
    restack();
}

void MainScreen::addAlert(QWidget* alert) {
    alerts_.emplace_back(alert);
    cover(portrait_, alert);
    restack();
}

bool MainScreen::event(QEvent* event) {
    if (currentScreen == this &&
        (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)) {
        setScreenMetrics(portrait_->size(), devicePixelRatio());
    }
    return QWidget::event(event);
}

bool MainScreen::focusNextPrevChild(bool next) {
    QWidget* owner = inputOwner();
    return owner ? cycleFocusWithin(owner, next) : QWidget::focusNextPrevChild(next);
}

QWidget* MainScreen::inputOwner() const {
    QWidget* alert = lastShown(alerts_);
    return alert ? alert : lastShown(overlays_);
}

void MainScreen::restack() {
    // A newly attached view lands above its siblings, so the bar, the overlays and the alerts are
    // raised in that order, which leaves alerts uppermost. The bar repaints because the front
    // controller may prefer another style.
    statusBar_->raise();
    statusBar_->update();
    raiseAll(overlays_);
    raiseAll(alerts_);

    QWidget* owner = inputOwner();
    // Focus already inside the owner stays where it is. Without a focus widget isAncestorOf() is
    // false and the owner takes it.
    if (owner && !owner->isAncestorOf(QApplication::focusWidget())) {
        owner->setFocus();
    }
}

} // namespace kestova
