#pragma once

#include "engine/model/model_net.h"

#include <net.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace kestova {

/// One pass of a net, whose outputs are checked before anyone indexes them: the engine judges
/// them itself, so that no runtime can make a failed run look like a result.
class NetRun {
public:
    /// Runs nothing when the net does not suit the input. The net must outlive the run.
    NetRun(const ModelNet& net, const ncnn::Mat& input);

    /// The blob's values, plane after plane. Nothing when the net did not run, when the blob does
    /// not hold exactly `count` values, or when one of them is not finite.
    std::optional<std::vector<float>> values(int blob, std::size_t count);

    /// One of the blob's `count` values, under the same checks.
    std::optional<float> value(int blob, std::size_t index, std::size_t count);

    /// A blob of exactly `channels` planes, all of whose values are finite.
    std::optional<ncnn::Mat> maps(int blob, int channels);

private:
    /// Empty, without asking the runtime, for a blob that no layer writes.
    ncnn::Mat extract(int blob);

    const ModelNet& net_;
    ncnn::Extractor extractor_;
    bool fed_ = false;
};

/// In place, v = (v - mean) x scale in each of three planes.
void normalise(ncnn::Mat& mat, float mean, float scale);

/// Every net reads its input as (v - kPixelMean) x kPixelScale unless it says otherwise.
inline constexpr float kPixelMean = 127.5F;
inline constexpr float kPixelScale = 1.0F / 128;

} // namespace kestova
