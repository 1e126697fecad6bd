#include "engine/kface/model_loader.h"

#include "engine/support/text.h"
#include "engine/support/trace.h"

namespace kface {

bool ModelLoader::LoadModel(kestova::ModelNet& net, int angle, int threadCount) {
    kestova::trace(kestova::concat("Loading with angle:", angle));
    const auto structure = parse();
    if (!structure || !net.loadStructure(*structure, threadCount)) {
        return false;
    }
    const auto weights = parse();
    return weights && net.loadWeights(*weights);
}

} // namespace kface
