#pragma once

namespace ncnn {

struct Option {
    /// Threads of a net's runs. Read when the structure is loaded.
    int num_threads = 1;

    // Accepted and ignored: the arithmetic is always in 32 bits.
    bool use_fp16_packed = false;
    bool use_fp16_storage = false;
    bool use_fp16_arithmetic = false;
};

} // namespace ncnn
