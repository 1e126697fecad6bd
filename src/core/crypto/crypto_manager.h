#pragma once

#include "core/crypto/rsa_public_key.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

/// The system's ciphers, as its servers expect them. Every function is stateless, safe on any
/// thread, and absent on failure.
///
/// A key text is 16 ASCII characters that serve as the AES key undecoded. A public key text is the
/// Base64 of an RSA key's DER SubjectPublicKeyInfo, without PEM armour.
namespace kestova::CCryptoManager {

inline constexpr int kKeyTextLength = 16;

/// In upper case, with dashes.
QString generateUUID();

/// Lower-case hexadecimal; absent for the empty text.
std::optional<QString> calculateMD5(const QString& text);

/// Random lower-case hexadecimal characters; absent unless `length` is 1 to 32.
std::optional<QString> generateToken(qint64 length);

/// AES-128-CBC with PKCS#7 padding and the build's fixed initialisation vector. A key text
/// shorter than 16 bytes is filled up with zero bytes; an empty one gives absent.
std::optional<QByteArray> AESEncrypt(const QByteArray& data, const QString& keyText);
std::optional<QByteArray> AESDecrypt(const QByteArray& data, const QString& keyText);
std::optional<QByteArray> AESCrypto(const QByteArray& data, const QString& keyText, bool encrypt);

/// Wraps a key: absent for more than 16 bytes, empty for none.
std::optional<QByteArray> RSAEncrypt(const QByteArray& data, const QString& publicKeyText);

std::optional<RsaPublicKey> addPublicKey(const QString& publicKeyText);

/// The PKCS#1 RSAPublicKey inside a SubjectPublicKeyInfo.
std::optional<QByteArray> stripPublicKeyHeader(const QByteArray& der);

using MixCallback =
    std::function<void(bool success, const QByteArray& encrypted, const QByteArray& wrappedKey)>;

/// Encrypts `data` under a fresh key text and wraps that. Calls back once, before it returns.
void mixEncrypt(const QByteArray& data, const QString& publicKeyText, const MixCallback& callback);

} // namespace kestova::CCryptoManager

// The names under which the log service, the RPC layer and the blob builders know these functions.

namespace kestova::Plinth {
namespace CCryptoManager = kestova::CCryptoManager;
}

namespace kestova::BioAuth {
namespace CCryptoManager = kestova::CCryptoManager;
}

namespace kestova::Kestova {
namespace CCryptoManager = kestova::CCryptoManager;
}
