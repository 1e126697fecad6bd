#include "web/user_agent.h"

#include "platform/runtime/literals.h"
#include "platform/runtime/system_info.h"
#include "platform/storage/bundle.h"
#include "web/browser.h"

#include <QSysInfo>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <algorithm>

namespace kestova {
namespace {

constexpr qsizetype kMajorVersionDigits = 3;
constexpr qsizetype kVersionComponents = 3;

QString shortEngineVersion(const QString& full) {
    if (full.isEmpty()) {
        return u"0.0.0"_s;
    }
    const qsizetype digits =
        std::ranges::find_if_not(full, [](QChar c) { return c.isDigit(); }) - full.begin();
    return full.sliced(std::max<qsizetype>(digits - kMajorVersionDigits, 0))
        .section(u'.', 0, kVersionComponents - 1);
}

QString madeUpUserAgent(const UserAgentFacts& facts) {
    const QString model = QString(facts.deviceModel).remove(" Simulator"_L1);
    const bool isHandheld = model.contains("iPhone"_L1) || model.contains("iPad"_L1);
    return u"Mozilla/5.0 (%1; CPU %2 %3 like Mac OS X) AppleWebKit/%4 (KHTML, like Gecko)"_s.arg(
        model, isHandheld ? u"iPhone OS"_s : facts.systemName,
        QString(facts.systemVersion).replace(u'.', u'_'),
        shortEngineVersion(facts.webEngineVersion));
}

QString systemBuild(const QString& description) {
    constexpr QLatin1StringView kMarker{"Build "};
    const qsizetype marker = description.indexOf(kMarker);
    if (marker < 0) {
        return u"13C75"_s;
    }
    QString build = description.sliced(marker + kMarker.size());
    build.chop(1);
    return build;
}

} // namespace

std::optional<QString> KSVUserAgent::standardUserAgent() {
    const QString& own = Browser::instance().ownUserAgent();
    return own.isEmpty() ? std::nullopt : std::optional(own);
}

QString KSVUserAgent::defaultUserAgent() {
    return compose({.appName = MainBundle::name(),
                    .appVersion = MainBundle::version(),
                    .standardUserAgent = standardUserAgent(),
                    .deviceModel = machineModel(),
                    .systemName = QSysInfo::kernelType(),
                    .systemVersion = systemVersion(),
                    .systemDescription = QSysInfo::prettyProductName(),
                    .webEngineVersion = QString::fromLatin1(qWebEngineChromiumVersion())});
}

QString KSVUserAgent::compose(const UserAgentFacts& facts) {
    return u"%1/%2 %3 Mobile/%4"_s.arg(facts.appName, facts.appVersion,
                                       facts.standardUserAgent.value_or(madeUpUserAgent(facts)),
                                       systemBuild(facts.systemDescription));
}

} // namespace kestova
