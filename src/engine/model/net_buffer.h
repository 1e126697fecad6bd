#pragma once

#include "engine/model/bytes.h"

#include <datareader.h>
#include <net.h>

#include <cstddef>
#include <optional>

namespace kestova {

/// Reads the blobs of a net buffer from front to back, without copying them.
class NetBuffer {
public:
    /// Skipped unread.
    static constexpr std::size_t kHeaderSize = 12;

    explicit NetBuffer(ByteView buffer);

    /// The next blob. Nothing at the end, and from a blob that runs past the end onward.
    std::optional<ByteView> parse();

private:
    ByteView rest_;
};

/// Gives a blob's bytes and no more.
class BlobReader final : public ncnn::DataReader {
public:
    explicit BlobReader(ByteView blob);

    std::size_t read(void* buf, std::size_t size) const override;

private:
    mutable ByteView rest_;
};

/// Both read no further than their blob, and the net keeps no pointer into it.
bool loadStructure(ncnn::Net& net, ByteView blob, int threadCount);
bool loadWeights(ncnn::Net& net, ByteView blob);

} // namespace kestova
