#pragma once

#include <net.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace kestova {

/// One pass of a net, whose outputs are checked before anyone indexes them.
class NetRun {
public:
    NetRun(const ncnn::Net& net, const ncnn::Mat& input);

    /// The blob's first `count` values, plane after plane. Nothing when the net is not loaded or
    /// did not run, when the blob is smaller, or when one of those values is not finite.
    std::optional<std::vector<float>> values(int blob, std::size_t count);

    /// One of the blob's values, under the same checks.
    std::optional<float> value(int blob, std::size_t index);

    /// A blob of at least `channels` planes, all of whose values are finite.
    std::optional<ncnn::Mat> maps(int blob, int channels);

private:
    ncnn::Mat extract(int blob);

    ncnn::Extractor extractor_;
    bool fed_ = false;
};

/// In place, v = (v - mean) x scale in each of three planes.
void normalise(ncnn::Mat& mat, float mean, float scale);

/// Every net reads its input as (v - kPixelMean) x kPixelScale unless it says otherwise.
inline constexpr float kPixelMean = 127.5F;
inline constexpr float kPixelScale = 1.0F / 128;

} // namespace kestova
