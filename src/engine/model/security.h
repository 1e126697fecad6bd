#pragma once

#include "engine/model/bytes.h"

#include <cstdint>
#include <span>

namespace kestova {

/// The byte transforms that scramble a model container. They keep the nets from a casual look;
/// they are no cipher and protect no secret.
class CSecurity {
public:
    static constexpr std::int32_t kTransformCount = 46;

    /// Both copy the input and then apply the steps, which index the table of transforms, in list
    /// order. They return 0, or -1 at the first index outside the table.
    static std::int32_t encrypt(std::span<const std::int32_t> steps, ByteView input, Bytes& output);
    static std::int32_t decrypt(std::span<const std::int32_t> steps, ByteView input, Bytes& output);
};

} // namespace kestova
