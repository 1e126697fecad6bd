#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QWebEngineProfile;

namespace kestova {

inline constexpr QLatin1StringView kBridgeScheme{"wallexbridge"};

/// The container's share of Qt WebEngine: one profile, apart from any that the host has, which
/// keeps nothing on disk. Main thread only.
class Browser {
public:
    /// The first call starts Chromium.
    static Browser& instance();
    static bool isRunning();

    QWebEngineProfile* profile() const { return profile_; }

    /// What Chromium calls itself when it is told nothing else.
    const QString& ownUserAgent() const { return ownUserAgent_; }

    /// Has `view` deleted when the application ends, if it is still there: Chromium cannot stop
    /// under a living page.
    void adopt(QObject* view);

    /// Qt undoes its subsystems at exit in the reverse order of their first use, and a page starts
    /// some as it comes on show. This puts the deletion of the views ahead of them again.
    static void stopFirstAtExit();

private:
    static void stop();

    Browser();
    ~Browser();

    QWebEngineProfile* profile_;
    QString ownUserAgent_;
    std::vector<QPointer<QObject>> views_;
};

} // namespace kestova
