#include "support/camera/stamp.h"

#include <QPainter>

#include <array>
#include <chrono>

namespace kestova::test {
namespace {

constexpr int kGrid = 8;
/// The grid is this many blocks of the picture's shorter side, so that it fits into the middle
/// portrait strip of a wide picture.
constexpr int kBlocksPerSide = 24;
constexpr int kMicrosBits = 44;
constexpr int kCounterBits = 16;
constexpr std::uint64_t kMicrosMask = (std::uint64_t(1) << kMicrosBits) - 1;
constexpr int kDarkLimit = 128;

/// The cells that carry bits, row by row: all but the four corners.
constexpr std::array<int, kGrid* kGrid - 4> kBitCells = [] {
    std::array<int, kGrid * kGrid - 4> cells{};
    int next = 0;
    for (int cell = 0; cell < kGrid * kGrid; ++cell) {
        const int row = cell / kGrid;
        const int column = cell % kGrid;
        if ((row == 0 || row == kGrid - 1) && (column == 0 || column == kGrid - 1)) {
            continue;
        }
        cells[next++] = cell;
    }
    return cells;
}();

std::uint64_t bitsOf(Stamp stamp) {
    return (stamp.micros & kMicrosMask) << kCounterBits | stamp.counter;
}

struct Geometry {
    QPointF topLeft;
    double block = 0;
};

Geometry gridIn(QSize size) {
    const int block = std::min(size.width(), size.height()) / kBlocksPerSide;
    const int side = block * kGrid;
    return {QPointF((size.width() - side) / 2, (size.height() - side) / 2), double(block)};
}

bool isWhite(const QImage& frame, QPointF point) {
    const QPoint pixel = point.toPoint();
    return frame.rect().contains(pixel) && qGray(frame.pixel(pixel)) >= kDarkLimit;
}

std::optional<Stamp> readWith(const QImage& frame, const Geometry& grid) {
    const auto white = [&](int cell) {
        const QPointF centre((cell % kGrid + 0.5) * grid.block, (cell / kGrid + 0.5) * grid.block);
        return isWhite(frame, grid.topLeft + centre);
    };
    constexpr int kLast = kGrid * kGrid - 1;
    if (!white(0) || white(kGrid - 1) || white(kLast - kGrid + 1) || white(kLast)) {
        return std::nullopt;
    }
    std::uint64_t bits = 0;
    for (const int cell : kBitCells) {
        bits = bits << 1 | (white(cell) ? 1 : 0);
    }
    return Stamp{bits >> kCounterBits, std::uint16_t(bits & 0xFFFF)};
}

} // namespace

std::uint64_t stampMicrosNow() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) &
           kMicrosMask;
}

QImage drawStamp(QSize size, Stamp stamp) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const Geometry grid = gridIn(size);
    const std::uint64_t bits = bitsOf(stamp);
    QPainter painter(&picture);
    const auto paint = [&](int cell, bool white) {
        const QRectF block(grid.topLeft.x() + (cell % kGrid) * grid.block,
                           grid.topLeft.y() + (cell / kGrid) * grid.block, grid.block, grid.block);
        painter.fillRect(block, white ? Qt::white : Qt::black);
    };
    for (const int corner : {kGrid - 1, kGrid * (kGrid - 1), kGrid * kGrid - 1}) {
        paint(corner, false);
    }
    paint(0, true);
    for (std::size_t i = 0; i < kBitCells.size(); ++i) {
        paint(kBitCells[i], (bits >> (kBitCells.size() - 1 - i) & 1) != 0);
    }
    return picture;
}

std::optional<Stamp> readStamp(const QImage& frame, QSize cameraSize, QRect picture) {
    const QRectF area = picture.isEmpty() ? QRectF(frame.rect()) : QRectF(picture);
    // The picture either fills the area with the camera's middle or fits the whole picture in.
    const double filled =
        std::max(area.width() / cameraSize.width(), area.height() / cameraSize.height());
    const double fitted =
        std::min(area.width() / cameraSize.width(), area.height() / cameraSize.height());
    const Geometry source = gridIn(cameraSize);
    const QPointF sourceCentre(cameraSize.width() / 2.0, cameraSize.height() / 2.0);
    for (const double scale : {filled, fitted}) {
        const Geometry grid{area.center() + (source.topLeft - sourceCentre) * scale,
                            source.block * scale};
        if (const auto stamp = readWith(frame, grid)) {
            return stamp;
        }
    }
    return std::nullopt;
}

} // namespace kestova::test
