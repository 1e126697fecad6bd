// A camera that PipeWire offers to every program of its session, as a desktop offers a webcam. It
// shows a picture or a clip in a loop, or stamps each frame with the time at which it was made.
//
//     kestova-virtual-camera NAME WIDTHxHEIGHT FPS (stamp | FILE...)
//
// A FILE given as card:PICTURE is a frame of the sample card's side: the camera shows that card
// held up to it, as a hand holds a card to a webcam, and not the tall frame in the middle of its
// wide picture.
//
// SIGUSR1 moves it on to the next file, as a user turns a card over. It streams YUY2, as most
// webcams do, until it is ended with SIGTERM or SIGINT; the camera then vanishes from the session.
// It speaks to PipeWire directly: PipeWire 0.3's GStreamer sink corrupts its buffers, and crashes,
// when a reader connects while it streams.

#include "platform/devices/clip_reader.h"
#include "support/camera/held_card.h"
#include "support/camera/stamp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <pipewire/pipewire.h>
#include <spa/param/buffers.h>
#include <spa/param/video/format-utils.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace kestova;

constexpr QLatin1StringView kCardPrefix{"card:"};
/// Of the picture's width: a card held close to a webcam, with the desk all round it.
constexpr double kHeldCardShare = 0.7;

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
    Show(const QString& file, QSize size)
        : path_(file.startsWith(kCardPrefix) ? file.sliced(kCardPrefix.size()) : file),
          size_(size),
          isHeldCard_(file.startsWith(kCardPrefix)) {}

    QImage next() {
        if (reader_ && reader_->isStill()) {
            return filled_;
        }
        QImage frame = reader_ ? reader_->nextFrame() : QImage();
        if (frame.isNull()) {
            reader_ = ClipReader::open(path_);
            frame = reader_ ? reader_->nextFrame() : QImage();
        }
        if (frame.isNull()) {
            filled_ = {};
        } else {
            filled_ = isHeldCard_ ? test::cardHeldUp(frame, size_, kHeldCardShare)
                                  : fitting(frame, size_);
        }
        return filled_;
    }

private:
    QString path_;
    QSize size_;
    bool isHeldCard_;
    std::unique_ptr<ClipReader> reader_;
    QImage filled_;
};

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
void writeYuy2(const QImage& frame, std::uint8_t* out, int stride) {
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        std::uint8_t* line = out + std::ptrdiff_t(y) * stride;
        for (int x = 0; x + 1 < frame.width(); x += 2, line += 4) {
            const auto left = yuvOf(row[x]);
            const auto right = yuvOf(row[x + 1]);
            line[0] = left[0];
            line[1] = std::uint8_t((left[1] + right[1]) / 2);
            line[2] = right[0];
            line[3] = std::uint8_t((left[2] + right[2]) / 2);
        }
    }
}

/// A PipeWire stream of its own that drives its graph at the camera's rate. Each frame is made
/// when the graph asks for it, so its stamp is the time at which it leaves the camera.
class Camera {
public:
    explicit Camera(const Options& options) : options_(options) {}

    int run() {
        pw_init(nullptr, nullptr);
        loop_ = pw_main_loop_new(nullptr);
        pw_loop* loop = pw_main_loop_get_loop(loop_);
        pw_loop_add_signal(loop, SIGTERM, &Camera::onEnd, this);
        pw_loop_add_signal(loop, SIGINT, &Camera::onEnd, this);
        pw_loop_add_signal(loop, SIGUSR1, &Camera::onTurn, this);
        if (!connect(loop)) {
            return 1;
        }
        timer_ = pw_loop_add_timer(loop, &Camera::onTick, this);
        timespec interval{0, long(1'000'000'000 / options_.fps)};
        timespec first{0, 1};
        pw_loop_update_timer(loop, timer_, &first, &interval, false);
        pw_main_loop_run(loop_);
        pw_stream_destroy(stream_);
        pw_main_loop_destroy(loop_);
        return 0;
    }

private:
    bool connect(pw_loop* loop) {
        const QByteArray name = options_.name.toUtf8();
        pw_properties* properties =
            pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_NODE_NAME,
                              name.constData(), PW_KEY_NODE_DESCRIPTION, name.constData(), nullptr);
        static const pw_stream_events events = [] {
            pw_stream_events all{};
            all.version = PW_VERSION_STREAM_EVENTS;
            all.param_changed = &Camera::onParameter;
            all.process = &Camera::onProcess;
            return all;
        }();
        stream_ = pw_stream_new_simple(loop, name.constData(), properties, &events, this);
        std::array<std::uint8_t, 1024> space{};
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(space.data(), space.size());
        const spa_rectangle size{std::uint32_t(options_.size.width()),
                                 std::uint32_t(options_.size.height())};
        const spa_fraction rate{std::uint32_t(options_.fps), 1};
        const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_Id(SPA_VIDEO_FORMAT_YUY2), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
        const auto flags = pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS);
        if (pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, &format, 1) < 0) {
            std::fprintf(stderr, "virtual camera: PipeWire refused the stream\n");
            return false;
        }
        return true;
    }

    static void onEnd(void* self, int) { pw_main_loop_quit(static_cast<Camera*>(self)->loop_); }
    static void onTurn(void* self, int) { ++static_cast<Camera*>(self)->turns_; }
    static void onTick(void* self, std::uint64_t) {
        pw_stream_trigger_process(static_cast<Camera*>(self)->stream_);
    }

    /// Tells PipeWire the buffers that the agreed format needs.
    static void onParameter(void* data, std::uint32_t id, const spa_pod* parameter) {
        auto* self = static_cast<Camera*>(data);
        if (parameter == nullptr || id != SPA_PARAM_Format) {
            return;
        }
        self->stride_ = self->options_.size.width() * 2;
        const int bytes = self->stride_ * self->options_.size.height();
        std::array<std::uint8_t, 1024> space{};
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(space.data(), space.size());
        const spa_pod* buffers = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_size, SPA_POD_Int(bytes), SPA_PARAM_BUFFERS_stride,
            SPA_POD_Int(self->stride_), SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        pw_stream_update_params(self->stream_, &buffers, 1);
    }

    static void onProcess(void* data) { static_cast<Camera*>(data)->send(); }

    void send() {
        pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
        if (buffer == nullptr) {
            return;
        }
        spa_data& plane = buffer->buffer->datas[0];
        const QImage frame = next();
        const auto bytes = std::uint32_t(stride_ * options_.size.height());
        if (plane.data != nullptr && !frame.isNull() && plane.maxsize >= bytes) {
            writeYuy2(frame, static_cast<std::uint8_t*>(plane.data), stride_);
            plane.chunk->offset = 0;
            plane.chunk->size = bytes;
            plane.chunk->stride = stride_;
        }
        pw_stream_queue_buffer(stream_, buffer);
    }

    QImage next() {
        if (const int file = turns_ % std::max(int(options_.files.size()), 1);
            !options_.files.isEmpty() && file != shown_) {
            show_.emplace(options_.files[file], options_.size);
            shown_ = file;
        }
        return show_ ? show_->next()
                     : test::drawStamp(options_.size, {test::stampMicrosNow(), counter_++});
    }

    const Options options_;
    pw_main_loop* loop_ = nullptr;
    pw_stream* stream_ = nullptr;
    spa_source* timer_ = nullptr;
    int stride_ = 0;
    int turns_ = 0;
    int shown_ = -1;
    std::optional<Show> show_;
    std::uint16_t counter_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Clips and pictures are decoded without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const auto options = parse(QGuiApplication::arguments());
    if (!options) {
        std::fprintf(
            stderr,
            "usage: kestova-virtual-camera NAME WIDTHxHEIGHT FPS (stamp | [card:]FILE...)\n");
        return 2;
    }
    return Camera(*options).run();
}
