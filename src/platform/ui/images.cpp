/*
 * Loads images by screen scale, encodes them as JPEG and blurs them. The blur replaces a Gaussian
 * by three running means per line, whose cost per pixel does not grow with the radius. It handles
 * rows only and writes them out as columns, so two calls cover both directions and turn the
 * picture upright again. The snapshot is reduced before it is blurred and then tinted.
 */
#include "platform/ui/images.h"

#include "platform/runtime/literals.h"
#include "platform/ui/screen_metrics.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kestova {
namespace {

constexpr int kLargestVariant = 3;
constexpr int kBoxPasses = 3;
constexpr int kFractionBits = 23;
constexpr int kSnapshotReduction = 4;
constexpr double kSnapshotSigma = 5;
constexpr QColor kDarkGlass{16, 18, 24, 185};

QString variantPath(const QString& path, int scale) {
    const QString suffix = QFileInfo(path).suffix();
    const QString stem = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
    return stem + (scale > 1 ? u"@%1x"_s.arg(scale) : QString()) + u'.' +
           (suffix.isEmpty() ? u"png"_s : suffix);
}

/// The radii of successive box filters whose variances add up to that of the Gaussian.
std::array<int, kBoxPasses> boxRadii(double sigma) {
    std::array<int, kBoxPasses> radii{};
    double variance = sigma * sigma;
    for (int pass = 0; pass < kBoxPasses; ++pass) {
        const double share = std::max(variance, 0.0) / (kBoxPasses - pass);
        // A box of radius r has the variance r * (r + 1) / 3, solved here for r. Each pass takes
        // an equal share of what is left, which makes up for earlier rounding: sigma 5 gives 5, 4
        // and 5. Rounding up can overshoot, so a negative rest counts as 0.
        radii[pass] = qRound((std::sqrt(12 * share + 1) - 1) / 2);
        variance -= radii[pass] * (radii[pass] + 1) / 3.0;
    }
    return radii;
}

/// Replaces each pixel by the mean of the `2 * radius + 1` that start at it. The line gets shorter.
void boxFilter(std::vector<QRgb>& line, int radius) {
    // Two channels share each sum, far enough apart not to meet.
    const auto even = [](QRgb pixel) { return (pixel & 0xFF) | quint64(pixel & 0xFF0000) << 16; };
    // The even lanes hold blue and red, the odd ones green and alpha.
    const auto odd = [&](QRgb pixel) { return even(pixel >> 8); };
    const std::size_t span = 2 * radius + 1;
    // Multiplies by a fixed-point 1 / span instead of dividing. A lane stays below 255 * 2^23 plus
    // the rounding half, which fits its 32 bits, so nothing carries into the other.
    const auto mean = [factor = (1U << kFractionBits) / span](quint64 sums) {
        constexpr quint64 kHalves = 0x1'0000'0001ULL << (kFractionBits - 1);
        const quint64 means = (sums * factor + kHalves) >> kFractionBits;
        return QRgb(means & 0xFF) | QRgb(means >> 16 & 0xFF0000);
    };

    quint64 evenSums = 0;
    quint64 oddSums = 0;
    for (std::size_t last = 0; last < line.size(); ++last) {
        evenSums += even(line[last]);
        oddSums += odd(line[last]);
        if (last + 1 >= span) {
            // The result overwrites the oldest pixel of the window, which is subtracted first and
            // not needed again. That lets the filter work in place.
            QRgb& first = line[last + 1 - span];
            const QRgb result = mean(evenSums) | mean(oddSums) << 8;
            evenSums -= even(first);
            oddSums -= odd(first);
            first = result;
        }
    }
    // The line must hold at least `span` pixels, or this size wraps around; the caller's margins
    // see to that.
    line.resize(line.size() + 1 - span);
}

/// Blurs the rows and writes them as columns, so that a second call finishes the picture.
QImage blurRowsTransposed(const QImage& image, const std::array<int, kBoxPasses>& radii) {
    // The passes shorten the line by twice this sum. With radii 5, 4 and 5, a row of 100 grows to
    // 128 and shrinks to 118, 110 and 100, with the means centred on their pixels again.
    const int margin = radii[0] + radii[1] + radii[2];
    QImage result(image.height(), image.width(), image.format());
    auto* target = reinterpret_cast<QRgb*>(result.bits());
    std::vector<QRgb> line;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        line.assign(margin, row[0]);
        line.insert(line.end(), row, row + image.width());
        line.insert(line.end(), margin, row[image.width() - 1]);
        for (const int radius : radii) {
            boxFilter(line, radius);
        }
        for (std::size_t x = 0; x < line.size(); ++x) {
            // Lines of a 32-bit format have no padding, so the width serves as the stride.
            target[x * result.width() + y] = line[x];
        }
    }
    return result;
}

} // namespace

QImage namedImage(const QString& path) {
    QImage best;
    for (int scale = kLargestVariant; scale >= 1; --scale) {
        // On a screen of scale 2, the 3x file is replaced by the 2x one if that loads, and 1x is
        // not tried. While nothing has loaded, the search goes on down.
        if (!best.isNull() && scale < screenScale()) {
            break;
        }
        const QString file = variantPath(path, scale);
        if (QImage image; QFileInfo(file).isFile() && image.load(file)) {
            image.setDevicePixelRatio(scale);
            best = image;
        }
    }
    return best;
}

QByteArray encodeJpeg(const QImage& image, double quality) {
    constexpr int kBestQuality = 100;
    // Keeps negative values from Qt, to which -1 means its default quality.
    const int percent = quality > 0 ? qRound(std::min(quality, 1.0) * kBestQuality) : 0;
    QBuffer buffer;
    return image.save(&buffer, "JPEG", percent) ? buffer.data() : QByteArray();
}

QImage blurred(const QImage& image, double sigma) {
    if (image.isNull()) {
        return {};
    }
    const auto radii = boxRadii(sigma);
    // Premultiplied, so that the colour of transparent pixels does not bleed into their
    // neighbours.
    const QImage source = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return blurRowsTransposed(blurRowsTransposed(source, radii), radii);
}

QImage darkBlurredSnapshot(QWidget* widget) {
    // A quarter of the size makes the blur cheaper, and its sigma of 5 counts for about 20 pixels
    // of the widget.
    const QImage small = widget->grab().toImage().scaled(
        widget->size() / kSnapshotReduction, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage glass = blurred(small, kSnapshotSigma);
    // A very small widget rounds to an empty size, which leaves no image to paint on.
    if (!glass.isNull()) {
        QPainter(&glass).fillRect(glass.rect(), kDarkGlass);
    }
    return glass;
}

} // namespace kestova
