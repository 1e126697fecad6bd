#include "engine/support/text.h"

#include <array>
#include <charconv>

namespace kestova {
namespace {

std::string format(float value, std::chars_format style, int precision) {
    std::array<char, 64> digits{};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, style, precision);
    return error == std::errc{} ? std::string(digits.data(), end) : std::string();
}

} // namespace

void split(std::string_view text, char delimiter, std::vector<std::string>& pieces) {
    for (auto end = text.find(delimiter); end != std::string_view::npos;
         end = text.find(delimiter)) {
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    pieces.emplace_back(text);
}

std::string formatFixed(float value, int decimals) {
    return format(value, std::chars_format::fixed, decimals);
}

std::string formatGeneral(float value) {
    constexpr int kSignificantDigits = 6;
    return format(value, std::chars_format::general, kSignificantDigits);
}

} // namespace kestova
