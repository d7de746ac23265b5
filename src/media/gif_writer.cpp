/*
 * Passes pictures through a libavfilter graph, the GIF encoder and the GIF muxer as they come in.
 * start() builds these stages from the first picture and must succeed before add() or finish() is
 * called. add() feeds one picture and drains the filters, which drain the encoder in turn, so what
 * is ready goes to the muxer before the call returns. finish() flushes the stages in the same
 * order and writes the trailer. Times are set anew after the filters and again after the encoder,
 * from running counts and stamp().
 */
#include "media/gif_writer.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <utility>

namespace media {

GifWriter::~GifWriter()
{
    if (output_ && std::exchange(trailerDue_, false))
        av_write_trailer(output_.get());
}

bool GifWriter::start(const AVFrame& first, AVRational aspect, int maxWidth)
{
    int width = first.width;
    int height = first.height;
    // The smallest factor wins. With `maxWidth` 480, 1920×1080 is scaled by 0.25 to 480×270, while
    // 400×4000 is bound by its height: 1920 / 4000 = 0.48 gives 192×1920.
    const double scale = std::min({1.0, double(maxWidth) / width, 4.0 * maxWidth / height});
    width = std::max(1, int(std::lround(width * scale)));
    // A 4000×1 strip at 480 would round to height 0, which the scale filter takes as "keep the
    // input's height", hence the floor of 1.
    height = std::max(1, int(std::lround(height * scale)));

    graph_.reset(avfilter_graph_alloc());
    if (!graph_)
        return fail(AVERROR(ENOMEM));
    // The time base of 1/100 matches the hundredths add() stamps on pictures. An unknown aspect of
    // 0/1 becomes 1/1.
    const QByteArray source = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/100:pixel_aspect=%4/%5")
                                  .arg(first.width)
                                  .arg(first.height)
                                  .arg(first.format)
                                  .arg(std::max(1, aspect.num))
                                  .arg(std::max(1, aspect.den))
                                  .toUtf8();
    if (const int made = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in",
                                                      source.constData(), nullptr, graph_.get());
        made < 0)
        return fail(made);
    if (const int made = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"),
                                                      "out", nullptr, nullptr, graph_.get());
        made < 0)
        return fail(made);
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        return fail(AVERROR(ENOMEM));
    }
    // The names are seen from the chain's side: its open input, "in" by default, is fed by the
    // source's output, and its open end, "out", leads to the sink. They are duplicated because
    // avfilter_inout_free frees them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    // One palette per picture, so a long movie never has to be held for a palette of all.
    const QByteArray chain = QStringLiteral("scale=%1:%2:flags=lanczos,split[a][b];"
                                            "[a]palettegen=stats_mode=single[p];"
                                            "[b][p]paletteuse=new=1")
                                 .arg(width)
                                 .arg(height)
                                 .toUtf8();
    const int parsed = avfilter_graph_parse_ptr(graph_.get(), chain.constData(), &inputs, &outputs, nullptr);
    // Parsing leaves in both lists whatever it did not link, so they are freed before the result
    // is looked at, on success and failure alike.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (parsed < 0)
        return fail(parsed);
    if (const int configured = avfilter_graph_config(graph_.get(), nullptr); configured < 0)
        return fail(configured);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!codec)
        return fail(AVERROR_ENCODER_NOT_FOUND);
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_)
        return fail(AVERROR(ENOMEM));
    encoder_->width = width;
    encoder_->height = height;
    // paletteuse puts out paletted pictures, so the encoder takes them without another conversion.
    encoder_->pix_fmt = AV_PIX_FMT_PAL8;
    encoder_->time_base = AVRational{1, 100};
    // Every frame a whole picture at the canvas's corner: the encoder would otherwise keep only
    // the part that changed, at an offset, which some readers place wrongly.
    av_opt_set(encoder_->priv_data, "gifflags", "-offsetting-transdiff", 0);
    AVFormatContext* raw = nullptr;
    if (const int made = avformat_alloc_output_context2(&raw, nullptr, "gif", nullptr); made < 0)
        return fail(made);
    output_.reset(raw);
    if (const int opened = avcodec_open2(encoder_.get(), codec, nullptr); opened < 0)
        return fail(opened);
    stream_ = avformat_new_stream(output_.get(), nullptr);
    if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, encoder_.get()) < 0)
        return fail(AVERROR(ENOMEM));
    stream_->time_base = encoder_->time_base;
    const int io = openOutputFile(*output_, path_);
    if (io < 0)
        return fail(io);
    AVDictionary* muxOptions = nullptr;
    av_dict_set(&muxOptions, "loop", "0", 0);
    // The last frame's delay is its own, not a copy of the one before.
    av_dict_set_int(&muxOptions, "final_delay", stamp(count_) - stamp(count_ - 1), 0);
    DictionaryPtr muxing(muxOptions);
    // avformat_write_header frees the dictionary it is given and leaves one with the unused
    // options in its place. Ownership is let go for the call and the replacement taken up after
    // it, even when the call fails.
    muxOptions = muxing.release();
    const int header = avformat_write_header(output_.get(), &muxOptions);
    muxing.reset(muxOptions);
    if (header < 0)
        return fail(header);
    // Set before the allocations below, so that the destructor writes the trailer even if one of
    // them fails.
    trailerDue_ = true;
    packet_ = allocatePacket();
    filtered_ = allocateFrame();
    return packet_ && filtered_ ? true : fail(AVERROR(ENOMEM));
}

bool GifWriter::add(const AVFrame& picture, qint64 index)
{
    // The caller's picture is const and may be shown by several GIF frames, so the time goes on a
    // new reference that shares its pixels.
    FramePtr copy = allocateFrame();
    if (!copy || av_frame_ref(copy.get(), &picture) < 0)
        return fail(AVERROR(ENOMEM));
    copy->pts = stamp(index);
    if (const int added = av_buffersrc_add_frame(source_, copy.get()); added < 0)
        return fail(added);
    return drainFilters();
}

bool GifWriter::finish()
{
    // The filters are ended before the encoder because pictures they still release have to be
    // encoded, and an encoder that was sent the null frame accepts no more.
    if (const int ended = av_buffersrc_add_frame(source_, nullptr); ended < 0)
        return fail(ended);
    if (!drainFilters())
        return false;
    if (const int sent = avcodec_send_frame(encoder_.get(), nullptr); sent < 0)
        return fail(sent);
    if (!drainEncoder())
        return false;
    // Cleared before the call, so a trailer that fails is not written a second time by the
    // destructor.
    trailerDue_ = false;
    if (const int trailer = av_write_trailer(output_.get()); trailer < 0)
        return fail(trailer);
    // Bytes may still sit in the I/O buffer, and a failure to write them shows in `error` only
    // after the flush.
    avio_flush(output_->pb);
    if (output_->pb->error < 0)
        return fail(output_->pb->error);
    output_.reset();
    return true;
}

bool GifWriter::fail(int code)
{
    error_ = errorText(code);
    return false;
}

bool GifWriter::drainFilters()
{
    for (;;) {
        const int got = av_buffersink_get_frame(sink_, filtered_.get());
        // EAGAIN means the filters want another picture, EOF that they are flushed; both are the
        // normal end of a drain.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return fail(got);
        // Pictures are numbered as they come out, which agrees with add()'s `index` only when that
        // runs 0, 1, 2 and so on without gaps.
        filtered_->pts = stamp(pendingIndex_);
        ++pendingIndex_;
        const int sent = avcodec_send_frame(encoder_.get(), filtered_.get());
        av_frame_unref(filtered_.get());
        if (sent < 0)
            return fail(sent);
        if (!drainEncoder())
            return false;
    }
}

bool GifWriter::drainEncoder()
{
    for (;;) {
        const int got = avcodec_receive_packet(encoder_.get(), packet_.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return fail(got);
        const qint64 index = frames_;
        packet_->pts = packet_->dts = stamp(index);
        // At 15 fps the stamps are 0, 7, 13, 20, so the delays are 7, 6 and 7 hundredths: the
        // rounding never builds up, and three frames last exactly 0.2 s.
        packet_->duration = stamp(index + 1) - stamp(index);
        packet_->stream_index = stream_->index;
        const int written = av_write_frame(output_.get(), packet_.get());
        // av_write_frame leaves the packet with its caller, so it is released here whether or not
        // the write worked.
        av_packet_unref(packet_.get());
        if (written < 0)
            return fail(written);
        ++frames_;
    }
}

} // namespace media
