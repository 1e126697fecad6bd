#include "engine/model/net_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace kestova {
namespace {

std::span<const float> planeOf(const ncnn::Mat& mat, int index) {
    return {mat.channel(index).row(0),
            static_cast<std::size_t>(mat.w) * static_cast<std::size_t>(mat.h)};
}

bool allFinite(std::span<const float> values) {
    return std::ranges::all_of(values, [](float value) { return std::isfinite(value); });
}

} // namespace

NetRun::NetRun(const ModelNet& net, const ncnn::Mat& input)
    : net_(net), extractor_(net.net().create_extractor()) {
    extractor_.set_light_mode(true);
    fed_ = net.suits(input) && extractor_.input(ModelNet::kInputBlob, input) == 0;
}

std::optional<std::vector<float>> NetRun::values(int blob, std::size_t count) {
    const ncnn::Mat mat = extract(blob);
    std::vector<float> values;
    for (int index = 0; index < mat.c; ++index) {
        const std::span<const float> plane = planeOf(mat, index);
        values.insert(values.end(), plane.begin(), plane.end());
    }
    if (values.size() != count || !allFinite(values)) {
        return std::nullopt;
    }
    return values;
}

std::optional<float> NetRun::value(int blob, std::size_t index, std::size_t count) {
    const std::optional<std::vector<float>> all = values(blob, count);
    return all && index < all->size() ? std::optional((*all)[index]) : std::nullopt;
}

std::optional<ncnn::Mat> NetRun::maps(int blob, int channels) {
    const ncnn::Mat mat = extract(blob);
    if (mat.c != channels) {
        return std::nullopt;
    }
    for (int index = 0; index < channels; ++index) {
        if (!allFinite(planeOf(mat, index))) {
            return std::nullopt;
        }
    }
    return mat;
}

ncnn::Mat NetRun::extract(int blob) {
    ncnn::Mat mat;
    return fed_ && net_.writes(blob) && extractor_.extract(blob, mat) == 0 && !mat.empty()
               ? mat
               : ncnn::Mat();
}

void normalise(ncnn::Mat& mat, float mean, float scale) {
    const std::array means{mean, mean, mean};
    const std::array scales{scale, scale, scale};
    if (!mat.empty()) {
        mat.substract_mean_normalize(means.data(), scales.data());
    }
}

} // namespace kestova
