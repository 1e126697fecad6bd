#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestova::gateway {

std::string toBase64(std::string_view bytes);

/// Reads both alphabets, padded or not. Absent for any other character.
std::optional<std::string> fromBase64(std::string_view text);

/// Absent for a damaged or unfinished gzip stream.
std::optional<std::string> gunzip(std::string_view bytes);

} // namespace kestova::gateway
