#pragma once

#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestova {

// Keys of the layout.
inline constexpr QLatin1StringView kLayoutViewKey{"view"};
inline constexpr QLatin1StringView kLayoutTypeKey{"type"};
inline constexpr QLatin1StringView kLayoutCameraViewKey{"cameraView"};
inline constexpr QLatin1StringView kLayoutCameraFrameKey{"cameraFrame"};
inline constexpr QLatin1StringView kLayoutSeparatorsKey{"sepPosition"};
inline constexpr QLatin1StringView kLayoutTipKey{"tipkey"};

// Screens of the built-in layout.
inline constexpr QLatin1StringView kStandardFrame{"standard_frame"};
inline constexpr QLatin1StringView kPassportFrame{"passport_frame"};
inline constexpr QLatin1StringView kPassportHalfFrame{"passport_half_frame"};

/// Reads the theme's layout, and turns its fractions into places on the main screen.
class OstraKSVViewUtility {
public:
    OstraKSVViewUtility() = delete;

    /// The screen that the theme names for a page, which becomes the theme's current one.
    static std::optional<QString> viewNameForPage(const QString& pageKey);
    /// An element of the built-in layout; empty when there is none.
    static QVariantMap innerConfig(const QString& key);
    /// That screen of the built-in layout, or the standard one.
    static QVariantMap screenConfig(const std::optional<QString>& viewName);
    /// The "type" of one part of a screen.
    static QString partType(const QVariantMap& screenConfig, const QString& part);

    /// What stands before the "#"; empty without one.
    static QString classNameFromKey(const QString& key);

    /// From the centre's x and y and the width, as fractions of the displayed picture, and the
    /// ratio of width to height. Empty without a ratio.
    static QRectF cameraFrame(const QVariantList& frame);

    /// An identity card in the middle of the screen.
    static QRectF centeredCardRect();

    /// Whether the screen has a home indicator to keep clear of.
    static bool isPhoneX();
};

} // namespace kestova
