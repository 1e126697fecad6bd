#include "platform/runtime/codecs/gzip.h"

#include <QScopeGuard>

#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <limits>

namespace kestova {
namespace {

constexpr int kGzipWindowBits = MAX_WBITS + 16;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kChunkSize = 16 * 1024;

/// Feeds `input` through `step`, which is deflate or inflate, to the end of the stream.
std::optional<QByteArray> pump(z_stream& stream, int (*step)(z_streamp, int), int flush,
                               const QByteArray& input, qsizetype limit) {
    if (input.size() > std::numeric_limits<uInt>::max()) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<const Bytef*>(input.constData());
    stream.avail_in = static_cast<uInt>(input.size());

    QByteArray output;
    std::array<char, kChunkSize> chunk;
    int status = Z_OK;
    while (status == Z_OK && output.size() <= limit) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = chunk.size();
        status = step(&stream, flush);
        output.append(chunk.data(), static_cast<qsizetype>(chunk.size() - stream.avail_out));
    }
    return status == Z_STREAM_END && output.size() <= limit ? std::optional(output) : std::nullopt;
}

} // namespace

std::optional<QByteArray> gzip(const QByteArray& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    const auto end = qScopeGuard([&] { deflateEnd(&stream); });
    return pump(stream, deflate, Z_FINISH, bytes, std::numeric_limits<qsizetype>::max());
}

bool isGzip(const QByteArray& bytes) {
    return bytes.startsWith("\x1F\x8B");
}

std::optional<QByteArray> gunzip(const QByteArray& bytes, qsizetype limit) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) {
        return std::nullopt;
    }
    const auto end = qScopeGuard([&] { inflateEnd(&stream); });
    return pump(stream, inflate, Z_NO_FLUSH, bytes, limit);
}

} // namespace kestova
