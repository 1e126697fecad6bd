#include "core/util/utils.h"

#include "core/settings/device_info.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "support/files.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestova {
namespace {

TEST(Utils, ReadsColoursAndGivesTransparentForTheRest) {
    const std::pair<const char*, QRgb> cases[] = {
        {"#6bcdfd", 0xFF6BCDFD},
        {" 0x6BCDFD\n", 0xFF6BCDFD},
        {"806BCDFD", 0x806BCDFD},
        {"ZZCD-1", 0xFF00CD00},
        {"#FFF", 0},
        {"", 0},
    };
    for (const auto& [text, rgba] : cases) {
        EXPECT_EQ(NVXUtils::colorFromString(text).rgba(), rgba) << text;
    }
}

TEST(Utils, ChoosesTheStringsTableByLanguageCodeThenByPreferredLanguage) {
    const QTemporaryDir resources;
    for (const QByteArray table : {"id", "en", "zh-Hans", "en-PH", "th-TH"}) {
        test::writeFile(resources.filePath("kit.bundle/" + table + ".strings"),
                        "\"kit:name\" = \"" + table + "\";");
    }
    setResourceFolder(resources.path());
    const QLocale usual;

    const std::tuple<qint64, const char*, const char*> cases[] = {
        {6, "id_ID", "id"},     {6, "ms_MY", "en"},       {10, "en_PH", "th-TH"},
        {-5, "en_PH", "en-PH"}, {-1, "en_US", "zh-Hans"},
    };
    for (const auto& [code, locale, table] : cases) {
        NVXDeviceInfo::getInstance().setLanguageCode(code);
        QLocale::setDefault(QLocale(locale));
        EXPECT_EQ(NVXUtils::localizedStringForKey("kit:name"), table) << code << ' ' << locale;
    }
    EXPECT_EQ(NVXUtils::localizedStringForKey("kit:other"), "kit:other");
    EXPECT_EQ(NVXUtils::localizedStringForKey("missing:name"), "name");
    EXPECT_EQ(NVXUtils::localizedStringForKey("name"), "");

    QLocale::setDefault(usual);
    setResourceFolder({});
}

} // namespace
} // namespace kestova
