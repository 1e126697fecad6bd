#include "core/crypto/rsa_public_key.h"

#include "core/crypto/openssl.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace kestova {

RsaPublicKey::RsaPublicKey(EVP_PKEY* key) : key_(key, EVP_PKEY_free) {}

std::optional<RsaPublicKey> RsaPublicKey::fromPkcs1(const QByteArray& der) {
    initOpenSsl();
    const unsigned char* cursor = unsignedBytes(der);
    EVP_PKEY* key = d2i_PublicKey(EVP_PKEY_RSA, nullptr, &cursor, der.size());
    return key ? std::optional(RsaPublicKey(key)) : std::nullopt;
}

std::optional<QByteArray> RsaPublicKey::encrypt(const QByteArray& data) const {
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(key_.get(), nullptr), EVP_PKEY_CTX_free);
    QByteArray block(EVP_PKEY_get_size(key_.get()), Qt::Uninitialized);
    auto length = static_cast<std::size_t>(block.size());
    const bool isDone = context && EVP_PKEY_encrypt_init(context.get()) > 0 &&
                        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) > 0 &&
                        EVP_PKEY_encrypt(context.get(), writableBytes(block), &length,
                                         unsignedBytes(data), data.size()) > 0;
    return isDone ? std::optional(block) : std::nullopt;
}

bool RsaPublicKey::verifies(const QByteArray& data, const QByteArray& signature) const {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    return context &&
           EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) == 1 &&
           EVP_DigestVerify(context.get(), unsignedBytes(signature), signature.size(),
                            unsignedBytes(data), data.size()) == 1;
}

} // namespace kestova
