#pragma once

#include <cstddef>

namespace ncnn {

/// The source that a net is loaded from.
class DataReader {
public:
    virtual ~DataReader() = default;

    /// Copies the next `size` bytes, or as many as are left, and returns their count.
    virtual std::size_t read(void* buf, std::size_t size) const = 0;
};

} // namespace ncnn
