// One net: the length of its structure, the structure, then the weights. If it loads, it is run.

#include "fuzz/input.h"
#include "support/engine/mats.h"

using namespace kestova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::FuzzInput input(data, size);
    const int side = 1 + input.next<std::uint8_t>() % 32;
    const int channels = 1 + input.next<std::uint8_t>() % 4;
    const auto structure = input.bytes(input.next<std::uint16_t>());

    ncnn::Net net;
    if (loadStructure(net, structure, 1) && loadWeights(net, input.rest())) {
        const std::vector<float> values(side * side * channels, 0.5F);
        const int lastBlob = static_cast<int>(net.blobs().size()) - 1;
        test::valuesOf(test::run(net, test::matOf(side, side, values), lastBlob));
    }
    return 0;
}
