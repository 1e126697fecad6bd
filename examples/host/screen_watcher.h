#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace host {

/// What a user would say is on the screen.
struct Sight {
    /// Of all visible labels and buttons.
    QStringList texts;
    /// Null when no page is on show.
    QPointer<QWebEngineView> page;
    /// That of the page's first enabled button; empty also for a page without the JS bridge.
    QString pageButton;

    bool operator==(const Sight&) const = default;
};

/// Looks at the screen ten times a second, and tells when it has come to rest.
class ScreenWatcher {
public:
    /// Called at every look while nothing changes. `rest` is 0 at the first of them.
    using Listener = std::function<void(const Sight& sight, std::chrono::milliseconds rest)>;

    ScreenWatcher(QWidget& screen, Listener listener);

private:
    void look();

    QWidget& screen_;
    Listener listener_;
    QTimer timer_;
    Sight last_;
    int sameLooks_ = 0;
    /// Pages answer later, perhaps after this watcher has gone.
    std::shared_ptr<QString> pageButton_ = std::make_shared<QString>();
};

} // namespace host
