#include "platform/devices/clip_reader.h"

#include "platform/devices/ffmpeg.h"
#include "platform/runtime/literals.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

extern "C" {
#include <libavutil/display.h>
}

#include <array>
#include <cmath>
#include <utility>

namespace kestova {
namespace {

using ffmpeg::Owned;

/// The converter's vector code writes whole blocks, past the end of a row.
constexpr int kRowAlignment = 64;

int clockwiseRotation(const AVStream* stream) {
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    const double degrees = matrix ? -av_display_rotation_get(matrix) : 0;
    return std::isfinite(degrees) ? qRound(degrees / 90) * 90 : 0;
}

QImage readStill(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    return reader.imageCount() > 1 ? QImage() : reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class ClipReader::Decoder {
public:
    /// Gives FFmpeg's status, which is negative for a failure.
    int open(const QString& absolutePath) {
        if (const int status = openInput(absolutePath); status < 0) {
            return status;
        }
        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (index < 0) {
            return index;
        }
        stream_ = input_->streams[index];
        codec_.reset(avcodec_alloc_context3(codec));
        const int status = avcodec_parameters_to_context(codec_.get(), stream_->codecpar);
        return status < 0 ? status : avcodec_open2(codec_.get(), codec, nullptr);
    }

    QImage next() {
        int status = 0;
        while ((status = avcodec_receive_frame(codec_.get(), frame_.get())) == AVERROR(EAGAIN)) {
            sendPacket();
        }
        if (status < 0) {
            return {};
        }
        const int rotation = clockwiseRotation(stream_);
        return rotation == 0 ? convert() : convert().transformed(QTransform().rotate(rotation));
    }

    double framesPerSecond() const {
        const AVRational rate = av_guess_frame_rate(input_.get(), stream_, nullptr);
        return rate.den > 0 ? av_q2d(rate) : 0;
    }

private:
    int openInput(const QString& absolutePath) {
        // Neither the name nor a playlist in the file can make FFmpeg reach for the network.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        AVFormatContext* input = nullptr;
        const QByteArray url = "file:" + QFile::encodeName(absolutePath);
        const int status = avformat_open_input(&input, url.constData(), nullptr, &options);
        av_dict_free(&options);
        input_.reset(input);
        return status < 0 ? status : avformat_find_stream_info(input, nullptr);
    }

    /// At the end of the file, asks the codec for the frames that it has held back.
    void sendPacket() {
        if (av_read_frame(input_.get(), packet_.get()) < 0) {
            avcodec_send_packet(codec_.get(), nullptr);
            return;
        }
        if (packet_->stream_index == stream_->index) {
            avcodec_send_packet(codec_.get(), packet_.get());
        }
        av_packet_unref(packet_.get());
    }

    QImage convert() {
        const int width = frame_->width;
        const int height = frame_->height;
        converter_.reset(sws_getCachedContext(
            converter_.release(), width, height, static_cast<AVPixelFormat>(frame_->format), width,
            height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));

        const Owned<AVFrame> pixels(av_frame_alloc());
        pixels->format = AV_PIX_FMT_RGB32;
        pixels->width = width;
        pixels->height = height;
        if (!converter_ || av_frame_get_buffer(pixels.get(), kRowAlignment) < 0) {
            return {};
        }
        if (frame_->colorspace == AVCOL_SPC_BT709) {
            useHighDefinitionColors();
        }
        sws_scale(converter_.get(), frame_->data, frame_->linesize, 0, height, pixels->data,
                  pixels->linesize);
        return QImage(pixels->data[0], width, height, pixels->linesize[0], QImage::Format_RGB32)
            .copy();
    }

    void useHighDefinitionColors() {
        constexpr int kUnchanged = 1 << 16;
        const int* table = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(converter_.get(), table, frame_->color_range == AVCOL_RANGE_JPEG,
                                 table, 1, 0, kUnchanged, kUnchanged);
    }

    Owned<AVFormatContext> input_;
    Owned<AVCodecContext> codec_;
    Owned<SwsContext> converter_;
    Owned<AVPacket> packet_{av_packet_alloc()};
    Owned<AVFrame> frame_{av_frame_alloc()};
    AVStream* stream_ = nullptr;
};

std::unique_ptr<ClipReader> ClipReader::open(const QString& path, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error) {
            *error = u"Cannot read \"%1\": %2"_s.arg(path, reason);
        }
        return nullptr;
    };
    const QFileInfo file(path);
    if (!file.isFile()) {
        return fail(u"No such file"_s);
    }

    QImage first = readStill(path);
    std::unique_ptr<Decoder> decoder;
    if (first.isNull()) {
        decoder = std::make_unique<Decoder>();
        if (const int status = decoder->open(file.absoluteFilePath()); status < 0) {
            return fail(ffmpeg::describe(status));
        }
        first = decoder->next();
    }
    if (first.isNull()) {
        return fail(u"It holds no picture"_s);
    }
    return std::unique_ptr<ClipReader>(new ClipReader(std::move(first), std::move(decoder)));
}

ClipReader::ClipReader(QImage first, std::unique_ptr<Decoder> decoder)
    : size_(first.size()), first_(std::move(first)), decoder_(std::move(decoder)) {}

ClipReader::~ClipReader() = default;

QImage ClipReader::nextFrame() {
    return first_.isNull() && decoder_ ? decoder_->next() : std::exchange(first_, {});
}

double ClipReader::framesPerSecond() const {
    return decoder_ ? decoder_->framesPerSecond() : 0;
}

} // namespace kestova
