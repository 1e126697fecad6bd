/*
 * Encodes a series of images as H.264 into a movie file through FFmpeg. `create` opens the encoder
 * and writes the container's header, each `append` converts one image and writes whatever packets
 * are ready, and `finish` drains the codec, writes the trailer and closes the file. `finish` also
 * gives up the encoder, after which `append` returns false. A writer destroyed while it still has
 * its encoder removes the file.
 */
#include "platform/devices/movie_writer.h"

#include "platform/devices/ffmpeg.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <utility>

namespace kestova {
namespace {

using ffmpeg::Owned;

/// Moves the encoder's statistics below FFmpeg's default log level, and leaves its errors there.
constexpr int kQuietLogOffset = AV_LOG_VERBOSE - AV_LOG_INFO;

// Null when the buffer cannot be had. An alignment of 0 lets FFmpeg choose one that suits the
// processor, so a row may take more bytes than its pixels need.
Owned<AVFrame> makeFrame(AVPixelFormat format, QSize size) {
    Owned<AVFrame> frame(av_frame_alloc());
    frame->format = format;
    frame->width = size.width();
    frame->height = size.height();
    return av_frame_get_buffer(frame.get(), 0) < 0 ? nullptr : std::move(frame);
}

/// The converter's vector code reads past the end of a row, which only FFmpeg's buffers allow.
Owned<AVFrame> paddedCopyOf(const QImage& image) {
    // Qt's and FFmpeg's RGB32 are both 32-bit pixels in the machine's byte order, so rows can be
    // copied as they are.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    Owned<AVFrame> frame = makeFrame(AV_PIX_FMT_RGB32, pixels.size());
    for (int y = 0; frame && y < pixels.height(); ++y) {
        // The two images may have different row strides, so the copy goes row by row. The offset
        // is widened first to keep the product from overflowing an int.
        std::memcpy(frame->data[0] + qsizetype{y} * frame->linesize[0], pixels.constScanLine(y),
                    static_cast<std::size_t>(pixels.width()) * sizeof(QRgb));
    }
    return frame;
}

} // namespace

/// Its operations give FFmpeg's status, which is negative for a failure.
class MovieWriter::Encoder {
public:
    int open(const QString& absolutePath, const QString& container, QSize size, int rate) {
        // With its protocol spelled out, no name can stand for anything but a file.
        const QByteArray url = "file:" + QFile::encodeName(absolutePath);
        AVFormatContext* output = nullptr;
        int status = avformat_alloc_output_context2(
            &output, nullptr, container.toLatin1().constData(), url.constData());
        // Ownership is taken before the status is looked at, so that each early return below
        // releases the context.
        output_.reset(output);
        // The order matters: the codec's flags depend on the container chosen above, the stream
        // copies its parameters from the opened codec, and the header needs both the stream and an
        // open file. The first failure ends the chain and is the status returned.
        if (status < 0 || (status = openCodec(size, rate)) < 0 || (status = addStream()) < 0 ||
            (status = avio_open(&output->pb, url.constData(), AVIO_FLAG_WRITE)) < 0) {
            return status;
        }
        return avformat_write_header(output, nullptr);
    }

    int append(const QImage& image) {
        const Owned<AVFrame> frame = convert(image);
        if (!frame) {
            return AVERROR(ENOMEM);
        }
        // Time is counted in frames, not taken from a clock: at 30 frames a second, frame 45 is
        // shown at 1.5 seconds however late it arrived. An image that could not be converted uses
        // up no number.
        frame->pts = count_++;
        return encode(frame.get());
    }

    int finish() {
        // The codec's last packets have to be in the file before the trailer, which completes the
        // container's index.
        int status = encode(nullptr);
        if (status < 0 || (status = av_write_trailer(output_.get())) < 0) {
            return status;
        }
        // Closing writes out what is still buffered, so a write error may show only here.
        return avio_closep(&output_->pb);
    }

private:
    int openCodec(QSize size, int rate) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec) {
            return AVERROR_ENCODER_NOT_FOUND;
        }
        // YUV 4:2:0 keeps one colour sample for each block of 2x2 pixels, so a size such as
        // 641x480 is refused.
        if (size.isEmpty() || size.width() % 2 != 0 || size.height() % 2 != 0) {
            return AVERROR(EINVAL);
        }
        codec_.reset(avcodec_alloc_context3(codec));
        codec_->width = size.width();
        codec_->height = size.height();
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        // Tells players to decode with the BT.601 matrix, which is the one that swscale uses by
        // default in `convert`.
        codec_->colorspace = AVCOL_SPC_SMPTE170M;
        codec_->time_base = {1, rate};
        codec_->framerate = {rate, 1};
        codec_->thread_count = 1;
        codec_->log_level_offset = kQuietLogOffset;
        // Some containers, MP4 among them, keep the codec's parameter sets in their header rather
        // than in the packets. The encoder has to know this before it is opened.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) {
            codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        // Frames come from a running camera: each must be done well before the next.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", "superfast", 0);
        av_dict_set(&options, "tune", "zerolatency", 0);
        av_dict_set(&options, "crf", "20", 0);
        // Options that the encoder does not know stay in the dictionary and cause no failure. The
        // dictionary is freed whether or not opening succeeds.
        const int status = avcodec_open2(codec_.get(), codec, &options);
        av_dict_free(&options);
        return status;
    }

    int addStream() {
        // The stream belongs to `output_`; `stream_` only points into it.
        stream_ = avformat_new_stream(output_.get(), nullptr);
        if (!stream_) {
            return AVERROR(ENOMEM);
        }
        // This is a wish: the muxer may settle on another time base when it writes the header,
        // which is why `encode` rescales each packet.
        stream_->time_base = codec_->time_base;
        return avcodec_parameters_from_context(stream_->codecpar, codec_.get());
    }

    Owned<AVFrame> convert(const QImage& image) {
        const Owned<AVFrame> source = paddedCopyOf(image);
        Owned<AVFrame> frame = makeFrame(codec_->pix_fmt, {codec_->width, codec_->height});
        // `sws_getCachedContext` takes over the old converter and either returns it or frees it
        // and makes a new one, so it must be released here and not merely lent. Images may change
        // size between calls; each is stretched to the movie's size, whatever its shape.
        converter_.reset(sws_getCachedContext(
            converter_.release(), image.width(), image.height(), AV_PIX_FMT_RGB32, codec_->width,
            codec_->height, codec_->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!source || !frame || !converter_) {
            return nullptr;
        }
        sws_scale(converter_.get(), source->data, source->linesize, 0, source->height, frame->data,
                  frame->linesize);
        return frame;
    }

    /// Null asks the codec for the frames that it has held back.
    int encode(const AVFrame* frame) {
        int status = avcodec_send_frame(codec_.get(), frame);
        // One frame may yield no packet or several, so packets are taken until the codec has no
        // more.
        while (status >= 0 && (status = avcodec_receive_packet(codec_.get(), packet_.get())) >= 0) {
            // The duration is one frame in the codec's time base, so it has to be set before
            // rescaling. With a stream time base of 1/15360 at 30 frames a second, it becomes 512
            // and timestamp 45 becomes 23040.
            packet_->duration = 1;
            av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
            // The call takes over the packet's data and leaves the packet blank, ready for the
            // next round.
            status = av_interleaved_write_frame(output_.get(), packet_.get());
        }
        // EAGAIN means that the codec wants another frame, and EOF that it has been drained. Both
        // are the normal ends of the loop.
        return status == AVERROR(EAGAIN) || status == AVERROR_EOF ? 0 : status;
    }

    Owned<AVFormatContext> output_;
    Owned<AVCodecContext> codec_;
    Owned<SwsContext> converter_;
    const Owned<AVPacket> packet_{av_packet_alloc()};
    AVStream* stream_ = nullptr;
    std::int64_t count_ = 0;
};

std::unique_ptr<MovieWriter> MovieWriter::create(const QString& path, const QString& container,
                                                 QSize size, int framesPerSecond, QString* error) {
    auto encoder = std::make_unique<Encoder>();
    // Made absolute once, so that the destructor removes the same file even if the working
    // directory has changed since.
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    if (const int status = encoder->open(absolutePath, container, size, framesPerSecond);
        status < 0) {
        if (error) {
            *error = ffmpeg::describe(status);
        }
        return nullptr;
    }
    return std::unique_ptr<MovieWriter>(new MovieWriter(absolutePath, std::move(encoder)));
}

MovieWriter::MovieWriter(QString path, std::unique_ptr<Encoder> encoder)
    : path_(std::move(path)), encoder_(std::move(encoder)) {}

MovieWriter::~MovieWriter() {
    if (encoder_) {
        // The encoder goes first, so that it no longer exists when its file is removed.
        encoder_.reset();
        QFile::remove(path_);
    }
}

bool MovieWriter::append(const QImage& image) {
    return encoder_ && !image.isNull() && encoder_->append(image) >= 0;
}

bool MovieWriter::finish() {
    // Taking the encoder out makes a second call return false and keeps the destructor from
    // removing the file.
    const auto encoder = std::exchange(encoder_, nullptr);
    return encoder && encoder->finish() >= 0;
}

} // namespace kestova
