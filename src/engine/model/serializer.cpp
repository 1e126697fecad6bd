#include "engine/model/serializer.h"

#include "engine/model/security.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>

namespace kestova {
namespace {

constexpr std::size_t kStepsOffset = CSerializer::version.size() + CSerializer::prefix * kWordSize;
constexpr std::size_t kSizeOffset =
    kStepsOffset + (CSerializer::index_length + CSerializer::suffix) * kWordSize;
constexpr std::size_t kPayloadOffset = kSizeOffset + kWordSize;

constexpr std::size_t kMaxPayloadSize = std::size_t{256} << 20U;
/// Deflate cannot shrink data by more than this.
constexpr std::size_t kMaxCompression = 1032;

/// The writer's last step is undone first.
std::array<std::int32_t, CSerializer::index_length> stepsToUndo(ByteView file) {
    std::array<std::int32_t, CSerializer::index_length> steps{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i] =
            static_cast<std::int32_t>(littleEndianWord(file.subspan(kStepsOffset + i * kWordSize)));
    }
    std::ranges::reverse(steps);
    return steps;
}

std::optional<Bytes> inflated(const Bytes& stream, std::size_t declaredSize) {
    if (declaredSize > std::min(kMaxPayloadSize, stream.size() * kMaxCompression)) {
        return std::nullopt;
    }
    // One spare byte, so that a payload declared empty cannot hide one that is not.
    Bytes payload(declaredSize + 1);
    uLongf size = payload.size();
    if (uncompress(payload.data(), &size, stream.data(), stream.size()) != Z_OK ||
        size != declaredSize) {
        return std::nullopt;
    }
    payload.pop_back();
    return payload;
}

/// Takes a length and that many bytes off the front.
std::optional<ByteView> takeField(ByteView& rest) {
    if (rest.size() < kWordSize || littleEndianWord(rest) > rest.size() - kWordSize) {
        return std::nullopt;
    }
    const ByteView field = rest.subspan(kWordSize, littleEndianWord(rest));
    rest = rest.subspan(kWordSize + field.size());
    return field;
}

ModelEntries readRecords(ByteView rest) {
    ModelEntries entries;
    while (const std::optional<ByteView> name = takeField(rest)) {
        const std::optional<ByteView> data = takeField(rest);
        if (!data) {
            break;
        }
        entries[{name->begin(), name->end()}].assign(data->begin(), data->end());
    }
    return entries;
}

} // namespace

CSerializer::Result CSerializer::read(ByteView file, ModelEntries& entries) {
    if (file.empty()) {
        return Result::Empty;
    }
    if (file.size() < kPayloadOffset) {
        return Result::TooShort;
    }
    if (!std::ranges::equal(file.first(version.size()), version)) {
        return Result::WrongVersion;
    }

    Bytes stream;
    if (CSecurity::decrypt(stepsToUndo(file), file.subspan(kPayloadOffset), stream) != 0) {
        return Result::Unreadable;
    }
    const std::optional<Bytes> payload =
        inflated(stream, littleEndianWord(file.subspan(kSizeOffset)));
    if (!payload) {
        return Result::Unreadable;
    }
    entries = readRecords(*payload);
    return Result::Success;
}

} // namespace kestova
