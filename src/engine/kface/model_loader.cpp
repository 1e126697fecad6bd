#include "engine/kface/model_loader.h"

#include "engine/support/text.h"
#include "engine/support/trace.h"

namespace kface {

bool ModelLoader::LoadModel(ncnn::Net& net, int angle, int threadCount) {
    kestova::trace(kestova::concat("Loading with angle:", angle));
    const auto structure = parse();
    if (!structure || !kestova::loadStructure(net, *structure, threadCount)) {
        return false;
    }
    const auto weights = parse();
    return weights && kestova::loadWeights(net, *weights);
}

} // namespace kface
