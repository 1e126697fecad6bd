#pragma once

#include "gateway/ciphers.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::gateway {

enum class KeyName { Online, Test, Page };

/// The private keys of a build, and the initialisation vector that it shares with its clients.
class Keys {
public:
    struct Unwrapped {
        AesKey key;
        KeyName wrappedFor;
    };

    /// Where this build keeps the pairs that it generated.
    static std::filesystem::path developmentFolder();

    /// Reads online.pem, test.pem and page.pem; throws when one is missing.
    explicit Keys(const std::filesystem::path& folder = developmentFolder());

    const PrivateKey& operator[](KeyName name) const;

    /// Absent when `wrapped` is no AES key under any of the three.
    std::optional<Unwrapped> unwrap(std::string_view wrapped) const;

private:
    PrivateKey online_;
    PrivateKey test_;
    PrivateKey page_;
};

} // namespace kestova::gateway
