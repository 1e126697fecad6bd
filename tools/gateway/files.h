#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::gateway {

/// Absent unless `file` is a readable regular file.
std::optional<std::string> readFile(const std::filesystem::path& file);

/// Makes the folders above it too. Throws when it cannot.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

/// A client's text as one harmless part of a file name.
std::string asFileName(std::string_view text);

/// The media type that a browser needs for a file of this name.
std::string mediaTypeOf(const std::filesystem::path& file);

} // namespace kestova::gateway
