/*
 * Compares the fast affine warp with the plain one byte by byte, over many source sizes, channel
 * counts, target sizes and matrices. Each source lies right in front of unreadable memory and each
 * fast output is followed by marked bytes, so reads and writes beyond the end are caught as well
 * as wrong values. The plain result is the reference; nothing here checks it against known
 * pictures. All random values come from one generator with a fixed seed, so a failure can be
 * repeated, but changing the order of the loops changes the data.
 */
#include "engine/image/affine_warp.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace kestova {
namespace {

/// Source pixels whose last byte is the last before a page that cannot be read, so that a read past
/// the end crashes: the address sanitizer does not see into a gather.
class GuardedPixels {
public:
    // Padding follows every row but the last, so the size leaves it out there: 11 x 7 pixels of 3
    // channels with 5 bytes of padding take 6 * 38 + 33 = 261 bytes. With pages of 4096 bytes they
    // start at offset 3835 and end exactly where the readable page does.
    GuardedPixels(int width, int height, int channels, std::ptrdiff_t stride,
                  std::mt19937& random) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const auto bytes = static_cast<std::size_t>((height - 1) * stride + width * channels);
        readable_ = (bytes + page - 1) / page * page;
        mapping_ = mmap(nullptr, readable_ + page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A constructor cannot use the ASSERT macros, which return a value-less result, so the
        // failure is only noted here and the view stays empty.
        if (mapping_ == MAP_FAILED) {
            ADD_FAILURE() << "no memory for the pixels";
            return;
        }
        auto* const first = static_cast<std::uint8_t*>(mapping_);
        // Protection works on whole pages, which is why the readable part was rounded up to full
        // pages first.
        mprotect(first + readable_, page, PROT_NONE);
        std::uint8_t* const data = first + (readable_ - bytes);
        std::uniform_int_distribution<int> byte(0, 255);
        // Fills the padding too, so pixels wrongly taken from it differ from the plain result.
        std::generate_n(data, bytes, [&] { return static_cast<std::uint8_t>(byte(random)); });
        view_ = {data, width, height, channels, stride};
    }
    // Each object unmaps its memory once; a copy would unmap it a second time.
    GuardedPixels(const GuardedPixels&) = delete;
    GuardedPixels& operator=(const GuardedPixels&) = delete;
    ~GuardedPixels() {
        if (mapping_ != MAP_FAILED) {
            // The length must include the unreadable page, or that page would stay mapped.
            munmap(mapping_, readable_ + static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
        }
    }

    const PixelView& view() const { return view_; }

private:
    void* mapping_ = MAP_FAILED;
    std::size_t readable_ = 0;
    PixelView view_;
};

/// Matrices that reach the borders of a source of `width` x `height` from every side, hit them
/// exactly, land on whole and half pixels, nearly or wholly collapse, overflow or are not numbers.
std::vector<AffineMap> matricesFor(int width, int height, std::mt19937& random) {
    // The last column and row, not the size: a source 1 pixel wide has its right border at 0.
    const float right = static_cast<float>(width - 1);
    const float bottom = static_cast<float>(height - 1);
    const float justInside = std::nextafter(right, 0.0F);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<AffineMap> matrices{
        {1, 0, 0, 0, 1, 0},
        {1, 0, 0.5F, 0, 1, 0.5F},
        {0, -1, right, 1, 0, 0},
        {0, 1, 0, -1, 0, bottom},
        {-1, 0, right, 0, -1, bottom},
        {0, 0, 0, 0, 0, 0},
        {-0.0F, -0.0F, -0.0F, -0.0F, -0.0F, -0.0F},
        {0, 0, justInside, 0, 0, std::nextafter(bottom, 0.0F)},
        {0, 0, right, 0, 0, 0},
        {0, 0, -1e-7F, 0, 0, bottom},
        {1e-6F, 0, 0.5F, 0, 1e-6F, 0.25F},
        {1e6F, 0, 0, 0, 1e6F, 0},
        {1, 0, -1e9F, 0, 1, 1e9F},
        {nan, nan, nan, nan, nan, nan},
        {1, 0, nan, 0, 1, 0},
        {inf, 0, 0, 0, 1, 0},
        {1, 0, -inf, 0, 1, 0},
    };
    // Twelve rounds add two matrices each to the 17 fixed ones, 41 in all.
    std::uniform_real_distribution<float> unit(-1, 1);
    const float size = static_cast<float>(std::max(width, height));
    const auto shift = [&](int side) { return unit(random) * static_cast<float>(side); };
    for (int i = 0; i < 12; ++i) {
        const float angle = unit(random) * std::numbers::pi_v<float>;
        // Between a quarter and four times size / 16. At size / 16 a target 16 pixels wide spans
        // the source about once, so the random maps both enlarge and shrink and often cross the
        // borders.
        const float scale = std::exp2(2 * unit(random)) * size / 16;
        const float a = scale * std::cos(angle);
        const float b = scale * std::sin(angle);
        matrices.push_back({a, -b, shift(width), b, a, shift(height)});
        // Four independent factors, so these also shear, mirror and stretch unevenly, which the
        // rotations above cannot.
        matrices.push_back({unit(random) * size / 8, unit(random) * size / 8, shift(width),
                            unit(random) * size / 8, unit(random) * size / 8, shift(height)});
    }
    return matrices;
}

struct Source {
    int width;
    int height;
    /// Bytes beyond a row's pixels.
    int padding = 0;
};

TEST(AffineWarp, EightPixelsAtATimeGiveTheBytesOfOneAtATime) {
    // Without AVX2 both calls would take the same path, and comparing them would prove nothing.
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "without AVX2 there is only the plain path";
    }
    const Source sources[] = {{1, 1}, {2, 2},  {3, 2},   {2, 5},    {7, 1},
                              {1, 6}, {13, 9}, {40, 31}, {11, 7, 5}};
    // Widths below eight, of whole steps of eight, and with a rest.
    const std::pair<int, int> targets[] = {{1, 1}, {5, 3}, {16, 2}, {19, 7}};
    constexpr std::uint8_t kUnwritten = 0x5A;
    // As long as one AVX2 register, so a full store that begins right after the last pixel is
    // still caught within the buffer.
    constexpr int kGuardBytes = 32;
    std::mt19937 random(11);
    for (const int channels : {1, 2, 3, 4}) {
        for (const Source& size : sources) {
            const GuardedPixels pixels(size.width, size.height, channels,
                                       size.width * channels + size.padding, random);
            for (const AffineMap& m : matricesFor(size.width, size.height, random)) {
                for (const auto& [width, height] : targets) {
                    const auto bytes = static_cast<std::size_t>(width * height * channels);
                    std::vector<std::uint8_t> plain(bytes);
                    std::vector<std::uint8_t> fast(bytes + kGuardBytes, kUnwritten);
                    warpAffinePlain(pixels.view(), m, width, height, plain.data());
                    warpAffine(pixels.view(), m, width, height, fast.data());

                    // The fast buffer is longer, so the comparison stops at the end of the plain
                    // one when all its bytes agree. On a failure both iterators point at the first
                    // byte that differs, which makes it fit for the message.
                    const auto [fastAt, plainAt] = std::ranges::mismatch(fast, plain);
                    ASSERT_TRUE(plainAt == plain.end())
                        << channels << " channels, " << size.width << " x " << size.height
                        << " with " << size.padding << " bytes of padding, into " << width << " x "
                        << height << ", matrix " << testing::PrintToString(m) << ": byte "
                        << (plainAt - plain.begin()) << " is " << int{*fastAt} << ", not "
                        << int{*plainAt};
                    // Equal pixels do not rule out a write that ran on past them, so the marked
                    // bytes must be untouched too.
                    ASSERT_TRUE(std::all_of(fast.begin() + static_cast<std::ptrdiff_t>(bytes),
                                            fast.end(),
                                            [](std::uint8_t b) { return b == kUnwritten; }))
                        << channels << " channels, " << width << " x " << height
                        << ": written past the last pixel";
                }
            }
        }
    }
}

} // namespace
} // namespace kestova
