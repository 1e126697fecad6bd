#include "engine/model/net_buffer.h"

#include <algorithm>

namespace kestova {

BlobReader::BlobReader(ByteView blob) : rest_(blob) {}

std::size_t BlobReader::read(void* buf, std::size_t size) const {
    const std::size_t count = std::min(size, rest_.size());
    std::copy_n(rest_.begin(), count, static_cast<std::uint8_t*>(buf));
    rest_ = rest_.subspan(count);
    return count;
}

NetBuffer::NetBuffer(ByteView buffer)
    : rest_(buffer.subspan(std::min(kHeaderSize, buffer.size()))) {}

std::optional<ByteView> NetBuffer::parse() {
    if (rest_.size() < kWordSize || bigEndianWord(rest_) > rest_.size() - kWordSize) {
        return std::nullopt;
    }
    const ByteView blob = rest_.subspan(kWordSize, bigEndianWord(rest_));
    rest_ = rest_.subspan(kWordSize + blob.size());
    return blob;
}

bool loadStructure(ncnn::Net& net, ByteView blob, int threadCount) {
    net.clear();
    net.opt.num_threads = threadCount;
    // The same frame must give the same scores on every processor.
    net.opt.use_fp16_packed = false;
    net.opt.use_fp16_storage = false;
    net.opt.use_fp16_arithmetic = false;
    return net.load_param_bin(BlobReader(blob)) == 0;
}

bool loadWeights(ncnn::Net& net, ByteView blob) {
    return net.load_model(BlobReader(blob)) == 0;
}

} // namespace kestova
