#pragma once

#include "platform/runtime/lifetime.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace kestova {

/// The host's theme. Every look-up tries the theme folder and then the kit bundle, so a theme
/// carries only what it changes. Files are read when the store is loaded. Safe on any thread, and a
/// store stays usable for its holders after it was dropped.
class KSVMosaicConfig {
public:
    /// The sections of "resources.json".
    static constexpr QLatin1StringView kImageSection{"image"};
    static constexpr QLatin1StringView kColorSection{"color"};
    static constexpr QLatin1StringView kBoolSection{"bool"};
    static constexpr QLatin1StringView kIntegerSection{"integer"};

    /// Loads the store when there is none. Null while the theme's resources or strings are not
    /// valid JSON.
    static std::shared_ptr<KSVMosaicConfig> sharedInstance();

    /// Never null: in place of a missing store, one that answers absent, false or 0 to everything.
    static std::shared_ptr<KSVMosaicConfig> current();

    /// Both drop the shared store; the next look-up loads it again.
    static void clearAllData();
    void destroy() { clearAllData(); }

    /// The text of the strings file for exactly this language.
    static std::optional<QByteArray> getResourceStringContent(const QString& language,
                                                              const QString& bundlePath);

    /// An image that the theme names but lacks is null; the kit bundle is not asked then.
    QImage imageWithKey(const QString& key) const;
    std::optional<QString> colorStringWithKey(const QString& key) const;
    /// Transparent for a missing key.
    QColor colorWithKey(const QString& key) const;
    bool boolValueWithKey(const QString& key, bool withDefault = false) const;
    qint64 integerValueWithKey(const QString& key) const;
    bool hasKey(const QString& key, const QString& withType) const;
    std::optional<QString> stringConfig(const QString& key) const;

    /// The theme's layout for a document page. Asking makes `key` the current document type.
    std::optional<QVariantMap> layoutConfig(const QString& key);
    /// An element of the built-in layout.
    std::optional<QVariantMap> innerConfig(const QString& key) const;

    QString currentDocType() const { return currentDocType_.get(); }
    void setCurrentDocType(QString type) { currentDocType_.set(std::move(type)); }
    std::optional<qint64> currentPageNo() const { return currentPageNo_.get(); }
    void setCurrentPageNo(std::optional<qint64> page) { currentPageNo_.set(page); }

private:
    static std::shared_ptr<KSVMosaicConfig> load();
    QVariant resource(const QString& section, const QString& key) const;

    bool isLoaded_ = false;
    Guarded<QString> currentDocType_;
    Guarded<std::optional<qint64>> currentPageNo_;
    QVariantMap layoutConfig_;
    QVariantMap resourceConfig_;
    QVariantMap defaultResourceConfig_;
    QVariantMap innerConfig_;
    QVariantMap stringConfig_;
    QVariantMap defaultStringConfig_;
    QString customBundlePath_;
    QString kestovaKitBundlePath_;
};

} // namespace kestova
