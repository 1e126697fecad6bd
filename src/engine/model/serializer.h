#pragma once

#include "engine/model/bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kestova {

using ModelEntries = std::map<std::string, Bytes, std::less<>>;

inline constexpr std::string_view kFaceModelEntry = "kface.model";
inline constexpr std::string_view kCardModelEntry = "kcard.model";

/// Reads the model container, whose layout docs/nets.md gives.
class CSerializer {
public:
    enum class Result : std::int32_t {
        Success = 0,
        Empty = 100,
        TooShort = 101,
        WrongVersion = 102,
        /// Unscrambling, inflating or the size check failed.
        Unreadable = 103,
    };

    static constexpr std::string_view version = "1.0";
    /// The header's words: ignored ones, the scramble steps, and ignored ones again.
    static constexpr std::size_t prefix = 3;
    static constexpr std::size_t index_length = 4;
    static constexpr std::size_t suffix = 2;

    /// Replaces `entries` on success only. A record that the payload's end cuts off is dropped.
    static Result read(ByteView file, ModelEntries& entries);
};

} // namespace kestova
