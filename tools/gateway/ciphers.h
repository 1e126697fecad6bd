#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace kestova::gateway {

/// The private half of an RSA key, used with PKCS#1 v1.5 padding.
class PrivateKey {
public:
    /// Throws when the PEM file cannot be read.
    explicit PrivateKey(const std::filesystem::path& file);

    /// The DER SubjectPublicKeyInfo of the other half.
    std::string publicKey() const;

    std::optional<std::string> decrypt(std::string_view block) const;
    /// Over the SHA-256 digest.
    std::string sign(std::string_view data) const;

private:
    std::shared_ptr<evp_pkey_st> key_;
};

/// AES-128-CBC with PKCS#7 padding.
class AesKey {
public:
    static constexpr std::size_t kSize = 16;

    /// Throws unless both have `kSize` bytes.
    AesKey(std::string key, std::string iv);

    std::string encrypt(std::string_view data) const;
    std::optional<std::string> decrypt(std::string_view data) const;

    const std::string& text() const { return key_; }

private:
    std::optional<std::string> run(std::string_view data, bool encrypts) const;

    std::string key_;
    std::string iv_;
};

} // namespace kestova::gateway
