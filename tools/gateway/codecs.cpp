#include "gateway/codecs.h"

#include <google/protobuf/stubs/strutil.h>
#include <zlib.h>

#include <algorithm>
#include <array>

namespace kestova::gateway {

std::string toBase64(std::string_view bytes) {
    std::string text;
    google::protobuf::Base64Escape(std::string(bytes), &text);
    return text;
}

std::optional<std::string> fromBase64(std::string_view text) {
    std::string standard(text);
    std::ranges::replace(standard, '-', '+');
    std::ranges::replace(standard, '_', '/');
    std::string bytes;
    return google::protobuf::Base64Unescape(standard, &bytes) ? std::optional(bytes) : std::nullopt;
}

std::optional<std::string> gunzip(std::string_view bytes) {
    constexpr int kGzipWindow = MAX_WBITS + 16;
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());

    std::string result;
    std::array<char, 16384> chunk{};
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = chunk.size();
        status = inflate(&stream, Z_NO_FLUSH);
        result.append(chunk.data(), chunk.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? std::optional(result) : std::nullopt;
}

} // namespace kestova::gateway
