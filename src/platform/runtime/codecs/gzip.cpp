/*
 * Compresses and inflates byte arrays with zlib. The whole-buffer functions set up a stream, have
 * `pump` drive it to its end and release it through a scope guard. `Inflater` instead keeps its
 * stream between calls, and its flags carry what the next piece has to know about the ones before.
 */
#include "platform/runtime/codecs/gzip.h"

#include <QScopeGuard>

#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <limits>

namespace kestova {
namespace {

// Adding 16 makes zlib write or expect a gzip header and trailer in place of its own.
constexpr int kGzipWindowBits = MAX_WBITS + 16;
/// Either header, told apart by its first bytes.
constexpr int kGzipOrZlibWindowBits = MAX_WBITS + 32;
/// No header at all, as some servers send "deflate".
constexpr int kRawDeflateWindowBits = -MAX_WBITS;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kChunkSize = 16 * 1024;

/// Feeds `input` through `step`, which is deflate or inflate, to the end of the stream.
std::optional<QByteArray> pump(z_stream& stream, int (*step)(z_streamp, int), int flush,
                               const QByteArray& input, qsizetype limit) {
    // zlib counts input in a `uInt`, so the cast below would cut a longer array short.
    if (input.size() > std::numeric_limits<uInt>::max()) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<const Bytef*>(input.constData());
    stream.avail_in = static_cast<uInt>(input.size());

    QByteArray output;
    std::array<char, kChunkSize> chunk;
    int status = Z_OK;
    // `Z_OK` means there is more to do. Input that ends too soon brings `Z_BUF_ERROR` instead of
    // `Z_STREAM_END`, so a cut stream gives nothing. The limit is checked between chunks: `output`
    // may pass it by up to 16 KiB before it is refused.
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

Inflater::Inflater() : stream_(std::make_unique<z_stream>()) {
    isDamaged_ = inflateInit2(stream_.get(), kGzipOrZlibWindowBits) != Z_OK;
}

Inflater::~Inflater() {
    inflateEnd(stream_.get());
}

bool Inflater::inflate(QByteArrayView input, QByteArray& output, qsizetype limit) {
    if (isDamaged_ || input.size() > std::numeric_limits<uInt>::max()) {
        isDamaged_ = true;
        return false;
    }
    const auto feed = [&] {
        stream_->next_in = reinterpret_cast<const Bytef*>(input.data());
        stream_->avail_in = static_cast<uInt>(input.size());
    };
    feed();
    // A header that is neither gzip's nor zlib's fails within the first bytes, before any output.
    const bool mayBeRaw = !hasBegun_;
    // Set only after `mayBeRaw` is read, and not by an empty piece, so the first piece with bytes
    // keeps its chance to be raw.
    hasBegun_ = hasBegun_ || !input.isEmpty();
    const qsizetype outputBefore = output.size();
    std::array<char, kChunkSize> chunk;
    while (output.size() <= limit) {
        // A new stream opens only when there are bytes for it, so input that stops exactly at a
        // stream's end leaves `isWhole` true.
        if (!isWithinStream_) {
            if (stream_->avail_in == 0) {
                return true;
            }
            inflateReset2(stream_.get(), kGzipOrZlibWindowBits);
            isWithinStream_ = true;
        }
        stream_->next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream_->avail_out = chunk.size();
        // A full chunk may hide more output, so the loop goes round again even when the input is
        // used up.
        const int status = ::inflate(stream_.get(), Z_NO_FLUSH);
        output.append(chunk.data(), static_cast<qsizetype>(chunk.size() - stream_->avail_out));
        // The header check has used up part of the piece, hence the second `feed`. `isRaw_` lets
        // this happen once; otherwise data that fails as raw too would be reset and fed for ever.
        if (status == Z_DATA_ERROR && mayBeRaw && !isRaw_ && output.size() == outputBefore) {
            isRaw_ = true;
            inflateReset2(stream_.get(), kRawDeflateWindowBits);
            feed();
        } else if (status == Z_STREAM_END) {
            isWithinStream_ = false;
        } else if (status == Z_BUF_ERROR ||
                   (status == Z_OK && stream_->avail_in == 0 && stream_->avail_out != 0)) {
            // Wants more input.
            return true;
        } else if (status != Z_OK) {
            isDamaged_ = true;
            return false;
        }
    }
    // Also true once the limit is passed: the caller has to compare the size itself, and the next
    // call replaces any input left over.
    return true;
}

bool Inflater::isWhole() const {
    return !isDamaged_ && !isWithinStream_;
}

} // namespace kestova
