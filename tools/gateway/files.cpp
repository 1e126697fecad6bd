#include "gateway/files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kestova::gateway {

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::error_code error;
    std::ifstream stream(file, std::ios::binary);
    if (!stream || !std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    if (!(std::ofstream(file, std::ios::binary) << bytes << std::flush)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::string asFileName(std::string_view text) {
    constexpr std::size_t kLongestName = 64;
    std::string name(text.substr(0, kLongestName));
    std::ranges::replace_if(
        name, [](unsigned char c) { return !std::isalnum(c) && c != '-'; }, '_');
    return name;
}

std::string mediaTypeOf(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes{
        {".css", "text/css"},       {".html", "text/html; charset=utf-8"}, {".jpg", "image/jpeg"},
        {".js", "text/javascript"}, {".json", "application/json"},         {".png", "image/png"},
        {".svg", "image/svg+xml"},  {".zip", "application/zip"},
    };
    const auto found = kTypes.find(file.extension().string());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

} // namespace kestova::gateway
