#pragma once

#include "inference/graph.h"
#include "inference/layout.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace kestova::inference {

/// A layer that runs on a kernel of our own over channel-last values, where Debian's XNNPACK is
/// slow for the engine's nets. Each kernel answers to plain loops in a test.
class OwnLayer {
public:
    OwnLayer() = default;
    OwnLayer(const OwnLayer&) = delete;
    OwnLayer& operator=(const OwnLayer&) = delete;
    virtual ~OwnLayer() = default;

    /// Reads `input` of the layer's input shape and writes `output` of its output shape.
    virtual void run(const float* input, float* output) = 0;
    /// `run` for a layer of two inputs, `second` being the last.
    virtual void runPair(const float* input, const float* /*second*/, float* output) {
        run(input, output);
    }

    /// Whether the kernel takes over `next`, the layer that alone reads its output, so that the two
    /// run as one and the values between them are never written out.
    virtual bool absorb(const Layer& /*next*/) { return false; }
    /// Whether the kernel reads planes as fast as channel-last values, so that a net whose first
    /// layer it is need not reorder its input.
    virtual bool readsPlanes() const { return false; }
    /// `run` on a Mat of the layer's input shape.
    virtual void runOnPlanes(const ncnn::Mat& input, float* output);
};

/// Nothing when XNNPACK is to run the layer.
std::unique_ptr<OwnLayer> ownLayerFor(const Layer& layer, const Shape& input, const Shape& output);

/// The limits that the activation clamps to, when a kernel can apply it as it stores its results.
std::optional<std::array<float, 2>> clampOf(const Activation& activation);

/// The slopes of `next`, one for each of `outputs` and zeros up to `width`, when it is a PReLU that
/// a kernel with that many outputs can apply as it stores its results.
std::optional<std::vector<float>> preluSlopesOf(const Layer& next, std::size_t outputs,
                                                std::size_t width);

/// For each output row of a 3 x 3 window, the input rows that it reads, at their column 0; a row
/// above or below the input is `zeros`.
std::array<const float*, 3> windowRows(const float* input, const Shape& shape,
                                       std::size_t outputRow, std::size_t stride,
                                       std::size_t padding, const std::vector<float>& zeros);

/// The taps of a window row, from `first` to `last` (exclusive), that fall inside the input when
/// the window starts at column `left`.
struct Taps {
    std::size_t first;
    std::size_t last;
};
Taps tapsInside(std::ptrdiff_t left, std::size_t width);

/// The output columns, from `first` to `end` (exclusive), whose windows lie wholly inside an input
/// row of `width` values that `padding` zeros precede, at `stride`.
struct Interior {
    std::size_t first;
    std::size_t end;
};
Interior interiorColumns(std::size_t outputWidth, std::size_t width, std::size_t padding,
                         std::size_t stride);

} // namespace kestova::inference
