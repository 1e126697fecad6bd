#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestova {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr std::size_t kWordSize = sizeof(std::uint32_t);

/// Both read the first four bytes, which must be there.
inline std::uint32_t littleEndianWord(ByteView bytes) {
    return bytes[0] | bytes[1] << 8U | bytes[2] << 16U | std::uint32_t{bytes[3]} << 24U;
}

inline std::uint32_t bigEndianWord(ByteView bytes) {
    return bytes[3] | bytes[2] << 8U | bytes[1] << 16U | std::uint32_t{bytes[0]} << 24U;
}

} // namespace kestova
