#include "engine/model/model_net.h"

#include "engine/model/net_buffer.h"

namespace kestova {

bool ModelNet::loadStructure(ByteView blob, int threadCount) {
    fit_ = inference::NetFit::read(BlobReader(blob));
    return kestova::loadStructure(net_, blob, threadCount) && fit_;
}

bool ModelNet::loadWeights(ByteView blob) {
    return kestova::loadWeights(net_, blob);
}

} // namespace kestova
