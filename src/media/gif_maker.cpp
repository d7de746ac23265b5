#include "media/gif_maker.h"

#include "media/av_handles.h"
#include "media/movie_join.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <limits>

namespace media {

namespace {

class GifWriter final {
public:
    GifWriter(const QString& path, double fps, qint64 count) : path_(path), fps_(fps), count_(count) {}

    // Sets up the filters and the file for pictures like `first`.
    bool start(const AVFrame& first, AVRational aspect, int maxWidth)
    {
        int width = first.width;
        int height = first.height;
        const double scale = std::min({1.0, double(maxWidth) / width, 4.0 * maxWidth / height});
        width = std::max(1, int(std::lround(width * scale)));
        height = std::max(1, int(std::lround(height * scale)));

        graph_.reset(avfilter_graph_alloc());
        if (!graph_)
            return fail(AVERROR(ENOMEM));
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
        encoder_->pix_fmt = AV_PIX_FMT_PAL8;
        encoder_->time_base = AVRational{1, 100};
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
        AVDictionary* rawOptions = nullptr;
        av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
        DictionaryPtr ioOptions(rawOptions);
        const QByteArray location = "file:" + QFile::encodeName(QFileInfo(path_).absoluteFilePath());
        rawOptions = ioOptions.release();
        const int io = avio_open2(&output_->pb, location.constData(), AVIO_FLAG_WRITE, nullptr, &rawOptions);
        ioOptions.reset(rawOptions);
        if (io < 0)
            return fail(io);
        AVDictionary* muxOptions = nullptr;
        av_dict_set(&muxOptions, "loop", "0", 0);
        // The last frame's delay is its own, not a copy of the one before.
        av_dict_set_int(&muxOptions, "final_delay", stamp(count_) - stamp(count_ - 1), 0);
        DictionaryPtr muxing(muxOptions);
        muxOptions = muxing.release();
        const int header = avformat_write_header(output_.get(), &muxOptions);
        muxing.reset(muxOptions);
        if (header < 0)
            return fail(header);
        packet_ = allocatePacket();
        filtered_ = allocateFrame();
        return packet_ && filtered_ ? true : fail(AVERROR(ENOMEM));
    }

    // Frame `index` of the GIF shows `picture`.
    bool add(const AVFrame& picture, qint64 index)
    {
        FramePtr copy = allocateFrame();
        if (!copy || av_frame_ref(copy.get(), &picture) < 0)
            return fail(AVERROR(ENOMEM));
        copy->pts = stamp(index);
        if (const int added = av_buffersrc_add_frame(source_, copy.get()); added < 0)
            return fail(added);
        return drainFilters();
    }

    bool finish()
    {
        if (const int ended = av_buffersrc_add_frame(source_, nullptr); ended < 0)
            return fail(ended);
        if (!drainFilters())
            return false;
        if (const int sent = avcodec_send_frame(encoder_.get(), nullptr); sent < 0)
            return fail(sent);
        if (!drainEncoder())
            return false;
        if (const int trailer = av_write_trailer(output_.get()); trailer < 0)
            return fail(trailer);
        avio_flush(output_->pb);
        if (output_->pb->error < 0)
            return fail(output_->pb->error);
        output_.reset();
        return true;
    }

    int frames() const { return frames_; }
    const QString& error() const { return error_; }

private:
    // Hundredths of a second at which frame `index` begins: rounded from the exact time, so
    // that the delays add up to the movie's time.
    qint64 stamp(qint64 index) const { return qint64(std::llround(double(index) * 100.0 / fps_)); }

    bool fail(int code)
    {
        error_ = errorText(code);
        return false;
    }

    bool drainFilters()
    {
        for (;;) {
            const int got = av_buffersink_get_frame(sink_, filtered_.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return fail(got);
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

    bool drainEncoder()
    {
        for (;;) {
            const int got = avcodec_receive_packet(encoder_.get(), packet_.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return fail(got);
            const qint64 index = frames_;
            packet_->pts = packet_->dts = stamp(index);
            packet_->duration = stamp(index + 1) - stamp(index);
            packet_->stream_index = stream_->index;
            const int written = av_write_frame(output_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (written < 0)
                return fail(written);
            ++frames_;
        }
    }

    QString path_;
    double fps_;
    qint64 count_;
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    CodecContext encoder_;
    OutputContext output_;
    AVStream* stream_ = nullptr;
    PacketPtr packet_;
    FramePtr filtered_;
    qint64 pendingIndex_ = 0;
    int frames_ = 0;
    QString error_;
};

} // namespace

GifResult makeGif(const QString& movie, const QString& gif, int maxWidth, double fps,
                  const std::function<bool(qint64 frame)>& going)
{
    quietLibraryLog();
    GifResult result;
    const std::optional<double> duration = pieceDuration(movie, true);
    if (!duration || !std::isfinite(fps) || fps <= 0 || maxWidth <= 0 ||
        maxWidth > std::numeric_limits<int>::max() / 4) {
        result.error = QStringLiteral("“%1” has no pictures to convert").arg(QFileInfo(movie).fileName());
        return result;
    }
    const double wanted = std::floor(*duration * fps);
    const qint64 count = wanted >= 1 && wanted < 1e7 ? qint64(wanted) : 1;

    InputContext input = openMovie(movie);
    const int stream = input ? av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (stream < 0) {
        result.error = QStringLiteral("“%1” cannot be read").arg(QFileInfo(movie).fileName());
        return result;
    }
    const AVStream* track = input->streams[stream];
    const AVCodec* codec = avcodec_find_decoder(track->codecpar->codec_id);
    CodecContext decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), track->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        result.error = QStringLiteral("“%1” cannot be decoded").arg(QFileInfo(movie).fileName());
        return result;
    }
    decoder->pkt_timebase = track->time_base;

    GifWriter writer(gif, fps, count);
    bool started = false;
    bool failed = false;
    qint64 next = 0; // the next frame of the GIF
    FramePtr held = allocateFrame(); // the latest picture decoded
    bool hasHeld = false;
    FramePtr frame = allocateFrame();
    PacketPtr packet = allocatePacket();
    // Every GIF frame whose moment lies before `seconds` shows the picture held.
    const auto emitUntil = [&](double seconds) {
        while (!failed && hasHeld && next < count && double(next) / fps < seconds) {
            if (!started) {
                started = true;
                if (!writer.start(*held, track->sample_aspect_ratio, maxWidth)) {
                    failed = true;
                    break;
                }
            }
            if (going && !going(next)) {
                failed = true;
                break;
            }
            failed = !writer.add(*held, next);
            ++next;
        }
    };
    const auto receive = [&] {
        while (!failed && avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            const qint64 at = frame->best_effort_timestamp;
            const double seconds = at == AV_NOPTS_VALUE ? 0.0 : double(at) * av_q2d(track->time_base);
            // The picture held shows until this one begins (the first from the start).
            emitUntil(hasHeld ? seconds : 0.0);
            av_frame_unref(held.get());
            av_frame_move_ref(held.get(), frame.get());
            hasHeld = true;
        }
    };
    while (!failed && next < count && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream)
            avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        receive();
    }
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    emitUntil(std::numeric_limits<double>::infinity());
    if (!failed && started && writer.finish()) {
        result.frames = writer.frames();
        return result;
    }
    result.error = QStringLiteral("“%1” could not be written: %2")
                       .arg(QFileInfo(gif).fileName(), writer.error().isEmpty() ? QStringLiteral("no picture") : writer.error());
    return result;
}

} // namespace media
