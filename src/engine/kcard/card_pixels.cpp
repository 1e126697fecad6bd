/*
 * Measures sharpness, brightness and glare straight from pixel bytes, with the loops handed to
 * vectorised() as lambdas that capture plain values.
 */
#include "engine/kcard/card_pixels.h"

#include "engine/image/sharpness.h"
#include "platform/pixels/vectorised.h"

#include <cmath>

namespace CardCenter {

float getBlurScore(const kestova::PixelView& image) {
    return std::sqrt(kestova::laplacianVariance(image));
}

void bgr2gray(const std::uint8_t* bgr, std::span<std::uint8_t> gray) {
    kestova::vectorised([bgr, luma = gray.data(), count = gray.size()] {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* pixel = bgr + i * 3;
            // The 128 rounds before the shift. White gives (220 * 255 + 128) >> 8 = 219, plus 16
            // is 235; black gives 16.
            luma[i] = static_cast<std::uint8_t>(
                ((25 * pixel[0] + 129 * pixel[1] + 66 * pixel[2] + 128) >> 8) + 16);
        }
    });
}

float getReflectLightRate(std::span<const std::uint8_t> gray, std::uint8_t threshold) {
    if (gray.empty()) {
        return 0;
    }
    const int brightPixels = kestova::vectorised([=] {
        int count = 0;
        for (const std::uint8_t level : gray) {
            // A pixel exactly at the threshold does not count as bright.
            count += level > threshold ? 1 : 0;
        }
        return count;
    });
    return static_cast<float>(brightPixels) / static_cast<float>(gray.size());
}

} // namespace CardCenter
