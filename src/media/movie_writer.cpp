#include "media/movie_writer.h"

#include "media/media_samples.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <limits>
#include <vector>

namespace media {

namespace {

bool movieWriterFails(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

MovieWriter::~MovieWriter() = default;

namespace {
const char* encoderName(MovieCodec codec)
{
    switch (codec) {
    case MovieCodec::h264: return "libx264";
    case MovieCodec::hevc: return "libx265";
    case MovieCodec::prores4444: return "prores_ks";
    }
    return "libx264";
}
} // namespace

bool MovieWriter::canEncode(MovieCodec codec)
{
    return avcodec_find_encoder_by_name(encoderName(codec)) != nullptr;
}

std::unique_ptr<MovieWriter> MovieWriter::create(const QString& path, MovieContainer container,
                                                 const std::optional<MoviePictures>& pictures,
                                                 const std::optional<MovieSound>& sound, QString* error)
{
    quietLibraryLog();
    std::unique_ptr<MovieWriter> writer(new MovieWriter);
    writer->path_ = path;
    const char* format = container == MovieContainer::mp4 ? "mp4" : container == MovieContainer::mov ? "mov" : "ipod";
    AVFormatContext* raw = nullptr;
    if (const int made = avformat_alloc_output_context2(&raw, nullptr, format, nullptr); made < 0) {
        movieWriterFails(error, errorText(made));
        return {};
    }
    writer->output_.reset(raw);
    writer->packet_ = allocatePacket();
    if (!writer->packet_) {
        movieWriterFails(error, errorText(AVERROR(ENOMEM)));
        return {};
    }
    if (pictures && !writer->openPictures(*pictures, error))
        return {};
    if (sound && !writer->openSound(*sound, error))
        return {};
    if (!pictures && !sound) {
        movieWriterFails(error, QStringLiteral("nothing to write"));
        return {};
    }
    const int io = openOutputFile(*writer->output_, path);
    if (io < 0) {
        movieWriterFails(error, errorText(io));
        return {};
    }
    if (const int header = avformat_write_header(writer->output_.get(), nullptr); header < 0) {
        movieWriterFails(error, errorText(header));
        return {};
    }
    return writer;
}

namespace {

// Each encoder thread holds pictures of its own, about 31 MB a thread at 1920 × 1080: as many
// threads as the cores this program may run on, up to what `frames` 1080p pictures hold (so
// more for smaller pictures), and never fewer than that.
int encoderThreads(int width, int height, int frames)
{
    const qint64 budget = qint64(frames) * 1920 * 1080;
    const int byMemory = int(budget / std::max<qint64>(1, qint64(width) * height));
    return std::clamp(std::min(byMemory, av_cpu_count()), frames, 16);
}

// H.264 at 1920 × 1080 holds about 4.5 MB a picture of its look-ahead (the pictures its rate
// control weighs ahead of the one it encodes) and about four times that a frame thread (the
// picture it encodes, its reconstruction and the thread's own state). The look-ahead decides the
// pictures' types a group at a time (the preset's three B-pictures and the P-picture after them)
// and hands over pictures ready for the encoding threads: with room for only one, those threads
// waited on each group's decision, and a 1080p export on idle cores took a fifth longer; with
// three, they no longer wait, and each picture more ready holds about 7 MB at 1080p. It may hold
// what five threads, a look-ahead of six pictures and the two pictures more ready hold there, 28
// such pictures (the export's queues ahead of the encoder hold less to make room).
constexpr int h264PicturesPerThread = 4;
constexpr int h264ReadyPictures = 3;
constexpr int h264PicturesAt1080p = 5 * h264PicturesPerThread + 6 + h264ReadyPictures - 1;
// The preset's own look-ahead, and the shortest the encoder is given: at six, a 1080p export's
// PSNR was 0.02 dB lower than at ten, at the same size.
constexpr int h264PresetLookahead = 10;
constexpr int h264ShortestLookahead = 6;

struct H264Plan {
    int threads = 3;
    int lookahead = h264PresetLookahead;
};

// Frame threads: half the cores this program may run on (its look-ahead's threads, the export's
// decoding and composing take the others), at least three, and as many of them as the pictures
// of this size leave room for beside a look-ahead of six and the pictures ready; the look-ahead
// takes the rest of the room, up to the preset's ten. Three threads at 1080p set an export's
// pace, each busy two thirds of its time, the frames they encode waiting on one another.
H264Plan h264Plan(int width, int height, int cores)
{
    const double pixels = double(std::max(1, width)) * double(std::max(1, height));
    const int room = int(double(h264PicturesAt1080p) * (1920.0 * 1080.0) / pixels);
    H264Plan plan;
    plan.threads = std::clamp(cores / 2, 3, 16);
    const int held = h264ReadyPictures - 1;
    while (plan.threads > 3 && plan.threads * h264PicturesPerThread + h264ShortestLookahead + held > room)
        --plan.threads;
    plan.lookahead = std::clamp(room - plan.threads * h264PicturesPerThread - held, h264ShortestLookahead,
                                h264PresetLookahead);
    return plan;
}

// The encoder's look-ahead (its choice of picture types and of where the bits go) runs ahead of
// the encoding threads on threads of its own, each on a band of the picture at half its size:
// one alone set the pace of a 1080p export on idle cores, its work about that of all the
// encoding threads together. One band more than the encoding threads, each of at least eight
// rows of blocks at half size, as the encoder's own choice keeps them for its accuracy; they
// share the look-ahead's pictures, so they hold next to nothing more.
int lookaheadThreads(int encoderThreads, int height)
{
    return std::clamp(std::min(encoderThreads + 1, height / 128), 1, 16);
}

} // namespace

int MovieWriter::h264Threads(int width, int height, int cores)
{
    return h264Plan(width, height, cores).threads;
}

QByteArray MovieWriter::h264Options(int width, int height, int cores)
{
    // The look-ahead keeps pictures ready for the encoder: the same stream whatever their number.
    const H264Plan plan = h264Plan(width, height, cores);
    return "sync-lookahead=" + QByteArray::number(h264ReadyPictures) +
           ":rc-lookahead=" + QByteArray::number(plan.lookahead) +
           ":lookahead-threads=" + QByteArray::number(lookaheadThreads(plan.threads, height));
}

bool MovieWriter::openPictures(const MoviePictures& pictures, QString* error)
{
    const char* name = encoderName(pictures.codec);
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        return movieWriterFails(error, QStringLiteral("no %1 encoder").arg(QLatin1String(name)));
    video_.reset(avcodec_alloc_context3(codec));
    if (!video_)
        return movieWriterFails(error, errorText(AVERROR(ENOMEM)));
    AVCodecContext* c = video_.get();
    const int fps = std::max(1, pictures.fps);
    alpha_ = pictures.codec == MovieCodec::prores4444;
    c->width = pictures.width;
    c->height = pictures.height;
    c->pix_fmt = alpha_ ? AV_PIX_FMT_YUVA444P10LE : AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    if (output_->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    c->thread_count = pictures.codec == MovieCodec::h264 ? h264Threads(pictures.width, pictures.height, av_cpu_count())
                                                         : encoderThreads(pictures.width, pictures.height, 4);
    if (alpha_) {
        av_opt_set(c->priv_data, "profile", "4444", 0);
        av_opt_set_int(c->priv_data, "alpha_bits", 16, 0);
        c->codec_tag = MKTAG('a', 'p', '4', 'h');
    } else {
        c->bit_rate = pictures.bitRate;
        // The average holds over each second: with no buffer, the encoder holds it over the whole
        // file and spends what a still stretch of a screen left on the changes after it (a late
        // burst at up to twice the rate), so that a 16 s export came out a quarter above the size
        // of its rate and a second of it exported alone weighed half of that second in the whole.
        c->rc_max_rate = pictures.bitRate;
        c->rc_buffer_size = int(std::min<qint64>(pictures.bitRate, std::numeric_limits<int>::max()));
        c->gop_size = fps * std::max(1, pictures.keyIntervalSeconds);
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        if (pictures.codec == MovieCodec::hevc) {
            av_opt_set(c->priv_data, "x265-params", "log-level=none", 0);
            c->codec_tag = MKTAG('h', 'v', 'c', '1');
        } else {
            if (pictures.h264High)
                av_opt_set(c->priv_data, "profile", "high", 0);
            const QByteArray options = h264Options(pictures.width, pictures.height, av_cpu_count());
            av_opt_set(c->priv_data, "x264-params", options.constData(), 0);
        }
    }
    if (const int opened = avcodec_open2(c, codec, nullptr); opened < 0)
        return movieWriterFails(error, errorText(opened));
    videoStream_ = avformat_new_stream(output_.get(), nullptr);
    if (!videoStream_ || avcodec_parameters_from_context(videoStream_->codecpar, c) < 0)
        return movieWriterFails(error, errorText(AVERROR(ENOMEM)));
    videoStream_->time_base = c->time_base;
    videoStream_->avg_frame_rate = c->framerate;
    return true;
}

bool MovieWriter::openSound(const MovieSound& sound, QString* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return movieWriterFails(error, QStringLiteral("no AAC encoder"));
    audio_.reset(avcodec_alloc_context3(codec));
    if (!audio_)
        return movieWriterFails(error, errorText(AVERROR(ENOMEM)));
    AVCodecContext* c = audio_.get();
    c->sample_rate = 48000;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = sound.bitRate;
    c->time_base = AVRational{1, 48000};
    if (output_->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(c, codec, nullptr); opened < 0)
        return movieWriterFails(error, errorText(opened));
    audioStream_ = avformat_new_stream(output_.get(), nullptr);
    if (!audioStream_ || avcodec_parameters_from_context(audioStream_->codecpar, c) < 0)
        return movieWriterFails(error, errorText(AVERROR(ENOMEM)));
    audioStream_->time_base = c->time_base;
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4096));
    return fifo_ ? true : movieWriterFails(error, errorText(AVERROR(ENOMEM)));
}

bool MovieWriter::writePicture(const QImage& picture, qint64 index, QString* error)
{
    return writePrepared(prepared(picture), index, error);
}

FramePtr MovieWriter::prepared(const QImage& picture) const
{
    if (!video_)
        return {};
    // ProRes keeps the alpha straight; the other codecs see opaque pictures, where both agree.
    QImage straight;
    const QImage* source = &picture;
    if (alpha_ && picture.format() != QImage::Format_ARGB32) {
        straight = picture.convertToFormat(QImage::Format_ARGB32);
        source = &straight;
    } else if (source->depth() != 32) {
        straight = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        source = &straight;
    }
    FramePtr view = allocateFrame();
    if (!view)
        return {};
    view->width = source->width();
    view->height = source->height();
    view->format = AV_PIX_FMT_BGRA; // 32-bit Qt images are B, G, R, A in memory on little-endian
    view->data[0] = const_cast<uint8_t*>(source->constBits());
    view->linesize[0] = int(source->bytesPerLine());
    ColourConverter converter(video_->width, video_->height, video_->pix_fmt);
    return converter.convert(*view);
}

bool MovieWriter::writePrepared(FramePtr picture, qint64 index, QString* error)
{
    if (!video_ || finished_)
        return movieWriterFails(error, QStringLiteral("no pictures in this movie"));
    if (!picture)
        return movieWriterFails(error, QStringLiteral("the picture cannot be converted"));
    picture->pts = index;
    return encode(video_.get(), videoStream_, picture.get(), error);
}

bool MovieWriter::writeSound(const float* samples, int frames, QString* error)
{
    if (!audio_ || finished_)
        return movieWriterFails(error, QStringLiteral("no sound in this movie"));
    if (frames <= 0)
        return true;
    std::vector<float> left(static_cast<std::size_t>(frames));
    std::vector<float> right(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        left[std::size_t(i)] = samples[2 * i];
        right[std::size_t(i)] = samples[2 * i + 1];
    }
    void* planes[2] = {left.data(), right.data()};
    if (av_audio_fifo_write(fifo_.get(), planes, frames) < frames)
        return movieWriterFails(error, errorText(AVERROR(ENOMEM)));
    soundIn_ += frames;
    return sendSound(false, error);
}

bool MovieWriter::sendSound(bool all, QString* error)
{
    const int block = audio_->frame_size > 0 ? audio_->frame_size : 1024;
    while (av_audio_fifo_size(fifo_.get()) >= block || (all && av_audio_fifo_size(fifo_.get()) > 0)) {
        const int count = std::min(block, av_audio_fifo_size(fifo_.get()));
        FramePtr frame = allocateFrame();
        if (!frame)
            return movieWriterFails(error, errorText(AVERROR(ENOMEM)));
        frame->nb_samples = count;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = 48000;
        av_channel_layout_copy(&frame->ch_layout, &audio_->ch_layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return movieWriterFails(error, errorText(AVERROR(ENOMEM)));
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), count) < count)
            return movieWriterFails(error, errorText(AVERROR(EIO)));
        frame->pts = soundOut_;
        soundOut_ += count;
        if (!encode(audio_.get(), audioStream_, frame.get(), error))
            return false;
    }
    return true;
}

bool MovieWriter::encode(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame, QString* error)
{
    if (const int sent = avcodec_send_frame(encoder, frame); sent < 0)
        return movieWriterFails(error, errorText(sent));
    for (;;) {
        const int got = avcodec_receive_packet(encoder, packet_.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return movieWriterFails(error, errorText(got));
        if (packet_->pts != AV_NOPTS_VALUE && double(packet_->pts) * av_q2d(encoder->time_base) >= weighFrom_ - 1e-6)
            weighed_ += packet_->size;
        if (encoder == video_.get() && openingKey_ == 0 && (packet_->flags & AV_PKT_FLAG_KEY))
            openingKey_ = packet_->size;
        av_packet_rescale_ts(packet_.get(), encoder->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        const int written = av_interleaved_write_frame(output_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (written < 0)
            return movieWriterFails(error, errorText(written));
    }
}

bool MovieWriter::finish(QString* error)
{
    if (finished_)
        return movieWriterFails(error, QStringLiteral("already finished"));
    finished_ = true;
    if (audio_ && (!sendSound(true, error) || !encode(audio_.get(), audioStream_, nullptr, error)))
        return false;
    if (video_ && !encode(video_.get(), videoStream_, nullptr, error))
        return false;
    if (const int trailer = av_write_trailer(output_.get()); trailer < 0)
        return movieWriterFails(error, errorText(trailer));
    avio_flush(output_->pb);
    if (output_->pb->error < 0)
        return movieWriterFails(error, errorText(output_->pb->error));
    if (const int closed = avio_closep(&output_->pb); closed < 0)
        return movieWriterFails(error, errorText(closed));
    return true;
}

} // namespace media
