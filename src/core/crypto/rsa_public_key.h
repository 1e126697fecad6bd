#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

struct evp_pkey_st;

namespace kestova {

/// An RSA public key in memory, used with PKCS#1 v1.5 padding. Safe on any thread.
class RsaPublicKey {
public:
    /// Absent unless `der` starts with a PKCS#1 RSAPublicKey.
    static std::optional<RsaPublicKey> fromPkcs1(const QByteArray& der);

    /// One block of the key's size. Absent when `data` does not fit into it.
    std::optional<QByteArray> encrypt(const QByteArray& data) const;

    /// Whether `signature` was made over the SHA-256 digest of `data` with this key's private half.
    bool verifies(const QByteArray& data, const QByteArray& signature) const;

private:
    explicit RsaPublicKey(evp_pkey_st* key);

    std::shared_ptr<evp_pkey_st> key_;
};

} // namespace kestova
