/*
 * Reads a theme folder and the kit bundle into one store and answers look-ups for images, colours,
 * flags, numbers, texts and layouts from it. The store is loaded on first demand and shared until
 * `clearAllData` drops it; after loading, its maps stay unchanged, and only the current document
 * type and page move. Resources and texts come from the theme first and the kit second, while
 * document layouts come from the theme alone.
 */
#include "core/theme/mosaic_config.h"

#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"
#include "core/theme/built_in_layout.h"
#include "core/util/utils.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kLayoutFile{"layout.json"};
constexpr QLatin1StringView kResourcesFile{"resources.json"};
constexpr QLatin1StringView kDocumentLayoutsKey{"kdoc"};

using SharedStore = Guarded<std::shared_ptr<KSVMosaicConfig>>;

/// Empty for a missing file, absent for one that is no JSON object.
std::optional<QVariantMap> parseThemeFile(const std::optional<QByteArray>& text) {
    // The two outcomes matter to `load`: a theme without "resources.json" is valid and changes
    // nothing, while a broken one rejects the whole theme.
    return text ? parseJsonObject(*text) : QVariantMap();
}

std::optional<QVariantMap> readThemeFile(const QString& folder, const QString& name) {
    return parseThemeFile(readFile(joinPath(folder, name)));
}

/// Tries "zh_HK", then "zh", then "default".
std::optional<QVariantMap> readStrings(const QString& folder) {
    const QString language = NVXUtils::currentLanguage();
    // Only the first part is kept, so "zh-Hant-HK" falls back to "zh" without trying "zh-Hant".
    // For a plain "en" both names are equal and the same file is merely tried twice.
    const QString baseLanguage = QString(language).replace(u'_', u'-').section(u'-', 0, 0);
    for (const QString& name : {language, baseLanguage, QString(kDefaultLanguageName)}) {
        // The first file that can be read decides. If it is broken the result is absent, and no
        // further language is tried.
        if (const auto text = KSVMosaicConfig::getResourceStringContent(name, folder)) {
            return parseThemeFile(text);
        }
    }
    return QVariantMap();
}

QVariant entryOf(const QVariantMap& resources, const QString& section, const QString& key) {
    // A missing section becomes an empty map, so it gives the same invalid value as a missing key.
    return resources.value(section).toMap().value(key);
}

} // namespace

std::shared_ptr<KSVMosaicConfig> KSVMosaicConfig::sharedInstance() {
    return immortal<SharedStore>().with([](std::shared_ptr<KSVMosaicConfig>& store) {
        // A failed load leaves the store null and is not remembered, so each later call reads the
        // files again until they are valid.
        if (!store) {
            store = load();
        }
        return store;
    });
}

std::shared_ptr<KSVMosaicConfig> KSVMosaicConfig::current() {
    auto store = sharedInstance();
    // The substitute is new at each call and not shared, so a document type or page set on it is
    // gone at the next call.
    return store ? store : std::make_shared<KSVMosaicConfig>();
}

void KSVMosaicConfig::clearAllData() {
    immortal<SharedStore>().set(nullptr);
}

std::shared_ptr<KSVMosaicConfig> KSVMosaicConfig::load() {
    const QString themeFolder = KestovaMutableSetting::getInstance().getMosaic();
    const QString kitFolder = MainBundle::resourcePath(kKitBundleName);
    const auto resources = readThemeFile(themeFolder, kResourcesFile);
    const auto strings = readStrings(themeFolder);
    // Only these two files of the theme can reject it. A broken layout or kit file becomes an
    // empty map below.
    if (!resources || !strings) {
        return nullptr;
    }

    const QVariantMap none;
    auto store = std::make_shared<KSVMosaicConfig>();
    // Tells a loaded store from the substitute that `current` hands out; `boolValueWithKey`
    // depends on it.
    store->isLoaded_ = true;
    store->layoutConfig_ =
        readThemeFile(themeFolder, kLayoutFile).value_or(none).value(kDocumentLayoutsKey).toMap();
    store->resourceConfig_ = *resources;
    store->defaultResourceConfig_ = readThemeFile(kitFolder, kResourcesFile).value_or(none);
    store->innerConfig_ = builtInLayout();
    store->stringConfig_ = *strings;
    store->defaultStringConfig_ = readStrings(kitFolder).value_or(none);
    store->customBundlePath_ = themeFolder;
    store->kestovaKitBundlePath_ = kitFolder;
    return store;
}

std::optional<QByteArray> KSVMosaicConfig::getResourceStringContent(const QString& language,
                                                                    const QString& bundlePath) {
    const auto path = pathInside(bundlePath, u"strings_%1.json"_s.arg(language));
    // A name that yields no path reads like a missing file, so `readStrings` goes on to its next
    // candidate.
    return path ? readFile(*path) : std::nullopt;
}

QImage KSVMosaicConfig::imageWithKey(const QString& key) const {
    // The file must be sought in the folder whose "resources.json" named it. `resource` does not
    // say which one answered, so the theme is asked separately.
    const bool isThemed = entryOf(resourceConfig_, kImageSection, key).isValid();
    const auto name = textValue(resource(kImageSection, key));
    const QString& folder = isThemed ? customBundlePath_ : kestovaKitBundlePath_;
    return name ? NVXUtils::imageFromName(*name, folder) : QImage();
}

std::optional<QString> KSVMosaicConfig::colorStringWithKey(const QString& key) const {
    return textValue(resource(kColorSection, key));
}

QColor KSVMosaicConfig::colorWithKey(const QString& key) const {
    return NVXUtils::colorFromString(colorStringWithKey(key).value_or(QString()));
}

bool KSVMosaicConfig::boolValueWithKey(const QString& key, bool withDefault) const {
    const QVariant value = resource(kBoolSection, key);
    // A stored value beats `withDefault`, even when it is false. Without a loaded theme the answer
    // is false, even for a default of true.
    return value.isValid() ? boolValue(value) : isLoaded_ && withDefault;
}

qint64 KSVMosaicConfig::integerValueWithKey(const QString& key) const {
    return integerValue(resource(kIntegerSection, key));
}

bool KSVMosaicConfig::hasKey(const QString& key, const QString& withType) const {
    return resource(withType, key).isValid();
}

std::optional<QString> KSVMosaicConfig::stringConfig(const QString& key) const {
    const auto text = textValue(stringConfig_.value(key));
    // Reached whenever the theme's value gives no text, whereas `resource` turns to the kit only
    // when the theme has no value.
    return text ? text : textValue(defaultStringConfig_.value(key));
}

std::optional<QVariantMap> KSVMosaicConfig::layoutConfig(const QString& key) {
    // Happens before the look-up, so the document type changes even when the theme has no layout
    // for this key.
    setCurrentDocType(key);
    return dictionaryValue(layoutConfig_.value(key));
}

std::optional<QVariantMap> KSVMosaicConfig::innerConfig(const QString& key) const {
    return dictionaryValue(innerConfig_.value(key));
}

QVariant KSVMosaicConfig::resource(const QString& section, const QString& key) const {
    const QVariant themed = entryOf(resourceConfig_, section, key);
    // Decides key by key: a theme that sets one colour still gets its other colours from the kit.
    return themed.isValid() ? themed : entryOf(defaultResourceConfig_, section, key);
}

} // namespace kestova
