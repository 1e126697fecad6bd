#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

namespace kestova::test {

/// What a stamped camera writes into each frame: when it was made and its number.
struct Stamp {
    /// The low bits of the monotonic clock (std::chrono::steady_clock), in microseconds.
    std::uint64_t micros = 0;
    std::uint16_t counter = 0;

    bool operator==(const Stamp&) const = default;
};

/// The clock's microseconds, cut to the bits that a stamp holds.
std::uint64_t stampMicrosNow();

/// A grey picture of `size` with `stamp` as a grid of black and white blocks in its middle. Of the
/// grid's corners only the top left is white, so that a turned or mirrored copy is told apart.
QImage drawStamp(QSize size, Stamp stamp);

/// Reads the stamp of a frame that was cut or fitted from a stamped picture of `cameraSize`, its
/// middle kept in the middle of `picture` (the whole frame when empty). Absent when the frame is
/// not upright, or is mirrored, or has none.
std::optional<Stamp> readStamp(const QImage& frame, QSize cameraSize, QRect picture = {});

} // namespace kestova::test
