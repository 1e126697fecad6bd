#pragma once

#include "engine/model/bytes.h"
#include "engine/model/serializer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kestova {

/// One net, in the two files' form.
struct NetFiles {
    Bytes structure;
    Bytes weights;
};

/// Everything that a model file holds.
struct ModelNets {
    /// The blink classifier's thirteen weights and its bias. They must be there, but nothing reads
    /// them, so zeros do.
    static constexpr std::size_t kClassifierSize = 14 * sizeof(float);

    NetFiles proposal;
    NetFiles refinement;
    NetFiles landmarks;
    NetFiles quality;
    NetFiles eye;
    Bytes classifier = Bytes(kClassifierSize);
    NetFiles antiSpoof;
    NetFiles card;
};

using ScrambleSteps = std::array<std::int32_t, CSerializer::index_length>;

/// Steps that are quick to undo, since every capture starts by doing so.
inline constexpr ScrambleSteps kDefaultScrambleSteps{13, 21, 7, 30};

Bytes writeNetBuffer(const std::vector<ByteView>& blobs);
Bytes writeFaceModel(const ModelNets& nets);
Bytes writeCardModel(const ModelNets& nets);

/// Throws `std::invalid_argument` for a step outside the table of transforms.
Bytes writeContainer(const ModelEntries& entries,
                     const ScrambleSteps& steps = kDefaultScrambleSteps);

/// The container with both engines' entries.
Bytes writeModelFile(const ModelNets& nets);

} // namespace kestova
