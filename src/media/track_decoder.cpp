#include "media/track_decoder.h"

#include <QFileInfo>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>

namespace media {

int TrackDecoder::frameThreads(int width, int height, double fps)
{
    // One thread decodes a 1280 × 720 camera at 30 per second (or a little over, as a movie's
    // measured rate may say) well ahead of an export's encoding; more pixels a second (a 720p60
    // or 1080p screen) take a second thread, which halves the decoding's share of the export's
    // time for one more picture and context (7 MB at 1080p). A 1080p60 screen takes a third: on
    // two, its decoding set a 1080p export's pace on idle cores, both threads busy nine tenths
    // of the time.
    constexpr double onePerThread = 1280.0 * 720.0 * 40.0;
    constexpr double twoPerThread = 1920.0 * 1080.0 * 40.0;
    const double rate = fps > 0 ? fps : 30.0;
    const double pixels = double(width) * double(height) * rate;
    return pixels > twoPerThread ? 3 : pixels > onePerThread ? 2 : 1;
}

TrackDecoder::TrackDecoder(const QString& path, AVMediaType type, int nth, int threads,
                           const std::atomic<bool>* cancelled, Threading threading, Container container)
    : path_(path), reader_(std::make_unique<MovieReader>(path, cancelled, openingBudget, container)),
      packet_(allocatePacket())
{
    const QString name = QFileInfo(path).fileName();
    auto refuse = [&](const QString& why) {
        error_ = QStringLiteral("“%1” cannot be read: %2").arg(name, why);
        state_ = State::damaged;
    };
    if (!reader_->isOpen()) {
        error_ = reader_->error();
        state_ = State::damaged;
        return;
    }
    AVFormatContext* context = reader_->context();
    // The stream's parameters are read and copied while they stand still.
    std::unique_lock held = reader_->holdStreams();
    int seen = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (context->streams[i]->codecpar->codec_type != type)
            continue;
        if (seen++ == nth) {
            stream_ = context->streams[i];
            break;
        }
    }
    if (!stream_) {
        refuse(type == AVMEDIA_TYPE_VIDEO ? QStringLiteral("it holds no such picture track")
                                          : QStringLiteral("it holds no such sound track"));
        return;
    }
    const AVCodecParameters* parameters = stream_->codecpar;
    if (const std::optional<QString> tooLarge = picturesTooLarge(*parameters)) {
        refuse(*tooLarge);
        return;
    }
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        refuse(QStringLiteral("its track is in a format this system cannot decode (%1)")
                   .arg(QString::fromUtf8(avcodec_get_name(parameters->codec_id))));
        return;
    }
    CodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0) {
        refuse(errorText(AVERROR(ENOMEM)));
        return;
    }
    decoder->pkt_timebase = stream_->time_base;
    limitPictureSize(*decoder);
    if (threading == Threading::frames) {
        const AVRational given = stream_->avg_frame_rate.num > 0 ? stream_->avg_frame_rate : stream_->r_frame_rate;
        const double fps = given.num > 0 && given.den > 0 ? av_q2d(given) : 0;
        decoder->thread_count = threads > 0 ? threads : frameThreads(parameters->width, parameters->height, fps);
        decoder->thread_type = FF_THREAD_FRAME;
    } else {
        decoder->thread_count = threads;
        decoder->thread_type = FF_THREAD_SLICE;
    }
    if (const int opened = avcodec_open2(decoder.get(), codec, nullptr); opened < 0) {
        refuse(errorText(opened));
        return;
    }
    decoder_ = std::move(decoder);
    if (held.owns_lock())
        held.unlock();
    // Only this track's packets are wanted, from its first; the demuxer passes over the others.
    reader_->follow(stream_->index);
    if (stream_->duration > 0 && stream_->duration != AV_NOPTS_VALUE)
        duration_ = double(stream_->duration) * av_q2d(stream_->time_base);
    else if (context->duration > 0)
        duration_ = double(context->duration) / AV_TIME_BASE;
    // A sound file that does not say its length (an MP3 without a table of its frames) has it
    // guessed from its bit rate and size, which can be seconds out: its packets are counted.
    if (container == Container::soundFile && context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        countLength();
    const AVRational rate = stream_->avg_frame_rate.num > 0 ? stream_->avg_frame_rate : stream_->r_frame_rate;
    if (type == AVMEDIA_TYPE_VIDEO && rate.num > 0 && rate.den > 0)
        frameLength_ = av_q2d(av_inv_q(rate));
}

void TrackDecoder::countLength()
{
    AVFormatContext* context = reader_->context();
    qint64 end = AV_NOPTS_VALUE;
    int read = 0;
    while ((read = reader_->read(packet_.get())) >= 0) {
        if (packet_->stream_index == stream_->index) {
            const qint64 at = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            qint64 after = 0;
            if (at != AV_NOPTS_VALUE && !qAddOverflow(at, std::max<qint64>(packet_->duration, 0), &after))
                end = std::max(end == AV_NOPTS_VALUE ? at : end, after);
        }
        av_packet_unref(packet_.get());
    }
    // A read cut short (cancelled, a damaged stretch) keeps the guess.
    if (read == AVERROR_EOF && end != AV_NOPTS_VALUE) {
        const qint64 start = stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0;
        qint64 length = 0;
        if (!qSubOverflow(end, start, &length))
            duration_ = double(length) * av_q2d(stream_->time_base);
    }
    // A sound file's reader has its demuxer to itself.
    if (reader_->seek(0, AVSEEK_FLAG_BACKWARD) < 0)
        avio_seek(context->pb, 0, SEEK_SET);
    avformat_flush(context);
}

bool TrackDecoder::damaged(const QString& why)
{
    reader_->spoil();
    error_ = QStringLiteral("“%1” is damaged: %2").arg(QFileInfo(path_).fileName(), why);
    state_ = State::damaged;
    return false;
}

bool TrackDecoder::seek(double seconds)
{
    if (!decoder_)
        return false;
    // The time in the stream's ticks, held within what a tick count can be: a time far past the
    // end (a damaged header's length, halved) goes to the end, as any time past it does.
    constexpr double lastTick = double(std::numeric_limits<qint64>::max() / 2);
    const double ticks = std::floor(std::max(0.0, seconds) / av_q2d(stream_->time_base));
    const auto target = std::isnan(ticks) ? qint64(0) : qint64(std::clamp(ticks, 0.0, lastTick));
    if (reader_->seek(target, AVSEEK_FLAG_BACKWARD) < 0 && reader_->seek(0, AVSEEK_FLAG_BACKWARD) < 0)
        return damaged(QStringLiteral("it cannot be searched"));
    // Flushing a frame-threaded decoder that has had no packet yet can leave its threads
    // waiting on one another; there is nothing to flush then.
    if (fed_)
        avcodec_flush_buffers(decoder_.get());
    fed_ = false;
    // A damaged file stays damaged: what lies past the damage is not read again.
    if (state_ != State::damaged)
        state_ = State::going;
    draining_ = false;
    return true;
}

void TrackDecoder::interrupt()
{
    if (reader_)
        reader_->interrupt();
}

// Hands the decoder one more packet of the track, or the end of the stream.
bool TrackDecoder::fill()
{
    while (true) {
        const int read = reader_->read(packet_.get());
        if (read < 0 && reader_->interrupted()) {
            reader_->spoil();
            return false;
        }
        if (read < 0) {
            draining_ = true;
            avcodec_send_packet(decoder_.get(), nullptr);
            // A file cut off mid-fragment reads as invalid data or a failed read.
            if (read != AVERROR_EOF)
                damaged(QStringLiteral("it stops at %1 s (%2)").arg(lastEnd_, 0, 'f', 2).arg(errorText(read)));
            return true;
        }
        if (packet_->stream_index != stream_->index) {
            av_packet_unref(packet_.get());
            continue;
        }
        const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
        av_packet_unref(packet_.get());
        fed_ = true;
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            if (sent == AVERROR_INVALIDDATA) {
                // A broken packet is passed over; what follows it may decode again.
                passedOver_ = true;
                continue;
            }
            draining_ = true;
            return damaged(errorText(sent));
        }
        return true;
    }
}

void TrackDecoder::ended()
{
    if (state_ != State::going)
        return;
    if (reader_->cutShort())
        damaged(QStringLiteral("it was cut off at %1 s").arg(lastEnd_, 0, 'f', 2));
    else if (passedOver_ && !given_)
        damaged(QStringLiteral("nothing in its track can be decoded"));
    else
        state_ = State::ended;
}

FramePtr TrackDecoder::next(double* seconds)
{
    if (!decoder_ || reader_->interrupted())
        return {};
    FramePtr frame = allocateFrame();
    while (true) {
        const int got = avcodec_receive_frame(decoder_.get(), frame.get());
        if (got == 0) {
            given_ = true;
            const qint64 stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                                : frame->pts;
            const double at = stamp == AV_NOPTS_VALUE ? lastEnd_ : double(stamp) * av_q2d(stream_->time_base);
            const double length = frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(stream_->time_base)
                                  : frameLength_ > 0  ? frameLength_
                                  : frame->sample_rate > 0 ? double(frame->nb_samples) / frame->sample_rate
                                                           : 0.0;
            lastEnd_ = std::max(lastEnd_, at + length);
            if (seconds)
                *seconds = at;
            return frame;
        }
        if (got == AVERROR_EOF) {
            ended();
            return {};
        }
        if (got == AVERROR_INVALIDDATA)
            continue;
        if (got != AVERROR(EAGAIN)) {
            damaged(errorText(got));
            return {};
        }
        if (draining_) {
            // The decoder wants more but the stream has ended.
            ended();
            return {};
        }
        if (!fill() && reader_->interrupted())
            return {};
    }
}

} // namespace media
