// The widening of 16-bit weights, against the format's own definition.

#include "inference/weights_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestova::inference {
namespace {

/// (-1)^sign x 2^(exponent - 15) x 1.mantissa, or 0.mantissa x 2^-14 for the subnormals.
float plainHalf(std::uint16_t half) {
    const int exponent = (half >> 10) & 31;
    const int mantissa = half & 1023;
    const float magnitude = exponent == 0
                                ? std::ldexp(static_cast<float>(mantissa), -24)
                                : std::ldexp(static_cast<float>(1024 + mantissa), exponent - 25);
    return (half & 0x8000) != 0 ? -magnitude : magnitude;
}

TEST(HalfWeights, EveryValueWidensExactlyAndNoneThatIsNotFiniteSurvives) {
    std::vector<std::uint16_t> halves(1 << 16);
    for (std::size_t i = 0; i < halves.size(); ++i) {
        halves[i] = static_cast<std::uint16_t>(i);
    }
    std::vector<float> values(halves.size());
    fromHalves(halves, values);

    for (const std::uint16_t half : halves) {
        if (((half >> 10) & 31) == 31) {
            EXPECT_TRUE(std::isnan(values[half])) << half;
        } else {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(values[half]),
                      std::bit_cast<std::uint32_t>(plainHalf(half)))
                << half;
        }
    }
}

} // namespace
} // namespace kestova::inference
