#include "gateway/ciphers.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>

namespace kestova::gateway {
namespace {

const unsigned char* in(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

unsigned char* out(std::string& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

template <class T, class Free>
std::unique_ptr<T, Free> owned(T* object, Free free) {
    return {object, free};
}

} // namespace

PrivateKey::PrivateKey(const std::filesystem::path& file) {
    // In a test this is the process's first use of OpenSSL, and the SDK's threads outlive `main`.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (const auto source = owned(BIO_new_file(file.c_str(), "r"), BIO_free)) {
        key_.reset(PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    }
    if (!key_) {
        throw std::runtime_error("cannot read the private key " + file.string());
    }
}

std::string PrivateKey::publicKey() const {
    std::string der(i2d_PUBKEY(key_.get(), nullptr), '\0');
    unsigned char* end = out(der);
    i2d_PUBKEY(key_.get(), &end);
    return der;
}

std::optional<std::string> PrivateKey::decrypt(std::string_view block) const {
    const auto context = owned(EVP_PKEY_CTX_new(key_.get(), nullptr), EVP_PKEY_CTX_free);
    std::string plain(EVP_PKEY_get_size(key_.get()), '\0');
    std::size_t length = plain.size();
    if (EVP_PKEY_decrypt_init(context.get()) <= 0 ||
        EVP_PKEY_decrypt(context.get(), out(plain), &length, in(block), block.size()) <= 0) {
        return std::nullopt;
    }
    return plain.substr(0, length);
}

std::string PrivateKey::sign(std::string_view data) const {
    const auto context = owned(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::string signature(EVP_PKEY_get_size(key_.get()), '\0');
    std::size_t length = signature.size();
    if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), out(signature), &length, in(data), data.size()) != 1) {
        throw std::runtime_error("cannot sign");
    }
    return signature;
}

AesKey::AesKey(std::string key, std::string iv) : key_(std::move(key)), iv_(std::move(iv)) {
    if (key_.size() != kSize || iv_.size() != kSize) {
        throw std::invalid_argument("an AES key and its initialisation vector have 16 bytes");
    }
}

std::string AesKey::encrypt(std::string_view data) const {
    return run(data, true).value();
}

std::optional<std::string> AesKey::decrypt(std::string_view data) const {
    return run(data, false);
}

std::optional<std::string> AesKey::run(std::string_view data, bool encrypts) const {
    const auto context = owned(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string result(data.size() + kSize, '\0');
    int head = 0;
    int tail = 0;
    if (!EVP_CipherInit(context.get(), EVP_aes_128_cbc(), in(key_), in(iv_), encrypts ? 1 : 0) ||
        !EVP_CipherUpdate(context.get(), out(result), &head, in(data),
                          static_cast<int>(data.size())) ||
        !EVP_CipherFinal(context.get(), out(result) + head, &tail)) {
        return std::nullopt;
    }
    result.resize(head + tail);
    return result;
}

} // namespace kestova::gateway
