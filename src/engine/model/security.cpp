#include "engine/model/security.h"

#include <algorithm>
#include <array>
#include <bit>

namespace kestova {
namespace {

using Byte = std::uint8_t;
using Buffer = std::span<Byte>;

enum class Direction { Scramble, Unscramble };

/// A pair of transforms that undo each other: one kind, and the constants of this pair.
struct Transform {
    void (*apply)(Buffer bytes, const Transform& constants, Direction direction);
    int seed = 0;
    int offset = 0;
    int variant = 0;
};

template <typename Integer>
constexpr Byte low(Integer value) {
    return static_cast<Byte>(value);
}

constexpr Byte swapNibbles(Byte byte) {
    return std::rotl(byte, 4);
}

/// Swaps the nibbles, then adds `offset`.
void swapAndAdd(Buffer bytes, const Transform& constants, Direction direction) {
    const int offset = constants.offset;
    for (Byte& byte : bytes) {
        byte = direction == Direction::Scramble ? low(swapNibbles(byte) + offset)
                                                : swapNibbles(low(byte - offset));
    }
}

/// XORs with the table, starting at `offset`.
void xorTable(Buffer bytes, const Transform& constants, Direction /*direction*/) {
    constexpr std::array<Byte, 13> kTable{0x6B, 0xD2, 0x39, 0x8E, 0x17, 0xF4, 0x5A,
                                          0xA1, 0x2C, 0xC7, 0x70, 0x9D, 0x43};
    auto position = static_cast<std::size_t>(constants.offset);
    for (Byte& byte : bytes) {
        byte ^= kTable[position++ % kTable.size()];
    }
}

void add(Buffer bytes, const Transform& constants, Direction direction) {
    const int offset = direction == Direction::Scramble ? constants.offset : -constants.offset;
    for (Byte& byte : bytes) {
        byte = low(byte + offset);
    }
}

/// Subtracts `seed`, rotates right by the position plus `variant`, then adds `offset`.
void rotate(Buffer bytes, const Transform& constants, Direction direction) {
    int turn = constants.variant;
    for (Byte& byte : bytes) {
        byte = direction == Direction::Scramble
                   ? low(std::rotr(low(byte - constants.seed), turn) + constants.offset)
                   : low(std::rotl(low(byte - constants.offset), turn) + constants.seed);
        turn = (turn + 1) % 8;
    }
}

/// XORs with `offset` plus a byte that is renewed as position x `seed` + `variant`. The position is
/// one byte, so from the second byte on the key repeats every 256 bytes: XORed from a table, a
/// model file's megabytes take a vectorised loop instead of a chain of dependent steps.
void xorProduct(Buffer bytes, const Transform& constants, Direction /*direction*/) {
    if (bytes.empty()) {
        return;
    }
    bytes.front() ^= low(constants.seed + constants.offset);
    std::array<Byte, 256> keys{};
    for (std::size_t position = 0; position < keys.size(); ++position) {
        keys[position] =
            low(static_cast<int>(position) * constants.seed + constants.variant + constants.offset);
    }
    const Buffer rest = bytes.subspan(1);
    for (std::size_t start = 0; start < rest.size(); start += keys.size()) {
        const std::size_t count = std::min(keys.size(), rest.size() - start);
        Byte* const run = rest.data() + start;
        for (std::size_t i = 0; i < count; ++i) {
            run[i] ^= keys[i];
        }
    }
}

/// XORs with the previous scrambled byte plus `offset`.
void chainOutput(Buffer bytes, const Transform& constants, Direction direction) {
    Byte state = low(constants.seed);
    for (Byte& byte : bytes) {
        const Byte before = byte;
        byte ^= state;
        state = low((direction == Direction::Scramble ? byte : before) + constants.offset);
    }
}

/// XORs with the previous plain byte.
void chainInput(Buffer bytes, const Transform& constants, Direction direction) {
    Byte state = low(constants.seed);
    for (Byte& byte : bytes) {
        const Byte before = byte;
        byte ^= state;
        state = direction == Direction::Scramble ? before : byte;
    }
}

/// XORs with a state that mixes its nibbles and shifts by `variant` at each step.
void xorShift(Buffer bytes, const Transform& constants, Direction /*direction*/) {
    Byte state = low(constants.seed);
    for (Byte& byte : bytes) {
        state ^= low(state << 4);
        state ^= low(state >> constants.variant);
        byte ^= state;
    }
}

/// XORs the high nibble and `seed`, which is below 16, into the low nibble.
void foldNibble(Buffer bytes, const Transform& constants, Direction /*direction*/) {
    for (Byte& byte : bytes) {
        byte ^= low((byte >> 4) ^ constants.seed);
    }
}

/// XORs with eight bits of a linear-feedback shift register.
void xorRegister(Buffer bytes, const Transform& constants, Direction /*direction*/) {
    constexpr unsigned kTaps = 0x1D;
    auto state = static_cast<unsigned>(constants.seed);
    for (Byte& byte : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            byte ^= low((state & 1U) << bit);
            state = state >> 1U | static_cast<unsigned>(std::popcount(state & kTaps) % 2) << 7U;
        }
    }
}

void foldAndSwapBits(Buffer bytes, const Transform& /*constants*/, Direction /*direction*/) {
    for (Byte& byte : bytes) {
        const int folded = byte ^ (byte >> 4);
        byte = low((folded & 0x55) << 1 | (folded & 0xAA) >> 1);
    }
}

// The model file's format includes this table: no entry may change or move. Entry k is pair k + 1.
constexpr std::array<Transform, CSecurity::kTransformCount> kTransforms{{
    {swapAndAdd},             // 1
    {xorTable},               // 2
    {add, 0, 0x3B},           // 3
    {rotate, 3},              // 4
    {xorProduct, 0x6D},       // 5
    {chainOutput, 0xA7},      // 6
    {xorShift, 0x59, 0, 3},   // 7
    {foldNibble, 0x9},        // 8
    {chainInput, 0x4E},       // 9
    {chainOutput, 0x1C},      // 10
    {xorRegister, 0xB5},      // 11
    {foldAndSwapBits},        // 12
    {swapAndAdd, 0, 1},       // 13
    {swapAndAdd, 0, 3},       // 14
    {swapAndAdd, 0, 5},       // 15
    {swapAndAdd, 0, 7},       // 16
    {xorTable, 0, 2},         // 17
    {xorTable, 0, 5},         // 18
    {xorTable, 0, 7},         // 19
    {xorTable, 0, 11},        // 20
    {add, 0, 0x11},           // 21
    {add, 0, 0x65},           // 22
    {add, 0, 0x9A},           // 23
    {add, 0, 0xD3},           // 24
    {rotate, 1, 0, 2},        // 25
    {rotate, 5, 0, 5},        // 26
    {rotate, 2, 4, 1},        // 27
    {rotate, 7, 6, 3},        // 28
    {xorProduct, 0x35, 0, 1}, // 29
    {xorProduct, 0xC9, 0, 1}, // 30
    {xorProduct, 0x8B, 3},    // 31
    {xorProduct, 0x47, 6},    // 32
    {chainOutput, 0x62, 1},   // 33
    {chainOutput, 0xD8, 2},   // 34
    {chainOutput, 0x2F, 3},   // 35
    {chainOutput, 0x93, 4},   // 36
    {xorShift, 0xE1, 0, 1},   // 37
    {xorShift, 0x7A, 0, 2},   // 38
    {xorShift, 0x26, 0, 4},   // 39
    {xorShift, 0xBD, 0, 5},   // 40
    {foldNibble, 0x3},        // 41
    {foldNibble, 0xE},        // 42
    {chainOutput, 0x55, -1},  // 43
    {chainOutput, 0xF0, -2},  // 44
    {chainOutput, 0x0B, -3},  // 45
    {chainOutput, 0x84, -4},  // 46
}};

std::int32_t applySteps(std::span<const std::int32_t> steps, Direction direction, ByteView input,
                        Bytes& output) {
    output.assign(input.begin(), input.end());
    for (const std::int32_t step : steps) {
        if (step < 0 || step >= CSecurity::kTransformCount) {
            return -1;
        }
        const Transform& transform = kTransforms[static_cast<std::size_t>(step)];
        transform.apply(output, transform, direction);
    }
    return 0;
}

} // namespace

std::int32_t CSecurity::encrypt(std::span<const std::int32_t> steps, ByteView input,
                                Bytes& output) {
    return applySteps(steps, Direction::Scramble, input, output);
}

std::int32_t CSecurity::decrypt(std::span<const std::int32_t> steps, ByteView input,
                                Bytes& output) {
    return applySteps(steps, Direction::Unscramble, input, output);
}

} // namespace kestova
