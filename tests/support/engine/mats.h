/*
 * Turns flat lists of floats into ncnn matrices and back, and loads and runs a net on them, so
 * that tests can state inputs and expected outputs as plain numbers. A net has to be loaded with
 * load() before run() can give a result.
 */
#pragma once

#include "engine/model/net_buffer.h"
#include "models/pack/model_writer.h"

#include <net.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace kestova::test {

/// `values` run plane after plane, without padding.
inline ncnn::Mat matOf(int width, int height, const std::vector<float>& values) {
    const int area = width * height;
    // The channel count follows from the values: 12 of them at 2 by 3 make 2 channels. The area
    // must not be zero.
    ncnn::Mat mat(width, height, static_cast<int>(values.size()) / area);
    for (int index = 0; index < mat.c; ++index) {
        // ncnn may pad the end of a channel for alignment, so each plane is copied to its own
        // start instead of all at once.
        std::copy_n(values.begin() + index * area, area, mat.channel(index).row(0));
    }
    return mat;
}

inline std::vector<float> valuesOf(const ncnn::Mat& mat) {
    std::vector<float> values;
    for (int index = 0; index < mat.c; ++index) {
        std::copy_n(mat.channel(index).row(0), mat.w * mat.h, std::back_inserter(values));
    }
    return values;
}

inline bool load(ncnn::Net& net, const NetFiles& files, int threadCount = 1) {
    // The weights are read into layers that the structure creates, so they come second, and not at
    // all if the structure fails.
    return loadStructure(net, files.structure, threadCount) && loadWeights(net, files.weights);
}

/// Empty when the run fails.
inline ncnn::Mat run(const ncnn::Net& net, const ncnn::Mat& input, int blob) {
    ncnn::Extractor extractor = net.create_extractor();
    ncnn::Mat output;
    return extractor.input(0, input) == 0 && extractor.extract(blob, output) == 0 ? output
                                                                                  : ncnn::Mat();
}

} // namespace kestova::test
