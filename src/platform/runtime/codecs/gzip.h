#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>

struct z_stream_s;

namespace kestova {

std::optional<QByteArray> gzip(const QByteArray& bytes);

/// Whether `bytes` start as a gzip stream does.
bool isGzip(const QByteArray& bytes);

/// Absent for a damaged or unfinished stream, and for one that inflates to more than `limit` bytes.
std::optional<QByteArray> gunzip(const QByteArray& bytes, qsizetype limit = 64 * 1024 * 1024);

/// Inflates a gzip, zlib or headerless deflate stream piece by piece as it arrives, so that no more
/// of it is inflated than is wanted. Streams that follow one another, as gzip members may, are
/// inflated in turn.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    /// Appends what `input` inflates to, and stops once `output` holds more than `limit` bytes,
    /// leaving the rest of `input` uninflated. False for a damaged stream, then and ever after.
    /// A headerless stream is told by its first piece, which must hold the first two bytes.
    bool inflate(QByteArrayView input, QByteArray& output, qsizetype limit);

    /// Whether all input so far makes whole streams; true before any input.
    bool isWhole() const;

private:
    std::unique_ptr<z_stream_s> stream_;
    bool isDamaged_ = false;
    bool isWithinStream_ = false;
    bool hasBegun_ = false;
    bool isRaw_ = false;
};

} // namespace kestova
