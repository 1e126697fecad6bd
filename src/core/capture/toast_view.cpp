#include "core/capture/toast_view.h"

#include "kestova/class_registry.h"
#include "kestova/main_screen.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/bundle.h"
#include "platform/ui/images.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/widgets.h"

#include <QKeyEvent>
#include <QPointer>

#include <atomic>

namespace kestova {
namespace {

constexpr QSizeF kBadgeSize{60, 60};
constexpr QSizeF kSpinnerSize{30, 30};

class Overlay : public QWidget {
public:
    Overlay() {
        setObjectName(kToastObjectName);
        setFocusPolicy(Qt::ClickFocus);
        setCursor(Qt::BusyCursor);
        addImage(u"background.png"_s, kBadgeSize);
        addImage(u"progress.png"_s, kSpinnerSize)->startSpinning();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }

private:
    ImageView* addImage(const QString& name, QSizeF size) {
        auto* view = new ImageView(bioAuthEngineImage(name), this);
        view->setGeometry(centeredRect(size, QRectF(screenBounds()).center()).toRect());
        return view;
    }
};

struct Toast {
    std::atomic<bool> isShowing = false;
    /// Main thread.
    QPointer<Overlay> overlay;
};

// Follows the flag as it is now, not the call that asked for this: calls from different threads can
// reach the main thread in the other order.
void matchFlag() {
    Toast& toast = immortal<Toast>();
    MainScreen* screen = MainScreen::current();
    if (!toast.isShowing) {
        delete toast.overlay.data();
    } else if (!toast.overlay && screen) {
        toast.overlay = new Overlay;
        screen->addOverlay(toast.overlay);
    }
}

void setShowing(bool showing) {
    if (immortal<Toast>().isShowing.exchange(showing) != showing || isMainThread()) {
        runOnMain(matchFlag);
    }
}

} // namespace

void KSVToastView::show() {
    setShowing(true);
}

void KSVToastView::dismiss() {
    setShowing(false);
}

bool KSVToastView::isShowing() {
    return immortal<Toast>().isShowing;
}

void core::registerClasses() {
    ClassRegistry::add(kToastClassName, ToastViewClass{.show = KSVToastView::show,
                                                       .dismiss = KSVToastView::dismiss});
}

QImage bioAuthEngineImage(const QString& name) {
    return namedImage(MainBundle::resourcePath("BioAuthEngine.bundle/image/"_L1 + name));
}

} // namespace kestova
