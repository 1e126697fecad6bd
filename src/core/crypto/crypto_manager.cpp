#include "core/crypto/crypto_manager.h"

#include "build_settings.h"
#include "core/crypto/openssl.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/system_info.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <limits>
#include <memory>

namespace kestova::CCryptoManager {
namespace {

constexpr int kAesBlockSize = 16;
constexpr int kDigestTextLength = 32;
static_assert(sizeof build::kAesIv == kAesBlockSize + 1);

constexpr char kDerSequence = 0x30;
constexpr char kDerBitString = 0x03;
constexpr int kDerLongForm = 0x80;
constexpr char kRsaAlgorithm[] = {0x30,   0x0D, 0x06, 0x09, 0x2A, '\x86', 0x48, '\x86',
                                  '\xF7', 0x0D, 0x01, 0x01, 0x01, 0x05,   0x00};
constexpr char kNoUnusedBits[] = {0x00};

template <std::size_t Size>
bool skipBytes(QByteArrayView& der, const char (&expected)[Size]) {
    if (!der.startsWith(QByteArrayView(expected, Size))) {
        return false;
    }
    der = der.sliced(Size);
    return true;
}

bool skipTagAndLength(QByteArrayView& der, char tag) {
    if (der.size() < 2 || der[0] != tag) {
        return false;
    }
    const int first = static_cast<unsigned char>(der[1]);
    const int size = 2 + (first > kDerLongForm ? first - kDerLongForm : 0);
    if (der.size() < size) {
        return false;
    }
    der = der.sliced(size);
    return true;
}

} // namespace

QString generateUUID() {
    return makeUuid();
}

std::optional<QString> calculateMD5(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

std::optional<QString> generateToken(qint64 length) {
    if (length < 1 || length > kDigestTextLength) {
        return std::nullopt;
    }
    return calculateMD5(generateUUID())->left(length);
}

std::optional<QByteArray> AESEncrypt(const QByteArray& data, const QString& keyText) {
    return AESCrypto(data, keyText, true);
}

std::optional<QByteArray> AESDecrypt(const QByteArray& data, const QString& keyText) {
    return AESCrypto(data, keyText, false);
}

std::optional<QByteArray> AESCrypto(const QByteArray& data, const QString& keyText, bool encrypt) {
    // Zero bytes in place of a missing key would make a cipher that anyone can open.
    if (keyText.isEmpty() || data.size() > std::numeric_limits<int>::max() - kAesBlockSize) {
        return std::nullopt;
    }
    initOpenSsl();
    const QByteArray key = keyText.toUtf8().leftJustified(kKeyTextLength, '\0', true);
    const auto* iv = reinterpret_cast<const unsigned char*>(build::kAesIv);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);

    QByteArray output(data.size() + kAesBlockSize, Qt::Uninitialized);
    int bodyLength = 0;
    int tailLength = 0;
    const bool isDone =
        context &&
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, unsignedBytes(key), iv,
                          encrypt ? 1 : 0) == 1 &&
        EVP_CipherUpdate(context.get(), writableBytes(output), &bodyLength, unsignedBytes(data),
                         static_cast<int>(data.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), writableBytes(output) + bodyLength, &tailLength) == 1;
    if (!isDone) {
        return std::nullopt;
    }
    output.truncate(bodyLength + tailLength);
    return output;
}

std::optional<QByteArray> RSAEncrypt(const QByteArray& data, const QString& publicKeyText) {
    if (data.size() > kKeyTextLength) {
        return std::nullopt;
    }
    const auto key = addPublicKey(publicKeyText);
    if (!key) {
        return std::nullopt;
    }
    return data.isEmpty() ? QByteArray() : key->encrypt(data);
}

std::optional<RsaPublicKey> addPublicKey(const QString& publicKeyText) {
    const auto der = stripPublicKeyHeader(decodeBase64Leniently(publicKeyText.toUtf8()));
    return der ? RsaPublicKey::fromPkcs1(*der) : std::nullopt;
}

std::optional<QByteArray> stripPublicKeyHeader(const QByteArray& der) {
    QByteArrayView rest = der;
    const bool matches = skipTagAndLength(rest, kDerSequence) && skipBytes(rest, kRsaAlgorithm) &&
                         skipTagAndLength(rest, kDerBitString) && skipBytes(rest, kNoUnusedBits);
    return matches ? std::optional(rest.toByteArray()) : std::nullopt;
}

void mixEncrypt(const QByteArray& data, const QString& publicKeyText, const MixCallback& callback) {
    const QString keyText = *generateToken(kKeyTextLength);
    const auto encrypted = AESEncrypt(data, keyText);
    const auto wrappedKey = RSAEncrypt(keyText.toUtf8(), publicKeyText);
    if (encrypted && wrappedKey) {
        callback(true, *encrypted, *wrappedKey);
    } else {
        callback(false, {}, {});
    }
}

} // namespace kestova::CCryptoManager
