/*
 * Compares the AES, RSA and signature functions with the openssl tool, so that a mistake made
 * alike in both directions cannot cancel itself out. Public keys come from the build settings and
 * their private halves from the gateway's development folder. Refusals count as much as successes:
 * damaged input has to give no value at all rather than a partial one.
 */
#include "build_settings.h"
#include "core/crypto/crypto_manager.h"
#include "core/util/utils.h"
#include "gateway/keys.h"
#include "platform/runtime/literals.h"
#include "support/files.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

namespace kestova {
namespace {

using namespace CCryptoManager;

constexpr QLatin1StringView kKeyText{"0123456789abcdef"};
const QLatin1StringView kOnlineKey{build::kOnlinePublicKey};
const QLatin1StringView kTestKey{build::kTestPublicKey};

QString privateKeyFile(const char* name) {
    return QString::fromStdString(gateway::Keys::developmentFolder() / name);
}

// Splits the first argument at its spaces, so whatever may contain a space itself, such as a path,
// belongs in the list.
std::optional<QByteArray> openssl(const QString& arguments, const QStringList& more,
                                  const QByteArray& input = {}) {
    return test::runTool(u"openssl"_s, arguments.split(u' ') + more, input);
}

TEST(Crypto, AesAgreesWithOpenssl) {
    const QString iv = QString::fromLatin1(QByteArray(build::kAesIv).toHex());
    for (const QString& keyText : {QString(kKeyText), u"short"_s}) {
        // The tool wants the key as 32 hexadecimal digits. A shorter text is filled up with zero
        // bytes: "short" becomes 73686f7274 followed by 22 zeros.
        const QString key = QString::fromLatin1(keyText.toUtf8().leftJustified(16, '\0').toHex());
        // The sizes lie around the 16-byte block. Padding adds at least one byte, so 15 bytes give
        // one block, 16 give two, and empty input still gives one.
        for (const int size : {0, 15, 16, 1000}) {
            const QByteArray plain(size, 'x');
            const auto expected =
                openssl(u"enc -aes-128-cbc"_s, {u"-K"_s, key, u"-iv"_s, iv}, plain);
            ASSERT_TRUE(expected);
            EXPECT_EQ(AESEncrypt(plain, keyText), expected);
            EXPECT_EQ(AESDecrypt(*expected, keyText), plain);
        }
    }
}

TEST(Crypto, AesRefusesABrokenCiphertextAndAMissingKey) {
    // Twenty bytes make two blocks. Fifteen bytes of that are no whole block; sixteen are, but
    // they decrypt to text that does not end in padding.
    const QByteArray cipher = *AESEncrypt(QByteArray(20, 'x'), kKeyText);
    EXPECT_FALSE(AESDecrypt(cipher.first(15), kKeyText));
    EXPECT_FALSE(AESDecrypt(cipher.first(16), kKeyText)) << "its padding is gone";
    EXPECT_FALSE(AESDecrypt({}, kKeyText));

    for (const QString& keyText : {QString(), u""_s}) {
        EXPECT_FALSE(AESEncrypt("secret", keyText)) << keyText.isNull();
        EXPECT_FALSE(AESDecrypt(*AESEncrypt("secret", QString(kKeyTextLength, QChar())), keyText));
    }
}

TEST(Crypto, TokensAreFreshHexadecimalOfTheLengthAsked) {
    // The length counts digits, not bytes. The checks below put its limits at 1 or more and 32.
    const QString token = *generateToken(16);
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{16}$"_s).match(token).hasMatch()) << token;
    EXPECT_NE(generateToken(16), token);
    EXPECT_EQ(generateToken(32)->size(), 32);
    EXPECT_FALSE(generateToken(0));
    EXPECT_FALSE(generateToken(33));
    EXPECT_EQ(calculateMD5(u"abc"_s), u"900150983cd24fb0d6963f7d28e17f72"_s);
    EXPECT_FALSE(calculateMD5({}));
}

TEST(Crypto, TheHolderOfThePrivateKeyOpensAMixedMessage) {
    int answers = 0;
    // Folds the key text after 64 characters, as key files often do; the import has to skip the
    // line break and the blanks.
    const QString foldedKey = QString(kOnlineKey).insert(64, "\r\n\t "_L1);
    mixEncrypt("secret", foldedKey, [&](bool success, const auto& cipher, const auto& wrapped) {
        // Counting the answers shows up a callback that is left out or called twice, which the
        // checks inside it could not.
        ++answers;
        ASSERT_TRUE(success);
        // What RSA wraps is the key as text, so the unwrapped bytes go back into the decryption as
        // a string.
        const auto keyText =
            openssl(u"pkeyutl -decrypt -inkey"_s, {privateKeyFile("online.pem")}, wrapped);
        ASSERT_TRUE(keyText);
        EXPECT_EQ(AESDecrypt(cipher, QString::fromUtf8(*keyText)), "secret");
    });
    mixEncrypt("secret", u"no key"_s, [&](bool success, const auto& cipher, const auto&) {
        ++answers;
        EXPECT_FALSE(success);
        EXPECT_TRUE(cipher.isEmpty());
    });
    EXPECT_EQ(answers, 2);
}

TEST(Crypto, RsaWrapsAtMostOneKey) {
    // One byte more than the 16 of a key is refused, while empty input is no failure and gives an
    // empty result.
    EXPECT_FALSE(RSAEncrypt(QByteArray(17, 'k'), kOnlineKey));
    EXPECT_EQ(RSAEncrypt({}, kOnlineKey), QByteArray());
}

TEST(Crypto, NoDamagedKeyTextImports) {
    const QByteArray der = QByteArray::fromBase64(build::kOnlinePublicKey);
    // Tries each proper prefix of the key, from nothing up to one byte short of the whole.
    for (qsizetype size = 0; size < der.size(); ++size) {
        EXPECT_FALSE(addPublicKey(QString::fromLatin1(der.first(size).toBase64()))) << size;
    }
    // The byte 0x30 opens a DER sequence, and 0xFF announces 127 bytes of length, of which only
    // one follows.
    EXPECT_FALSE(stripPublicKeyHeader("\x30\xFF\x01")) << "a length that points past the end";
    EXPECT_FALSE(addPublicKey("-----BEGIN PUBLIC KEY-----\n"_L1 + QString(kOnlineKey)));
    // Importing needs the key with its header, whereas the signature check below takes it with or
    // without.
    EXPECT_FALSE(addPublicKey(QString::fromLatin1(stripPublicKeyHeader(der)->toBase64())));
}

TEST(Crypto, ASignatureHoldsOnlyForItsDataAndKey) {
    const QByteArray signature =
        openssl(u"dgst -sha256 -sign"_s, {privateKeyFile("test.pem")}, "protocol").value();
    const auto bareKey = stripPublicKeyHeader(QByteArray::fromBase64(build::kTestPublicKey));

    EXPECT_TRUE(NVXUtils::checkSig("protocol", signature, kTestKey));
    EXPECT_TRUE(
        NVXUtils::checkSig("protocol", signature, QString::fromLatin1(bareKey->toBase64())));
    EXPECT_FALSE(NVXUtils::checkSig("protocoL", signature, kTestKey));
    EXPECT_FALSE(NVXUtils::checkSig("protocol", signature, kOnlineKey));
    EXPECT_FALSE(NVXUtils::checkSig("protocol", {}, kTestKey));
    EXPECT_FALSE(NVXUtils::checkSig("protocol", signature, {}));
}

} // namespace
} // namespace kestova
