#pragma once

#include <algorithm>
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace kestova {

/// Appends every piece between delimiters, the empty ones too: an empty text gives one.
void split(std::string_view text, char delimiter, std::vector<std::string>& pieces);

inline bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::ranges::find(texts, text) != texts.end();
}

/// Like printf's "%.2f" or "%f", but with a decimal point in every locale.
std::string formatFixed(float value, int decimals = 6);

/// Like a stream's default, six significant digits, but with a decimal point in every locale.
std::string formatGeneral(float value);

namespace detail {

inline void append(std::string& text, std::string_view part) {
    text += part;
}

void append(std::string& text, std::integral auto part) {
    text += std::to_string(part);
}

} // namespace detail

/// Joins texts and integers. Floats go through one of the formats above.
std::string concat(const auto&... parts) {
    std::string text;
    (detail::append(text, parts), ...);
    return text;
}

} // namespace kestova
