#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"
#include "core/theme/config_center.h"
#include "core/theme/mosaic_config.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/files.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace kestova {
namespace {

class ThemeTest : public testing::Test {
protected:
    ThemeTest() {
        setResourceFolder(folder.path());
        write("KestovaKit.bundle/resources.json", R"({
            "color": {"title": "#111111", "ring": "#222222"}, "bool": {"line": false},
            "image": {"back": "back.png", "logo": "back.png", "badge": "back.png"}})");
        write("KestovaKit.bundle/strings_default.json", R"({"hello": "Hello", "bye": "Bye"})");
        QImage(2, 2, QImage::Format_Mono).save(folder.filePath("KestovaKit.bundle/back.png"));
    }

    ~ThemeTest() override {
        setResourceFolder({});
        KestovaMutableSetting::getInstance().setMosaic(std::nullopt);
        NVXDeviceInfo::getInstance().setLanguageName(std::nullopt);
        QDir(cachesFolder()).removeRecursively();
    }

    QString write(const QString& name, const QByteArray& bytes) {
        return test::writeFile(folder.filePath(name), bytes);
    }

    /// Zips the folder "theme", then replaces `from` by `to` in the archive's bytes.
    QString zipTheme(const QByteArray& from = {}, const QByteArray& to = {}) {
        QFile::remove(folder.filePath("theme.zip"));
        EXPECT_TRUE(
            test::runTool("zip", {"-qry0", "../theme.zip", "."}, {}, folder.filePath("theme")));
        return write("theme.zip", readFile(folder.filePath("theme.zip"))->replace(from, to));
    }

    static QStringList unpackedFiles() {
        QStringList names;
        QDirIterator file(cachesFolder(), QDir::Files | QDir::System, QDirIterator::Subdirectories);
        while (file.hasNext()) {
            names.append(QDir(cachesFolder()).relativeFilePath(file.next()));
        }
        return names;
    }

    const QTemporaryDir folder;
    const BioConfigCenter& center = BioConfigCenter::sharedInstance();
};

TEST_F(ThemeTest, AZippedThemeOverridesOnlyWhatItCarries) {
    write("theme/resources.json", R"({"color": {"title": "#ABCDEF"},
        "image": {"logo": "missing.png", "badge": "../outside.png"}})");
    write("theme/strings_zh.json", R"({"hello": "你好"})");
    write("theme/strings_default.json", R"({"hello": "Hi"})");
    write("theme/layout.json", R"({"kdoc": {"card_1": {"view": "standard_frame"}}})");
    QFile::copy(folder.filePath("KestovaKit.bundle/back.png"), cachesFolder() + "/outside.png");
    const auto before = KSVMosaicConfig::sharedInstance();

    NVXDeviceInfo::getInstance().setLanguageName(u"zh_HK"_s);
    KestovaMutableSetting::getInstance().setMosaic(center.unzipMosaicFile(zipTheme()).value());
    const auto theme = KSVMosaicConfig::sharedInstance();

    EXPECT_EQ(before->colorWithKey("title").name(), "#111111");
    EXPECT_EQ(theme->colorWithKey("title").name(), "#abcdef");
    EXPECT_EQ(theme->colorWithKey("ring").name(), "#222222");
    EXPECT_FALSE(theme->boolValueWithKey("line", true));
    EXPECT_TRUE(theme->boolValueWithKey("unknown", true));
    EXPECT_EQ(theme->stringConfig("hello"), u"你好"_s);
    EXPECT_EQ(theme->stringConfig("bye"), u"Bye"_s);
    EXPECT_FALSE(theme->imageWithKey("back").isNull());
    EXPECT_TRUE(theme->imageWithKey("logo").isNull());
    EXPECT_TRUE(theme->imageWithKey("badge").isNull());
    EXPECT_TRUE(theme->innerConfig(theme->layoutConfig("card_1")->value("view").toString()));
}

TEST_F(ThemeTest, AnInvalidThemeGivesNoStoreUntilItIsMended) {
    write("theme/resources.json", "{torn");
    KestovaMutableSetting::getInstance().setMosaic(folder.filePath("theme"));
    EXPECT_EQ(KSVMosaicConfig::sharedInstance(), nullptr);
    EXPECT_FALSE(KSVMosaicConfig::current()->stringConfig("hello"));

    write("theme/resources.json", "{}");
    EXPECT_EQ(KSVMosaicConfig::current()->stringConfig("hello"), u"Hello"_s);
}

TEST_F(ThemeTest, AHostileOrDamagedArchiveWritesNothingOutsideItsFolder) {
    write("theme/aa_b.txt", "content");
    const struct {
        QByteArray from;
        QByteArray to;
        QStringList files;
    } cases[] = {
        {"aa_b.txt", "aa\\b.txt", {"KSVConfig/aa/b.txt"}},
        {"aa_b.txt", "/tmp/b.x", {"KSVConfig/tmp/b.x"}},
        {"aa_b.txt", "../b.txt", {}},
        {"aa_b.txt", "..\\b.txt", {}},
        {"aa_b.txt", "aa\0b.txt"_ba, {}},
        {"content", "corrupt", {}},
        {"PK\x01\x02", "PK\x09\x09", {}},
    };
    for (const auto& [from, to, files] : cases) {
        EXPECT_EQ(center.unzipMosaicFile(zipTheme(from, to)).has_value(), !files.isEmpty())
            << to.toStdString();
        EXPECT_EQ(unpackedFiles(), files);
        QDir(cachesFolder()).removeRecursively();
    }
}

TEST_F(ThemeTest, ALinkOrAnUnwritableEntryFailsThePackage) {
    write("theme/page.html", "<p>");
    QDir().mkpath(cachesFolder() + "/weboffline/page.html");
    EXPECT_FALSE(center.unzipOfflinePackageFile(zipTheme()));

    QFile::link("/etc", folder.filePath("theme/link"));
    EXPECT_FALSE(center.unzipMosaicFile(zipTheme()));
    EXPECT_THAT(unpackedFiles(), testing::Not(testing::Contains("KSVConfig/link")));
    EXPECT_FALSE(QFileInfo::exists(cachesFolder() + "/KSVConfig/link"));
}

} // namespace
} // namespace kestova
