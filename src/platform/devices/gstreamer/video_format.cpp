/*
 * Turns GStreamer caps into a flat list of camera formats, picks the one that suits a wanted
 * picture size, and turns that pick back into caps. Each caps structure is reduced by
 * `addFormats`, which leans on `ratesOf` and `pixelsOf` because GStreamer may give a field as one
 * value, a list or, for rates, a range. `chooseFormat` then ranks the entries, and `capsFixing`
 * describes the winner to GStreamer. Nothing is kept between calls.
 */
#include "platform/devices/gstreamer/video_format.h"

#include "platform/devices/camera_device.h"

#include <algorithm>
#include <tuple>

namespace kestova::gst {
namespace {

constexpr double kFluentFramesPerSecond = 24;
constexpr const char* kRawMedia = "video/x-raw";
constexpr const char* kJpegMedia = "image/jpeg";

double rateOf(const GValue* fraction) {
    const int denominator = gst_value_get_fraction_denominator(fraction);
    return denominator > 0 ? double(gst_value_get_fraction_numerator(fraction)) / denominator : 0;
}

/// The highest rate of a framerate field, and whether the camera's rate is among them.
std::pair<double, bool> ratesOf(const GValue* rates) {
    const double wanted = kCameraFramesPerSecond;
    if (rates == nullptr) {
        return {0, false};
    }
    if (GST_VALUE_HOLDS_FRACTION(rates)) {
        const double rate = rateOf(rates);
        // The comparison forgives rounding only: 30000/1001 does not pass for 30.
        return {rate, qFuzzyCompare(rate, wanted)};
    }
    if (GST_VALUE_HOLDS_FRACTION_RANGE(rates)) {
        const double low = rateOf(gst_value_get_fraction_range_min(rates));
        const double high = rateOf(gst_value_get_fraction_range_max(rates));
        // Both ends of the range count as offered, and its upper end stands for the highest rate.
        return {high, low <= wanted && wanted <= high};
    }
    if (GST_VALUE_HOLDS_LIST(rates)) {
        std::pair<double, bool> all{0, false};
        // Each entry may itself be a fraction or a range, hence the recursion. The list 15/1, 60/1
        // gives 60 as the highest rate, and the camera's rate counts as offered if a single entry
        // offers it.
        for (guint i = 0; i < gst_value_list_get_size(rates); ++i) {
            const auto [rate, isWanted] = ratesOf(gst_value_list_get_value(rates, i));
            all = {std::max(all.first, rate), all.second || isWanted};
        }
        return all;
    }
    return {0, false};
}

/// The pixel layouts of a format field, which may be one or a list.
std::vector<QString> pixelsOf(const GValue* value) {
    if (value == nullptr) {
        return {};
    }
    if (G_VALUE_HOLDS_STRING(value)) {
        return {QString::fromUtf8(g_value_get_string(value))};
    }
    std::vector<QString> all;
    if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const std::vector<QString> one = pixelsOf(gst_value_list_get_value(value, i));
            all.insert(all.end(), one.begin(), one.end());
        }
    }
    return all;
}

void addFormats(const GstStructure* structure, std::vector<VideoFormat>& formats) {
    const char* media = gst_structure_get_name(structure);
    const bool isRaw = g_str_equal(media, kRawMedia);
    int width = 0;
    int height = 0;
    // `gst_structure_get_int` fails for a field that is absent or is not a plain integer, which is
    // how sizes given as ranges or lists drop out.
    if ((!isRaw && !g_str_equal(media, kJpegMedia)) ||
        !gst_structure_get_int(structure, "width", &width) ||
        !gst_structure_get_int(structure, "height", &height)) {
        return;
    }
    const auto [maxRate, offersCameraRate] =
        ratesOf(gst_structure_get_value(structure, "framerate"));
    VideoFormat format{QString::fromUtf8(media), {}, {width, height}, maxRate, offersCameraRate};
    if (!isRaw) {
        formats.push_back(format);
        return;
    }
    // Three layouts at one size become three entries that differ in `pixels` alone. A raw
    // structure without a usable format field adds none.
    for (QString& pixels : pixelsOf(gst_structure_get_value(structure, "format"))) {
        format.pixels = std::move(pixels);
        formats.push_back(format);
    }
}

} // namespace

std::vector<VideoFormat> formatsOf(const GstCaps* caps) {
    std::vector<VideoFormat> formats;
    for (guint i = 0; caps != nullptr && i < gst_caps_get_size(caps); ++i) {
        addFormats(gst_caps_get_structure(caps, i), formats);
    }
    return formats;
}

std::optional<VideoFormat> chooseFormat(const std::vector<VideoFormat>& formats, QSize frame) {
    // `std::ranges::max` needs at least one element.
    if (formats.empty()) {
        return std::nullopt;
    }
    // The tuple compares from left to right, so a later field only settles a tie. The second field
    // is the height of the largest area of the frame's shape that fits into the format, capped at
    // the frame's height. For a 1280x720 frame, 640x480 scores 360, while 1280x720 and 1920x1080
    // both score 720; the negated area then prefers 1280x720. Among equals in size and encoding,
    // the camera's rate wins, then the lower top rate.
    const auto merit = [frame](const VideoFormat& format) {
        const QSize size = format.size;
        return std::tuple(
            format.maxRate >= kFluentFramesPerSecond,
            std::min(frame.scaled(size, Qt::KeepAspectRatio).height(), frame.height()),
            -size.width() * size.height(), format.media == QLatin1StringView(kRawMedia),
            format.offersCameraRate, -format.maxRate);
    };
    return std::ranges::max(formats, {}, merit);
}

// The caller owns the caps returned. A field that the format leaves open is not set: JPEG gets no
// pixel layout, and a format without the camera's rate gets no framerate.
GstCaps* capsFixing(const VideoFormat& format) {
    const QByteArray media = format.media.toUtf8();
    GstCaps* caps = gst_caps_new_simple(media.constData(), "width", G_TYPE_INT, format.size.width(),
                                        "height", G_TYPE_INT, format.size.height(), nullptr);
    if (!format.pixels.isEmpty()) {
        gst_caps_set_simple(caps, "format", G_TYPE_STRING, format.pixels.toUtf8().constData(),
                            nullptr);
    }
    if (format.offersCameraRate) {
        gst_caps_set_simple(caps, "framerate", GST_TYPE_FRACTION, kCameraFramesPerSecond, 1,
                            nullptr);
    }
    return caps;
}

} // namespace kestova::gst
