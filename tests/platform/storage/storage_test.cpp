/*
 * Checks path joining, the keychain, user defaults, property lists, strings tables and the lookup
 * of resource bundles, with real files in the app's folders or in temporary ones. Unreadable input
 * gives an empty result, or the key itself for a localized string. The resource code also warns,
 * once for each problem, and the tests compare those warnings word for word. The resource folder
 * is global state, so the test that changes it puts it back.
 */
#include "kestova/resources.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/keychain.h"
#include "platform/storage/property_list.h"
#include "platform/storage/strings_table.h"
#include "platform/storage/user_defaults.h"
#include "support/files.h"
#include "support/warnings.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kestova {
namespace {

TEST(Files, ANameFromOutsideStaysInsideItsFolder) {
    // Only a whole ".." component means the parent: it cancels "icons", while the dots within
    // "a..b.png" belong to the name. A leading slash does not lead out of the folder either.
    EXPECT_EQ(pathInside("/theme", "icons/../a..b.png"), u"/theme/a..b.png"_s);
    EXPECT_EQ(pathInside("/theme", "/etc/passwd"), u"/theme/etc/passwd"_s);
    // The second name resolves to /theme2/b, which a plain comparison with the prefix "/theme"
    // would let through. The empty name would stand for the folder itself, and the last one holds
    // a null character, at which a C file call would stop reading.
    for (const QString& name : {u".."_s, u"a/../../theme2/b"_s, u"/../b"_s, u""_s, u"a\0b"_s}) {
        EXPECT_FALSE(pathInside("/theme", name)) << name;
    }
}

TEST(Keychain, IsPrivateAndSetsACorruptFileAside) {
    // Starts from a file cut off in the middle. Reading finds no password, and once a new one has
    // been stored, the torn bytes are found under the ".corrupt" name.
    const QString path = test::writeFile(joinPath(libraryFolder(), "keychain.json"), "{\"torn");
    EXPECT_FALSE(Keychain::password("a", "b/c"));

    ASSERT_TRUE(Keychain::setPassword("a", "b/c", "secret"));
    EXPECT_EQ(Keychain::password("a", "b/c"), u"secret"_s);
    // Both pairs would join to "a/b/c", so the two parts must be kept apart in the stored key.
    EXPECT_FALSE(Keychain::password("a/b", "c"));
    EXPECT_EQ(readFile(path + ".corrupt"), "{\"torn"_ba);
    EXPECT_FALSE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther));
}

TEST(UserDefaults, KeepsJsonTypesAboveRegisteredDefaults) {
    // The number 1, the text "1" and true must come back as three different types.
    const QVariant value = QVariantMap{{"list", QVariantList{1, "1", true}}};
    UserDefaults::registerDefault("a/b", "fallback");

    ASSERT_TRUE(UserDefaults::setValue("a/b", value));
    // A refused value leaves the stored one in place.
    EXPECT_FALSE(UserDefaults::setValue("a/b", QRect()));
    EXPECT_EQ(UserDefaults::value("a/b"), value);

    // Removing uncovers the registered default again, rather than leaving the key without a value.
    ASSERT_TRUE(UserDefaults::remove("a/b"));
    EXPECT_EQ(UserDefaults::value("a/b"), QVariant("fallback"));
}

TEST(PropertyList, ReadsNestedValuesAndRefusesDamage) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
        <key>on</key><true/><key>count</key><integer>3</integer>
        <key>list</key><array><dict><key>name</key><string>é</string></dict></array>
        </dict></plist>)";
    const QString path = joinPath(cachesFolder(), "Config.plist");
    EXPECT_FALSE(readPropertyList(path));

    const QVariantMap expected{
        {"on", true}, {"count", 3}, {"list", QVariantList{QVariantMap{{"name", "é"}}}}};
    EXPECT_EQ(readPropertyList(test::writeFile(path, xml)), expected);
    // The first 130 bytes end after the complete entry for "count", with the dict still open: what
    // was read up to there must be dropped, not returned. The second text has the signature of a
    // binary property list but no valid body.
    for (const QByteArray& damaged : {xml.first(130), "bplist00junk"_ba, ""_ba}) {
        EXPECT_FALSE(readPropertyList(test::writeFile(path, damaged)));
    }
}

TEST(StringsTable, GivesTheKeyForWhatItCannotRead) {
    // The string is raw, so the escapes reach the parser as written. An entry inside a comment
    // does not count, whereas "//" inside quotes is text, and the unclosed last entry does not
    // spoil the one before it.
    test::writeFile(joinPath(cachesFolder(), "en.strings"), R"(/* "hidden" = "no"; */
        "kit:title" = "Say \"hi\"\n\U00e9 // kept"; // a remark
        "torn" = "never closed)");

    EXPECT_EQ(localizedString(cachesFolder(), "en", "kit:title"), "Say \"hi\"\né // kept");
    EXPECT_EQ(localizedString(cachesFolder(), "en", "hidden"), "hidden");
    EXPECT_EQ(localizedString(cachesFolder(), "en", "torn"), "torn");
    EXPECT_EQ(localizedString(cachesFolder(), "fr", "kit:title"), "kit:title");
}

TEST(StringsTable, SaysOnceOfATableThatCannotBeReadAndOfAKeyThatItLacks) {
    test::CapturedWarnings warnings("kestova.resources");
    const QString table = test::writeFile(joinPath(cachesFolder(), "en.strings"), R"("a" = "A";)");

    EXPECT_EQ(localizedString(cachesFolder(), "en", "a"), u"A"_s);
    EXPECT_TRUE(warnings.take().isEmpty());
    // The second round repeats both failures and must add no warning.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(localizedString(cachesFolder(), "en", "b"), u"b"_s);
        EXPECT_EQ(localizedString(cachesFolder(), "fr", "a"), u"a"_s);
    }
    EXPECT_THAT(warnings.take(),
                testing::ElementsAre(
                    u"Kestova's strings table %1 has no text for \"b\""_s.arg(table),
                    u"Kestova cannot read fr.strings in %1: it is missing. Install the resource "
                    "bundles there, or name their folder with kestova::setResourceFolder()."_s.arg(
                        cachesFolder())));
}

TEST(MainBundle, SaysOnceWhatIsMissingAndWhereItLooked) {
    // Kept to be restored at the end, since the folder applies to the whole process.
    const QString shipped = MainBundle::path();
    const QTemporaryDir resources;
    test::writeFile(resources.filePath("Kit.bundle/a.json"), "{}");
    setResourceFolder(resources.path());
    test::CapturedWarnings warnings("kestova.resources");
    const auto cannotRead = [&](const QString& what) {
        return u"Kestova cannot read %1 in %2: it is missing. Install the resource bundles there, "
               u"or "
               "name their folder with kestova::setResourceFolder()."_s.arg(what, resources.path());
    };

    EXPECT_TRUE(MainBundle::checkResource(u"Kit.bundle/a.json"_s));
    EXPECT_TRUE(MainBundle::checkResource(u"Kit.bundle"_s));
    // Six failed checks give two warnings. Kit.bundle exists, so its missing file is named;
    // Strings.bundle is missing as a whole, so the bundle is named once for both of its files.
    for (int time = 0; time < 2; ++time) {
        EXPECT_FALSE(MainBundle::checkResource(u"Kit.bundle/b.json"_s));
        EXPECT_FALSE(MainBundle::checkResource(u"Strings.bundle/en.strings"_s));
        EXPECT_FALSE(MainBundle::checkResource(u"Strings.bundle/fr.strings"_s));
    }
    EXPECT_THAT(warnings.take(), testing::ElementsAre(cannotRead(u"Kit.bundle/b.json"_s),
                                                      cannotRead(u"Strings.bundle"_s)));

    const QTemporaryDir empty;
    // A new folder is judged afresh: a.json, found before, is now missing. With no bundle at all,
    // one general warning replaces those for single resources.
    setResourceFolder(empty.path());
    EXPECT_FALSE(MainBundle::checkResource(u"Kit.bundle/a.json"_s));
    EXPECT_FALSE(MainBundle::checkResource(u"Strings.bundle/en.strings"_s));
    EXPECT_THAT(
        warnings.take(),
        testing::ElementsAre(u"Kestova finds no resource bundles in %1. Install the resource "
                             "bundles there, or name their folder with "
                             "kestova::setResourceFolder()."_s.arg(empty.path())));
    // The temporary folders are deleted when the test returns, so later lookups must not point
    // there.
    setResourceFolder(shipped);
}

} // namespace
} // namespace kestova
