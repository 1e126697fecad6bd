#include "web/browser.h"

#include "kestova/web.h"
#include "web/utils.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace kestova {
namespace {

Browser* browser = nullptr;

/// Serves nothing. Chromium reports a navigation only when its scheme has a handler.
class SignalSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
    }
};

bool isSchemeRegistered() {
    return !QWebEngineUrlScheme::schemeByName(kBridgeScheme.latin1()).name().isEmpty();
}

void configure(QWebEngineSettings& settings) {
    // Pages of a package call servers. WebView keeps them from the rest of the disk.
    settings.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings.setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

} // namespace

void prepareWebContainer() {
    if (isSchemeRegistered()) {
        return;
    }
    QWebEngineUrlScheme scheme(kBridgeScheme.latin1());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

Browser& Browser::instance() {
    if (!browser) {
        browser = new Browser;
        stopFirstAtExit();
    }
    return *browser;
}

bool Browser::isRunning() {
    return browser != nullptr;
}

void Browser::stopFirstAtExit() {
    qRemovePostRoutine(stop);
    qAddPostRoutine(stop);
}

void Browser::stop() {
    delete std::exchange(browser, nullptr);
}

Browser::Browser() {
    prepareWebContainer();
    profile_ = new QWebEngineProfile;
    ownUserAgent_ = profile_->httpUserAgent();
    configure(*profile_->settings());
    if (isSchemeRegistered()) {
        profile_->installUrlSchemeHandler(kBridgeScheme.latin1(),
                                          new SignalSchemeHandler(profile_));
    } else {
        qCWarning(webLog,
                  "Call kestova::prepareWebContainer() before making the QApplication: "
                  "pages that replace console.log cannot use the JS bridge now");
    }
}

Browser::~Browser() {
    for (const QPointer<QObject>& view : views_) {
        delete view.data();
    }
    delete profile_;
}

void Browser::adopt(QObject* view) {
    std::erase(views_, nullptr);
    views_.emplace_back(view);
}

} // namespace kestova
