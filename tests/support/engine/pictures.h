#pragma once

#include "engine/image/image_format.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

/// OpenCV as the independent witness of the engine's pixel work.
namespace kestova::test {

/// ThreadSanitizer cannot see into OpenCV's thread pool.
inline const bool kOpenCvHasNoThreads = (cv::setNumThreads(0), true);

inline cv::Mat noise(int width, int height, int channels) {
    cv::Mat picture(height, width, CV_8UC(channels));
    cv::RNG(width + height).fill(picture, cv::RNG::UNIFORM, 0, 256);
    return picture;
}

/// Noise without sharp steps, on which a sampling position may be off by a little.
inline cv::Mat smoothNoise(int width, int height, int channels) {
    cv::Mat picture;
    cv::resize(noise(width / 16, height / 16, channels), picture, {width, height}, 0, 0,
               cv::INTER_CUBIC);
    return picture;
}

inline double largestDifference(const cv::Mat& a, const cv::Mat& b) {
    return cv::norm(a, b, cv::NORM_INF);
}

inline PixelView viewOf(const cv::Mat& picture) {
    return {picture.data, picture.cols, picture.rows, picture.channels(),
            static_cast<std::ptrdiff_t>(picture.step)};
}

inline cv::Mat turnedCounterclockwise(const cv::Mat& picture, int degrees) {
    if (degrees == 0) {
        return picture;
    }
    cv::Mat turned;
    cv::rotate(picture, turned,
               degrees == 90    ? cv::ROTATE_90_COUNTERCLOCKWISE
               : degrees == 180 ? cv::ROTATE_180
                                : cv::ROTATE_90_CLOCKWISE);
    return turned;
}

} // namespace kestova::test
