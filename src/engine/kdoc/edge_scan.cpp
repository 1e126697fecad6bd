/*
 * Straightens a document out of a frame and scores its four sides and its sharpness. scan() checks
 * the arguments and picks the path by channel count; both paths rectify into a fixed layout with
 * margins and hand the four border lines to scan_line(). For a two-plane frame the luma is
 * measured first, and the chroma plane, at half size, can then raise the edge scores. Blur comes
 * from the first pass alone.
 */
#include "engine/kdoc/edge_scan.h"

#include "engine/image/sharpness.h"
#include "engine/kdoc/edge_line.h"

#include <algorithm>
#include <vector>

namespace kdoc {
namespace {

using kestova::PixelView;

/// The rectified image: the document, and a margin on every side.
struct Layout {
    int margin = 0;
    int width = 0;
    int height = 0;

    int left() const { return margin; }
    int top() const { return margin; }
    int right() const { return margin + width; }
    int bottom() const { return margin + height; }
};

constexpr Layout kFullLayout{80, 320, 200};
// Half of the full layout in each measure, to match chroma at half the luma's resolution.
constexpr Layout kChromaLayout{40, 160, 100};
/// A wider strip would leave the rectified image.
constexpr int kMaxBand = kFullLayout.margin - 1;
constexpr int kMinFrameSide = 4;

Quad outlineOf(const Layout& layout) {
    // The corner order must match that of Quad, or the transform would twist the document.
    const std::array corners{layout.left(),  layout.top(),    layout.right(), layout.top(),
                             layout.right(), layout.bottom(), layout.left(),  layout.bottom()};
    Quad quad{};
    std::ranges::copy(corners, quad.begin());
    return quad;
}

/// All black when the corners give no transform.
PixelView rectify(const PixelView& source, const Quad& corners, const Layout& layout,
                  std::vector<std::uint8_t>& pixels) {
    const int width = layout.right() + layout.margin;
    const int height = layout.bottom() + layout.margin;
    // Zero bytes are ignored by the line scan, so areas that the warp cannot fill do not pass for
    // edges.
    pixels.assign(static_cast<std::size_t>(width * height * source.channels), 0);
    if (const auto toSource = getPerspectiveTransform(outlineOf(layout), corners)) {
        warpPerspective(source, pixels.data(), width, height, *toSource);
    }
    return PixelView::packed(pixels.data(), width, height, source.channels);
}

/// Raises each score to what the best channel shows.
void scan_line_scores(const PixelView& image, const Layout& layout, int band, EdgeScan& result) {
    const std::array<Line, 4> lines{{
        {layout.left(), layout.top(), layout.width, false},
        {layout.right(), layout.top(), layout.height, true},
        {layout.left(), layout.bottom(), layout.width, false},
        {layout.left(), layout.top(), layout.height, true},
    }};
    for (std::size_t side = 0; side < lines.size(); ++side) {
        float& score = result.edges[side];
        // Starts from the score already in the result, which lets a later plane raise it but not
        // lower it. A score of 1 ends the search, since the share cannot grow further.
        for (int channel = 0; channel < image.channels && score < 1; ++channel) {
            score = std::max(score, scan_line(image, channel, lines[side], band));
        }
    }
}

EdgeScan scan_bgr(const PixelView& frame, const Quad& corners, int band) {
    std::vector<std::uint8_t> pixels;
    const PixelView rectified = rectify(frame, corners, kFullLayout, pixels);
    EdgeScan result{.blur = kestova::laplacianVariance(rectified)};
    scan_line_scores(rectified, kFullLayout, band, result);
    return result;
}

EdgeScan scan_yuv(const PixelView& luma, Quad corners, int band) {
    EdgeScan result = scan_bgr(luma, corners, band);

    // The chroma plane follows the last luma row directly, with two interleaved channels. For 640
    // x 480 luma it is 320 x 240 pairs, so the frame must hold 240 more rows of 640 bytes.
    const PixelView chroma =
        PixelView::packed(luma.row(luma.height), luma.width / 2, luma.height / 2, 2);
    for (float& coordinate : corners) {
        coordinate *= 0.5F;
    }
    std::vector<std::uint8_t> pixels;
    // The largest band, 79, becomes 39 and stays inside the margin of 40. A band of 1 becomes 0, a
    // single lane without variance, so chroma then adds nothing.
    scan_line_scores(rectify(chroma, corners, kChromaLayout, pixels), kChromaLayout, band / 2,
                     result);
    return result;
}

} // namespace

void scan(const std::uint8_t* frame, int width, int height, int channels, const Quad& corners,
          EdgeScan& result, int band) {
    const PixelView pixels = PixelView::packed(frame, width, height, channels);
    if (pixels.empty() || std::min(width, height) < kMinFrameSide || band < 1) {
        return;
    }
    // At 79 the strip on the right side reaches column 400 + 79 = 479, the last of the 480.
    band = std::min(band, kMaxBand);
    result = channels == 1 ? scan_yuv(pixels, corners, band) : scan_bgr(pixels, corners, band);
}

} // namespace kdoc
