#pragma once

// What the reader and the writer of clips share. Only their source files include this.

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <memory>

namespace kestova::ffmpeg {

struct Release {
    void operator()(AVFormatContext* file) const {
        if (file->oformat) {
            avio_closep(&file->pb);
            avformat_free_context(file);
        } else {
            avformat_close_input(&file);
        }
    }
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(SwsContext* converter) const { sws_freeContext(converter); }
};

template <class T>
using Owned = std::unique_ptr<T, Release>;

inline QString describe(int status) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(status, text.data(), text.size());
    return QString::fromUtf8(text.data());
}

} // namespace kestova::ffmpeg
