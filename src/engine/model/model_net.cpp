#include "engine/model/model_net.h"

#include "engine/model/net_buffer.h"

namespace kestova {

// ncnn follows a structure's indexes and counts as it reads them, and converts any weights it
// can, so neither reaches it before our own reader has passed it.
bool ModelNet::loadStructure(ByteView blob, int threadCount) {
    net_.clear();
    hasWeights_ = false;
    fit_ = inference::NetFit::read(BlobReader(blob));
    if (!fit_ || !kestova::loadStructure(net_, blob, threadCount)) {
        fit_.reset();
        return false;
    }
    return true;
}

bool ModelNet::loadWeights(ByteView blob) {
    hasWeights_ = fit_ && fit_->admits(BlobReader(blob)) && kestova::loadWeights(net_, blob);
    return hasWeights_;
}

bool ModelNet::suits(const ncnn::Mat& input) const {
    return hasWeights_ && fit_->inputBlob() == kInputBlob && fit_->suits(input);
}

bool ModelNet::writes(int blob) const {
    return hasWeights_ && fit_->writes(blob);
}

} // namespace kestova
