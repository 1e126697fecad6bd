// A camera that PipeWire offers to every program of its session, as a desktop offers a webcam. It
// shows a picture or a clip in a loop, or stamps each frame with the time at which it was made.
//
//     kestova-virtual-camera NAME WIDTHxHEIGHT FPS (stamp | FILE...)
//
// SIGUSR1 moves it on to the next file, as a user turns a card over. It streams YUY2, as most
// webcams do, until it is ended with SIGTERM or SIGINT; the camera then vanishes from the session.

#include "platform/devices/clip_reader.h"
#include "support/camera/stamp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace kestova;
using Clock = std::chrono::steady_clock;

std::atomic<bool> ended = false;
std::atomic<int> turns = 0;

void end(int) {
    ended = true;
}

void turn(int) {
    ++turns;
}

struct Options {
    QString name;
    QSize size;
    int fps = 0;
    /// Empty for stamps.
    QStringList files;
};

std::optional<Options> parse(const QStringList& arguments) {
    if (arguments.size() < 5) {
        return std::nullopt;
    }
    const QStringList size = arguments[2].split(u'x');
    Options options{arguments[1], {}, arguments[3].toInt()};
    if (size.size() == 2) {
        options.size = {size[0].toInt(), size[1].toInt()};
    }
    if (arguments[4] != u"stamp") {
        options.files = arguments.mid(4);
    }
    return options.size.isEmpty() || options.fps <= 0 ? std::nullopt : std::optional(options);
}

/// The whole picture in the middle of the camera's, as a person stands before a webcam: a tall
/// picture gets black bars at its sides.
QImage fitting(const QImage& picture, QSize size) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QRect place(QPoint(), picture.size().scaled(size, Qt::KeepAspectRatio));
    place.moveCenter(frame.rect().center());
    QPainter(&frame).drawImage(place, picture);
    return frame;
}

/// Plays a file in a loop, one frame for each of the camera's.
class Show {
public:
    Show(QString path, QSize size) : path_(std::move(path)), size_(size) {}

    QImage next() {
        if (reader_ && reader_->isStill()) {
            return filled_;
        }
        QImage frame = reader_ ? reader_->nextFrame() : QImage();
        if (frame.isNull()) {
            reader_ = ClipReader::open(path_);
            frame = reader_ ? reader_->nextFrame() : QImage();
        }
        filled_ = frame.isNull() ? QImage() : fitting(frame, size_);
        return filled_;
    }

private:
    QString path_;
    QSize size_;
    std::unique_ptr<ClipReader> reader_;
    QImage filled_;
};

// PipeWire's sink crashes when a converter writes into the buffers that it lends, so the frames
// are made in YUY2 here and pass the converter unchanged.
GstElement* launch(const Options& options) {
    const QByteArray description =
        QStringLiteral(
            "appsrc name=source is-live=true format=time do-timestamp=true "
            "caps=video/x-raw,format=YUY2,width=%1,height=%2,framerate=%3/1,"
            "pixel-aspect-ratio=1/1 ! videoconvert ! pipewiresink mode=provide "
            "stream-properties=\"props,media.class=Video/"
            "Source,node.name=%4,node.description=%4\"")
            .arg(options.size.width())
            .arg(options.size.height())
            .arg(options.fps)
            .arg(options.name)
            .toUtf8();
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    if (error != nullptr) {
        std::fprintf(stderr, "virtual camera: %s\n", error->message);
        g_clear_error(&error);
    }
    return pipeline;
}

/// BT.601 in studio range, as webcams send it.
std::array<std::uint8_t, 3> yuvOf(QRgb pixel) {
    const int r = qRed(pixel);
    const int g = qGreen(pixel);
    const int b = qBlue(pixel);
    return {std::uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16),
            std::uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128),
            std::uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128)};
}

/// Two pixels in four bytes: Y0 U Y1 V. The width is even.
void push(GstElement* source, const QImage& frame) {
    const auto bytes = gsize(frame.width()) * frame.height() * 2;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    std::uint8_t* out = map.data;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x + 1 < frame.width(); x += 2, out += 4) {
            const auto left = yuvOf(row[x]);
            const auto right = yuvOf(row[x + 1]);
            out[0] = left[0];
            out[1] = std::uint8_t((left[1] + right[1]) / 2);
            out[2] = right[0];
            out[3] = std::uint8_t((left[2] + right[2]) / 2);
        }
    }
    gst_buffer_unmap(buffer, &map);
    gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
}

int stream(const Options& options) {
    GstElement* pipeline = launch(options);
    if (pipeline == nullptr) {
        return 1;
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    std::optional<Show> show;
    int shown = -1;
    const auto interval = std::chrono::microseconds(1'000'000 / options.fps);
    std::uint16_t counter = 0;
    for (auto due = Clock::now(); !ended; std::this_thread::sleep_until(due += interval)) {
        if (const int next = turns % std::max(int(options.files.size()), 1);
            !options.files.isEmpty() && next != shown) {
            show.emplace(options.files[next], options.size);
            shown = next;
        }
        const QImage frame =
            show ? show->next()
                 : test::drawStamp(options.size, {test::stampMicrosNow(), counter++});
        if (!frame.isNull()) {
            push(source, frame);
        }
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(pipeline);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    // Clips and pictures are decoded without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const auto options = parse(QGuiApplication::arguments());
    if (!options) {
        std::fprintf(stderr,
                     "usage: kestova-virtual-camera NAME WIDTHxHEIGHT FPS (stamp | FILE)\n");
        return 2;
    }
    std::signal(SIGTERM, end);
    std::signal(SIGINT, end);
    std::signal(SIGUSR1, turn);
    return stream(*options);
}
