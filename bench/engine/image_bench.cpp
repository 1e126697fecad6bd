// The image library on a 1080 x 1920 BGRA frame, beside OpenCV's calls for the same result with
// their buffers kept between calls. Aim: at most 1.5.

#include "engine/image/image_format.h"
#include "side_by_side.h"
#include "support/engine/pictures.h"

namespace kestova::test {
namespace {

// `size` is the result before turning. For a turn the sides are swapped, so {264, 400} ends as a
// picture 400 wide and 264 high. Any rotation but 0 is a quarter turn counterclockwise on OpenCV's
// side, so cases may only use 0 or 90.
void imageAgainstOpenCv(benchmark::State& state, cv::Rect rect, cv::Size size, int rotation) {
    // Keeps OpenCV from spreading its share over several cores.
    cv::setNumThreads(1);
    const cv::Mat frame = noise(1080, 1920, 4);
    cv::Mat ours(rotation == 0 ? size : cv::Size(size.height, size.width), CV_8UC3);
    cv::Mat scaled;
    cv::Mat converted;
    cv::Mat turned;
    measureSideBySide(
        state,
        [&] {
            processPicture({frame.data, frame.cols, frame.rows, ImageFormat::BGRA},
                           {rect.x, rect.y, rect.width, rect.height},
                           {ours.data, ours.cols, ours.rows, ImageFormat::BGR}, rotation);
        },
        [&] {
            // With equal sizes OpenCV skips the scaling and converts straight from the frame, so
            // it is not charged for a needless copy.
            if (size != rect.size()) {
                cv::resize(frame(rect), scaled, size);
            }
            cv::cvtColor(size != rect.size() ? scaled : frame(rect), converted, cv::COLOR_BGRA2BGR);
            if (rotation != 0) {
                cv::rotate(converted, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
            }
        });
    // Checks the results of the last calls. A difference of one level is allowed for rounding.
    if (largestDifference(ours, rotation == 0 ? converted : turned) > 1) {
        state.SkipWithError("the two results differ");
    }
}

BENCHMARK_CAPTURE(imageAgainstOpenCv, card_region_turned, {40, 200, 1000, 1500}, {264, 400}, 90);
BENCHMARK_CAPTURE(imageAgainstOpenCv, card_region_upright, {40, 600, 1000, 700}, {400, 280}, 0);
BENCHMARK_CAPTURE(imageAgainstOpenCv, large_result_turned, {40, 200, 1000, 1500}, {720, 1080}, 90);
BENCHMARK_CAPTURE(imageAgainstOpenCv, whole_frame_turned, {0, 0, 1080, 1920}, {1080, 1920}, 90);
BENCHMARK_CAPTURE(imageAgainstOpenCv, whole_frame_upright, {0, 0, 1080, 1920}, {1080, 1920}, 0);

} // namespace
} // namespace kestova::test
