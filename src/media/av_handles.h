#pragma once

#include <QString>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Owning handles over FFmpeg's C objects: each one frees its object with the library's own
// call when it goes, so no path through the media code leaks one.
namespace media {

namespace detail {
// What an input context reads through in place of the library's own protocols, kept in the
// context's user data (`opaque`) and freed after the context.
struct InputSource {
    virtual ~InputSource() = default;
};
struct InputCloser {
    void operator()(AVFormatContext* context) const
    {
        const InputSource* source = context ? static_cast<const InputSource*>(context->opaque) : nullptr;
        avformat_close_input(&context);
        delete source;
    }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context && context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FilterGraphFreer {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct AudioFifoFreer {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct DictionaryFreer {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};
} // namespace detail

using InputContext = std::unique_ptr<AVFormatContext, detail::InputCloser>;
using OutputContext = std::unique_ptr<AVFormatContext, detail::OutputCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, detail::CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, detail::FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, detail::PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, detail::ScalerFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, detail::ResamplerFreer>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, detail::FilterGraphFreer>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, detail::AudioFifoFreer>;
using DictionaryPtr = std::unique_ptr<AVDictionary, detail::DictionaryFreer>;

// A frame shared between threads without copying its pictures (the data is reference counted
// by FFmpeg; the frame header by this pointer).
using SharedFrame = std::shared_ptr<const AVFrame>;

FramePtr allocateFrame();
PacketPtr allocatePacket();
SharedFrame share(FramePtr frame);

// FFmpeg's text for an error code.
QString errorText(int code);

// Opens `path` for writing as the output of `context` through the file protocol only (so a
// name never reaches another protocol). FFmpeg's error code, or 0.
int openOutputFile(AVFormatContext& context, const QString& path);

// Keeps FFmpeg's own log quiet below errors: the media code reports failures itself.
void quietLibraryLog();

} // namespace media
