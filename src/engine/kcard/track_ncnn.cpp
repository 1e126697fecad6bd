/*
 * Loads the card net and runs it on one crop at a time. load() has to succeed before forward() can
 * give a verdict. forward() stretches the crop to the net's square input, reads three output
 * blobs, and turns them into a class decision, corners in crop pixels and a portrait score.
 */
#include "engine/kcard/track_ncnn.h"

#include "engine/model/net_buffer.h"
#include "engine/model/net_run.h"
#include "engine/support/numbers.h"
#include "engine/support/text.h"
#include "engine/support/trace.h"

#include <algorithm>

namespace CardCenter {
namespace {

using kestova::concat;
using kestova::formatFixed;
using kestova::toFloat;
using kestova::trace;

constexpr int kInputSide = 256;
constexpr float kInputScale = 0.0039F;

constexpr int kClassBlob = 88;
constexpr int kCornersBlob = 89;
constexpr int kFaceBlob = 91;
constexpr std::size_t kClassCount = 3;
constexpr std::ptrdiff_t kCardClass = 2;
constexpr float kClassThreshold = 0.85F;
constexpr std::size_t kPortraitClass = 1;
constexpr std::size_t kPortraitClassCount = 2;

} // namespace

bool TrackNCNN::load(kestova::ByteView model) {
    kestova::NetBuffer buffer(model);
    // The buffer is read in sequence: the first parse() gives the structure and the second the
    // weights, which ncnn can load only once the structure is in place.
    const auto structure = buffer.parse();
    trace(concat("LoadModel size=", structure ? structure->size() : 0, "!"));
    if (!structure) {
        return false;
    }
    if (!net_.loadStructure(*structure, 1)) {
        trace(concat("net.load_param(buf)  error size=", structure->size(), "!"));
        return false;
    }
    const auto weights = buffer.parse();
    if (!weights) {
        trace("buf = parse();  error!");
    }
    return weights && net_.loadWeights(*weights);
}

std::optional<TrackNCNN::Verdict> TrackNCNN::forward(const kestova::PixelView& crop) const {
    // The resize does not keep the aspect ratio, so x and y need separate factors on the way back.
    ncnn::Mat input =
        ncnn::Mat::from_pixels_resize(crop.data, ncnn::Mat::PIXEL_BGR, crop.width, crop.height,
                                      static_cast<int>(crop.stride), kInputSide, kInputSide);
    kestova::normalise(input, 0, kInputScale);
    kestova::NetRun run(net_, input);
    const auto scores = run.values(kClassBlob, kClassCount);
    const auto points = run.values(kCornersBlob, 2 * kCornerCount);
    const auto faceScore = run.value(kFaceBlob, kPortraitClass, kPortraitClassCount);
    // One missing output discards the others too, so a verdict is never partly filled.
    if (!scores || !points || !faceScore) {
        return std::nullopt;
    }

    const auto best = std::ranges::max_element(*scores);
    // A best score below 0.85 falls back to class 0, which is not the card class: 0.05, 0.15 and
    // 0.8 give no card, while 0.03, 0.07 and 0.9 do.
    const std::ptrdiff_t bestClass = *best < kClassThreshold ? 0 : best - scores->begin();
    Verdict verdict{.isCard = bestClass == kCardClass, .faceScore = *faceScore};
    for (std::size_t k = 0; k < kCornerCount; ++k) {
        // An x of 128 in the 256-wide input becomes 100 in a crop 200 pixels wide.
        verdict.corners.push_back({(*points)[2 * k] * toFloat(crop.width) / kInputSide,
                                   (*points)[2 * k + 1] * toFloat(crop.height) / kInputSide});
    }
    trace(concat("ncnn : max_id=", bestClass, " max_score=", formatFixed(std::max(*best, 0.0F)),
                 " face=", formatFixed(*faceScore), "  pts=", formatFixed(verdict.corners[0].x),
                 " ", formatFixed(verdict.corners[0].y)));
    return verdict;
}

} // namespace CardCenter
