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
    /// Every net is fed at this blob.
    static constexpr int kInputBlob = 0;

    /// Both read no further than their blob. A structure that cannot be followed fails the load
    /// on every runtime, as does one that the format does not allow, and so do weights that are
    /// cut short, of an unknown kind or not finite.
    bool loadStructure(ByteView blob, int threadCount);
    bool loadWeights(ByteView blob);

    /// Whether the net has loaded whole, takes its input at `kInputBlob`, and all its layers suit
    /// this input there.
    bool suits(const ncnn::Mat& input) const;
    /// Whether the loaded net has a layer that writes the blob; no other may be extracted.
    bool writes(int blob) const;
    const ncnn::Net& net() const { return net_; }
    /// The index of the net's last blob, or -1 when nothing is loaded.
    int lastBlob() const { return static_cast<int>(net_.blobs().size()) - 1; }

private:
    ncnn::Net net_;
    std::optional<inference::NetFit> fit_;
    bool hasWeights_ = false;
};

} // namespace kestova
