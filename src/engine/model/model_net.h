#pragma once

#include "engine/model/bytes.h"
#include "inference/net_fit.h"

#include <net.h>

#include <optional>

namespace kestova {

/// A net of the model, with what its structure says about the inputs it suits. A net is only ever
/// run on an input that it suits, so that no runtime computes a result from past its weights.
class ModelNet {
public:
    /// Both read no further than their blob. A structure that cannot be followed fails the load
    /// on every runtime, as does one that the format does not allow.
    bool loadStructure(ByteView blob, int threadCount);
    bool loadWeights(ByteView blob);

    bool suits(const ncnn::Mat& input) const { return fit_ && fit_->suits(input); }
    const ncnn::Net& net() const { return net_; }
    /// The index of the net's last blob, or -1 when nothing is loaded.
    int lastBlob() const { return static_cast<int>(net_.blobs().size()) - 1; }

private:
    ncnn::Net net_;
    std::optional<inference::NetFit> fit_;
};

} // namespace kestova
