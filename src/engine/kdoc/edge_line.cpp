/*
 * Decides how much of an expected line really has an edge along it. Strip copies the pixels around
 * the line into rows that run across it, so that level and upright lines share the same code from
 * there on. A square window then slides along the strip, and LaneSums keeps its per-lane sums up
 * to date by adding the row that enters and removing the one that leaves. A position counts as an
 * edge when levels change more across the line than along it.
 */
#include "engine/kdoc/edge_line.h"

#include "platform/pixels/vectorised.h"

#include <cstdint>
#include <numeric>
#include <vector>

namespace kdoc {
namespace {

/// The variance of samples, from their sums. The count's small excess makes no samples give 0.
double var(int count, int sum, int squares) {
    // Expands the sum of squared differences from the mean, so that three running sums are enough.
    // Samples 10 and 20 have sum 30 and squares 500: 500 - 15 * (60 - 30) = 50, and half of that
    // is 25.
    const double share = 1 / (count + 0.00001);
    const double mean = sum * share;
    return (squares - mean * (2 * sum - count * mean)) * share;
}

/// The pixels around a line, as one row for each step along it.
class Strip {
public:
    // A band of 2 and a length of 10 make 5 lanes and 15 rows, in which the 5-row square has 11
    // positions.
    Strip(const kestova::PixelView& image, int channel, const Line& line, int band)
        : lanes_(static_cast<std::size_t>(2 * band + 1)),
          steps_(static_cast<std::size_t>(line.length) + lanes_),
          samples_(lanes_ * steps_) {
        const std::ptrdiff_t along = line.vertical ? image.stride : image.channels;
        const std::ptrdiff_t across = line.vertical ? image.channels : image.stride;
        // Starts `band` pixels before the line in both directions, so the strip also runs `band`
        // pixels past each end.
        const std::uint8_t* corner = image.pixel(line.x - band, line.y - band) + channel;
        const auto lanes = static_cast<std::ptrdiff_t>(lanes_);
        const auto steps = static_cast<std::ptrdiff_t>(steps_);
        std::uint8_t* sample = samples_.data();
        for (std::ptrdiff_t step = 0; step < steps; ++step) {
            for (std::ptrdiff_t lane = 0; lane < lanes; ++lane) {
                *sample++ = corner[step * along + lane * across];
            }
        }
    }

    std::size_t lanes() const { return lanes_; }
    std::size_t steps() const { return steps_; }
    const std::uint8_t* row(std::size_t step) const { return &samples_[step * lanes_]; }

    double varianceAcross(std::size_t step) const {
        return kestova::vectorised([samples = row(step), lanes = lanes_] {
            int count = 0;
            int sum = 0;
            int squares = 0;
            for (std::size_t i = 0; i < lanes; ++i) {
                // Zero samples add nothing to the sums either, so leaving them out of the count
                // removes them from the mean.
                count += samples[i] != 0 ? 1 : 0;
                sum += samples[i];
                squares += samples[i] * samples[i];
            }
            return var(count, sum, squares);
        });
    }

private:
    std::size_t lanes_;
    std::size_t steps_;
    std::vector<std::uint8_t> samples_;
};

/// Each lane's sums over the rows of the square, which slides along the strip.
class LaneSums {
public:
    explicit LaneSums(std::size_t lanes)
        : counts_(lanes), sums_(lanes), squares_(lanes), variances_(lanes) {}

    void add(const std::uint8_t* row) { update<1>(row); }
    void remove(const std::uint8_t* row) { update<-1>(row); }

    double meanVariance() {
        kestova::vectorised([lanes = counts_.size(), counts = counts_.data(), sums = sums_.data(),
                             squares = squares_.data(), variances = variances_.data()] {
            for (std::size_t i = 0; i < lanes; ++i) {
                variances[i] = var(counts[i], sums[i], squares[i]);
            }
        });
        return std::reduce(variances_.begin(), variances_.end()) /
               static_cast<double>(variances_.size());
    }

private:
    // Removing a row undoes exactly what adding it did. The sums are integers, so no rounding
    // error builds up as the square slides.
    template <int Sign>
    void update(const std::uint8_t* row) {
        kestova::vectorised([row, lanes = counts_.size(), counts = counts_.data(),
                             sums = sums_.data(), squares = squares_.data()] {
            for (std::size_t i = 0; i < lanes; ++i) {
                const int sample = row[i];
                counts[i] += sample != 0 ? Sign : 0;
                sums[i] += Sign * sample;
                squares[i] += Sign * sample * sample;
            }
        });
    }

    std::vector<int> counts_;
    std::vector<int> sums_;
    std::vector<int> squares_;
    std::vector<double> variances_;
};

} // namespace

float scan_line(const kestova::PixelView& image, int channel, const Line& line, int band) {
    const Strip strip(image, channel, line, band);
    const std::size_t lanes = strip.lanes();
    LaneSums along(lanes);
    // Puts in one row less than the square needs; the loop below adds the last one at each
    // position.
    for (std::size_t step = 0; step + 1 < lanes; ++step) {
        along.add(strip.row(step));
    }

    int edgePositions = 0;
    for (std::size_t first = 0; first + lanes <= strip.steps(); ++first) {
        along.add(strip.row(first + lanes - 1));
        // Compares the square's middle row with the mean of its lanes. The extra 1 keeps flat
        // areas with slight noise from counting. Levels 50, 50, 50, 200, 200 repeated along the
        // line vary by 0 along it and by 5400 across, which is an edge.
        if (along.meanVariance() + 1 < strip.varianceAcross(first + lanes / 2)) {
            ++edgePositions;
        }
        along.remove(strip.row(first));
    }
    return static_cast<float>(edgePositions) / static_cast<float>(line.length + 1);
}

} // namespace kdoc
