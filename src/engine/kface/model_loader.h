#pragma once

#include "engine/model/model_net.h"
#include "engine/model/net_buffer.h"

#include <net.h>

namespace kface {

/// Reads the face model's nets in their order.
class ModelLoader : public kestova::NetBuffer {
public:
    using NetBuffer::NetBuffer;

    /// Loads the next two blobs, structure and weights. `angle` is only traced.
    bool LoadModel(kestova::ModelNet& net, int angle, int threadCount = 1);
};

} // namespace kface
