#include "gateway/keys.h"

namespace kestova::gateway {
namespace {

/// The wrong private key may give noise in place of an error.
bool isKeyText(const std::string& text) {
    return text.size() == AesKey::kSize && text.find_first_not_of("0123456789abcdef") == text.npos;
}

} // namespace

std::filesystem::path Keys::developmentFolder() {
    return KESTOVA_DEVELOPMENT_KEYS_DIR;
}

Keys::Keys(const std::filesystem::path& folder)
    : online_(folder / "online.pem"), test_(folder / "test.pem"), page_(folder / "page.pem") {}

const PrivateKey& Keys::operator[](KeyName name) const {
    return name == KeyName::Online ? online_ : name == KeyName::Test ? test_ : page_;
}

std::optional<Keys::Unwrapped> Keys::unwrap(std::string_view wrapped) const {
    for (const KeyName name : {KeyName::Online, KeyName::Test, KeyName::Page}) {
        if (const auto text = (*this)[name].decrypt(wrapped); text && isKeyText(*text)) {
            return Unwrapped{AesKey(*text, KESTOVA_AES_IV), name};
        }
    }
    return std::nullopt;
}

} // namespace kestova::gateway
