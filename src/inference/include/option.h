#pragma once

namespace ncnn {

struct Option {
    /// The most threads that a run may use; a small net takes one. Read when the structure is
    /// loaded.
    int num_threads = 1;

    // Accepted and ignored: the arithmetic is always in 32 bits.
    bool use_fp16_packed = false;
    bool use_fp16_storage = false;
    bool use_fp16_arithmetic = false;
};

} // namespace ncnn
