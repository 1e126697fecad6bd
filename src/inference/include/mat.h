#pragma once

#include "option.h"

#include <cstddef>
#include <memory>

namespace ncnn {

/// Planes of floats. Copies share their data; a size that is not positive, or too large to
/// allocate, gives an empty Mat.
class Mat {
public:
    /// The layout of the bytes and, after the "2", that of the planes.
    enum PixelType {
        PIXEL_RGB = 1,
        PIXEL_BGR,
        PIXEL_GRAY,
        PIXEL_RGB2BGR,
        PIXEL_BGR2RGB,
        PIXEL_RGB2GRAY,
        PIXEL_BGR2GRAY,
        PIXEL_GRAY2RGB,
        PIXEL_GRAY2BGR,
        PIXEL_RGBA2RGB,
        PIXEL_RGBA2BGR,
        PIXEL_RGBA2GRAY,
    };

    Mat() = default;
    /// One dimension, uninitialised.
    explicit Mat(int width);
    /// Three dimensions, uninitialised.
    Mat(int width, int height, int channels);
    /// A view of the caller's planes, which are padded like any Mat's.
    Mat(int width, int height, int channels, void* planes);

    static Mat from_pixels(const unsigned char* pixels, int type, int w, int h);
    /// Resizes the bytes, then converts them.
    static Mat from_pixels_resize(const unsigned char* pixels, int type, int w, int h,
                                  int target_width, int target_height);
    static Mat from_pixels_resize(const unsigned char* pixels, int type, int w, int h, int stride,
                                  int target_width, int target_height);
    /// Writes packed bytes, truncated and limited to 0..255. Takes the types that keep the channel
    /// count; any other writes nothing.
    void to_pixels(unsigned char* pixels, int type) const;

    /// v = (v - mean) x scale, with one value of each per channel. Either may be null.
    void substract_mean_normalize(const float* mean, const float* scale);

    bool empty() const { return data == nullptr; }
    Mat clone() const;

    /// A view of one plane, valid while this Mat's data lives.
    Mat channel(int index) const;
    float* row(int y) { return static_cast<float*>(data) + std::ptrdiff_t{y} * w; }
    const float* row(int y) const { return static_cast<float*>(data) + std::ptrdiff_t{y} * w; }

    template <typename T>
    operator T*() {
        return static_cast<T*>(data);
    }
    template <typename T>
    operator const T*() const {
        return static_cast<const T*>(data);
    }
    float& operator[](std::size_t index) { return static_cast<float*>(data)[index]; }
    const float& operator[](std::size_t index) const { return static_cast<float*>(data)[index]; }

    void* data = nullptr;
    int dims = 0;
    int w = 0;
    int h = 0;
    int c = 0;
    /// Floats from one plane to the next: planes are padded to 16 bytes.
    std::size_t cstep = 0;

private:
    void allocate();

    std::shared_ptr<float[]> storage_;
};

/// Half-pixel centres, clamped edges, no anti-aliasing.
void resize_bilinear(const Mat& src, Mat& dst, int w, int h, const Option& opt = {});

/// `dst` is empty when a border is negative or nothing is left.
void copy_cut_border(const Mat& src, Mat& dst, int top, int bottom, int left, int right,
                     const Option& opt = {});

} // namespace ncnn
