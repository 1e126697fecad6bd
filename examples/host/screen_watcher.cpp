#include "screen_watcher.h"

#include <QAbstractButton>
#include <QLabel>

namespace host {
namespace {

constexpr std::chrono::milliseconds kLookInterval{100};
/// Longer than a transition takes.
constexpr int kLooksToRest = 4;

QString textOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button ? button->objectName() + button->text() : QString();
}

} // namespace

ScreenWatcher::ScreenWatcher(QWidget& screen, Listener listener)
    : screen_(screen), listener_(std::move(listener)) {
    timer_.callOnTimeout([this] { look(); });
    timer_.start(kLookInterval);
}

void ScreenWatcher::look() {
    Sight sight;
    for (QWidget* widget : screen_.findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* page = qobject_cast<QWebEngineView*>(widget)) {
            sight.page = page;
        } else if (const QString text = textOf(widget); !text.isEmpty()) {
            sight.texts.append(text);
        }
    }
    if (sight.page != last_.page) {
        pageButton_ = std::make_shared<QString>();
    }
    if (sight.page) {
        sight.pageButton = *pageButton_;
        sight.page->page()->runJavaScript(
            "window.WallexJSBridge && document.querySelector('button:enabled')?.innerText",
            [text = pageButton_](const QVariant& result) { *text = result.toString(); });
    }

    sameLooks_ = sight == last_ ? sameLooks_ + 1 : 0;
    last_ = sight;
    if (sameLooks_ >= kLooksToRest) {
        listener_(sight, (sameLooks_ - kLooksToRest) * kLookInterval);
    }
}

} // namespace host
