#pragma once

#include <QString>

#include <optional>

namespace kestova {

/// The user default that every new page takes its user agent from.
inline constexpr QLatin1StringView kUserAgentKey{"UserAgent"};

struct UserAgentFacts {
    QString appName;
    QString appVersion;
    std::optional<QString> standardUserAgent;
    QString deviceModel;
    QString systemName;
    QString systemVersion;
    /// The system's full description, which may end in "(Build 21A5)".
    QString systemDescription;
    QString webEngineVersion;
};

class KSVUserAgent {
public:
    KSVUserAgent() = delete;

    // Both start the web engine, on the main thread.
    static std::optional<QString> standardUserAgent();
    static QString defaultUserAgent();

    /// "name/version", the standard user agent or one made up in its place, and "Mobile/build".
    static QString compose(const UserAgentFacts& facts);
};

} // namespace kestova
