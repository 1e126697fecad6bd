/*
 * Finds the perspective transform between two quadrilaterals and resamples an image through one.
 * Four point pairs give eight linear equations, which eliminate() solves column by column. The
 * warp runs backwards, from target pixel to source position, so each target pixel is written once
 * and no holes appear. Callers therefore ask for the transform from the target's outline to the
 * source's corners.
 */
#include "engine/kdoc/perspective.h"

#include "engine/image/sampling.h"
#include "platform/pixels/vectorised.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kdoc {
namespace {

constexpr std::size_t kUnknowns = 8;
constexpr double kSmallestPivot = 1e-9;

/// The coefficients, then the right-hand side.
using Equation = std::array<double, kUnknowns + 1>;
using System = std::array<Equation, kUnknowns>;

System equationsFor(const Quad& from, const Quad& to) {
    System system{};
    for (std::size_t i = 0; i < kUnknowns / 2; ++i) {
        const float x = from[2 * i];
        const float y = from[2 * i + 1];
        const float u = to[2 * i];
        const float v = to[2 * i + 1];
        // Comes from u = (m0 * x + m1 * y + m2) / (m6 * x + m7 * y + 1), multiplied out so that
        // the unknowns are linear. The first four rows hold the u equations and the last four the
        // v equations.
        system[i] = {x, y, 1, 0, 0, 0, -x * u, -y * u, u};
        system[i + kUnknowns / 2] = {0, 0, 0, x, y, 1, -x * v, -y * v, v};
    }
    return system;
}

/// Gauss-Jordan with partial pivoting: clears `column` in every row but its own.
bool eliminate(System& system, std::size_t column) {
    const auto size = [column](const Equation& equation) { return std::abs(equation[column]); };
    // Rows above `column` have served as pivots already and must stay in place. The swap also
    // handles a zero on the diagonal, as from a corner with x = 0.
    std::swap(system[column],
              *std::ranges::max_element(system.begin() + column, system.end(), {}, size));
    const Equation pivot = system[column];
    // Written as a negation so that a NaN pivot fails as well as one that is too small.
    if (!(size(pivot) > kSmallestPivot)) {
        return false;
    }
    for (std::size_t row = 0; row < kUnknowns; ++row) {
        const double factor = row == column ? 0 : system[row][column] / pivot[column];
        // The pivot row is already zero left of `column`, so earlier columns need no update.
        for (std::size_t k = column; k < pivot.size(); ++k) {
            system[row][k] -= factor * pivot[k];
        }
    }
    return true;
}

/// Where one target row lies in the source. A position at infinity comes out as not finite.
void projectRow(const Perspective& m, int y, std::vector<float>& xs, std::vector<float>& ys) {
    kestova::vectorised(
        [m, y, width = static_cast<int>(xs.size()), sourceX = xs.data(), sourceY = ys.data()] {
            for (int x = 0; x < width; ++x) {
                // The divisor changes with x and y, so it has to be worked out for each pixel.
                const double w = static_cast<float>(m[6] * x + m[7] * y + m[8]);
                sourceX[x] = static_cast<float>((m[0] * x + m[1] * y + m[2]) / w);
                sourceY[x] = static_cast<float>((m[3] * x + m[4] * y + m[5]) / w);
            }
        });
}

template <int Channels>
void warp(const kestova::PixelView source, std::uint8_t* target, int width, int height,
          const Perspective& toSource) {
    std::vector<float> xs(static_cast<std::size_t>(width));
    std::vector<float> ys(xs.size());
    for (int y = 0; y < height; ++y) {
        projectRow(toSource, y, xs, ys);
        for (std::size_t x = 0; x < xs.size(); ++x, target += Channels) {
            // The target pointer moves on whether or not a sample was found, so the black fill
            // keeps later pixels in place.
            if (!kestova::sampleBilinear<Channels>(source, xs[x], ys[x], target)) {
                std::fill_n(target, Channels, 0);
            }
        }
    }
}

} // namespace

std::optional<Perspective> getPerspectiveTransform(const Quad& from, const Quad& to) {
    System system = equationsFor(from, to);
    for (std::size_t column = 0; column < kUnknowns; ++column) {
        if (!eliminate(system, column)) {
            return std::nullopt;
        }
    }
    Perspective m{};
    m.back() = 1;
    for (std::size_t k = 0; k < kUnknowns; ++k) {
        // Elimination has left one coefficient in each row, on the diagonal, so a single division
        // gives each unknown.
        m[k] = system[k].back() / system[k][k];
    }
    // Coordinates that are huge or not finite can pass the pivot test and still spoil the result.
    return std::ranges::all_of(m, [](double value) { return std::isfinite(value); })
               ? std::optional(m)
               : std::nullopt;
}

void warpPerspective(const kestova::PixelView& source, std::uint8_t* target, int width, int height,
                     const Perspective& toSource) {
    // Turns the channel count into a compile-time constant for warp(). The target must hold width
    // * height * channels bytes.
    kestova::withChannelCount(source.channels, [&](auto channels) {
        warp<channels>(source, target, width, height, toSource);
    });
}

} // namespace kdoc
