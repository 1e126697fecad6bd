// One net, taken the engine's way: the length of its structure, the structure, then the weights.
// If it loads, it is run, and its last blob is extracted.

#include "engine/model/net_run.h"
#include "fuzz/input.h"
#include "support/engine/mats.h"

using namespace kestova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::FuzzInput input(data, size);
    const int side = 1 + input.next<std::uint8_t>() % 32;
    const int channels = 1 + input.next<std::uint8_t>() % 4;
    const auto structure = input.bytes(input.next<std::uint16_t>());

    ModelNet net;
    if (net.loadStructure(structure, 1) && net.loadWeights(input.rest())) {
        const std::vector<float> values(side * side * channels, 0.5F);
        NetRun(net, test::matOf(side, side, values)).values(net.lastBlob(), 0);
    }
    return 0;
}
