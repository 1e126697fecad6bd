#include "engine/kface/liveness/prism.h"

#include "engine/model/net_run.h"
#include "engine/support/numbers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kface {
namespace {

using kestova::toFloat;
using kestova::truncated;

constexpr int kThreadCount = 2;
constexpr int kInputWidth = 192;
constexpr int kInputHeight = 256;
constexpr std::size_t kAttackClass = 1;
constexpr std::size_t kClassCount = 2;

/// The crop's size, in widths and heights of the upright face.
constexpr float kAcross = 2.7F;
constexpr float kAlong = 3.6F;
/// A face below this share of the frame's area is small.
constexpr float kSmallFace = 0.04F;

/// A stretch of `length` around `centre`, pushed into 0..`limit`.
std::pair<int, int> placed(int centre, int length, int limit) {
    const int span = length / 2 * 2;
    const int start = std::min(std::max(centre - length / 2, 0), limit - span);
    return {start, start + span};
}

Rect surroundings(const Rect& face, const Image& image) {
    const auto [a, b] = kestova::isQuarterTurn(image.rotation) ? std::pair{kAlong, kAcross}
                                                               : std::pair{kAcross, kAlong};
    const int widest = truncated(std::min(toFloat(face.width()) * a, toFloat(image.width)));
    const int tallest = truncated(std::min(toFloat(face.height()) * b, toFloat(image.height)));
    const int width = std::min(widest, truncated(toFloat(tallest) / b * a));
    const int height = std::min(tallest, truncated(toFloat(width) / a * b));
    const auto [x1, x2] = placed(face.x1 + face.width() / 2, width, image.width);
    const auto [y1, y2] = placed(face.y1 + face.height() / 2, height, image.height);
    return fit({x1, y1, x2, y2}, image.width, image.height);
}

} // namespace

bool Prism::load(ModelLoader& loader) {
    return loader.LoadModel(net_, 0, kThreadCount);
}

float Prism::Check(const Image& image, const FaceInfo& face) const {
    std::vector<std::uint8_t> pixels(std::size_t{kInputWidth} * kInputHeight * 3);
    const kestova::TargetPicture crop{pixels.data(), kInputWidth, kInputHeight, ImageFormat::BGR};
    if (!kfaceImageProcess(image.picture(), cropOf(image, face.rect), crop, image.rotation)) {
        return kCertainAttack;
    }

    ncnn::Mat input =
        ncnn::Mat::from_pixels(pixels.data(), ncnn::Mat::PIXEL_BGR, kInputWidth, kInputHeight);
    kestova::normalise(input, kestova::kPixelMean, kestova::kPixelScale);
    const auto score =
        kestova::NetRun(net_, input).value(net_.lastBlob(), kAttackClass, kClassCount);
    // A probability below 0 is no score but a net that failed, and must not pass as live.
    return score && *score >= 0 ? std::min(kCertainAttack, *score) : kCertainAttack;
}

Rect Prism::cropOf(const Image& image, const Rect& face) {
    const Rect stored = image.toStored(face);
    const bool isLandscape = kestova::isQuarterTurn(image.rotation) ? image.width < image.height
                                                                    : image.width > image.height;
    const float share = toFloat(stored.width()) * toFloat(stored.height()) /
                        (toFloat(image.width) * toFloat(image.height));
    return isLandscape || share < kSmallFace ? surroundings(stored, image)
                                             : Rect{0, 0, image.width, image.height};
}

} // namespace kface
