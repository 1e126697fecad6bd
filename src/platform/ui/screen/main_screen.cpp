#include "kestova/main_screen.h"

#include "platform/ui/screen/application_state.h"
#include "platform/ui/screen/modal_stack.h"
#include "platform/ui/screen/status_bar.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

#include <QApplication>
#include <QEvent>

namespace kestova {
namespace {

constexpr int kBodyFontSize = 15;

MainScreen* currentScreen = nullptr;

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

void cover(QWidget* screen, QWidget* widget) {
    widget->setParent(screen);
    widget->setGeometry(screen->rect());
    widget->setAttribute(Qt::WA_NoMousePropagation);
    widget->show();
}

} // namespace

MainScreen::MainScreen(QWidget* parent, QSize size)
    : QWidget(parent), modalStack_(std::make_unique<ModalStack>(*this)) {
    currentScreen = this;
    setScreenMetrics(size, devicePixelRatio());
    setFixedSize(size);
    setFont(systemFont(kBodyFontSize));
    setBackgroundColor(this, Qt::white);
    statusBar_ = new StatusBar(this);
    relayApplicationState(this);
}

MainScreen::~MainScreen() {
    modalStack_->setRoot(nullptr);
    if (currentScreen == this) {
        currentScreen = nullptr;
        setScreenMetrics(kDefaultSize, 1);
    }
}

MainScreen* MainScreen::current() {
    return currentScreen;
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
    cover(this, overlay);
    restack();
}

void MainScreen::addAlert(QWidget* alert) {
    alerts_.emplace_back(alert);
    cover(this, alert);
    restack();
}

bool MainScreen::event(QEvent* event) {
    if (currentScreen == this &&
        (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)) {
        setScreenMetrics(size(), devicePixelRatio());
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
    statusBar_->raise();
    statusBar_->update();
    raiseAll(overlays_);
    raiseAll(alerts_);

    QWidget* owner = inputOwner();
    if (owner && !owner->isAncestorOf(QApplication::focusWidget())) {
        owner->setFocus();
    }
}

} // namespace kestova
