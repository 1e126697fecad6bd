#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace kestova {

// The theme keys that several document views read. The others stand beside their one reader.

inline constexpr QLatin1StringView kDocFrameBackgroundColorKey{"kdoc_frame_bg_color"};
inline constexpr QLatin1StringView kDocFrameTipsColorKey{"kdoc_frame_tips_color"};
inline constexpr QLatin1StringView kDocScanTipsDetailKey{"kdoc_scan_tips_detail"};
inline constexpr QLatin1StringView kDocCloseKey{"kdoc_dialog_close"};

/// What the fancy views light up in, whatever the theme.
inline constexpr QColor kDocHighlightColor{24, 144, 255};

/// Transparent when neither the theme nor the kit bundle has it.
QColor docThemeColor(const QString& key);

class OstraKDocLocalizedString {
public:
    OstraKDocLocalizedString() = delete;

    /// `defaultValue` stands in for a text that is missing or empty.
    static QString localizedStringWithKey(const QString& key, const QString& defaultValue = {});

    /// The same for the tip of a page: only the second page has a default.
    static QString pageTipWithKey(const QString& key, std::optional<qint64> pageNo);
};

} // namespace kestova
