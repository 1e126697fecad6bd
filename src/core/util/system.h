#pragma once

#include <QString>

#include <optional>

namespace kestova {

class NVXSystem {
public:
    NVXSystem() = delete;

    /// The system version as a number: "12.4.1" gives 12.4.
    static double systemVer();
    static QString modelString();

    /// False for an absent text and for an empty sub-text.
    static bool privateContainsString(const std::optional<QString>& text, const QString& subString);
};

} // namespace kestova
