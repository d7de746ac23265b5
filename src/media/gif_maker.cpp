/*
 * Decodes the movie's video stream once, front to back, and hands GifWriter one picture for each
 * GIF frame. Packets go into the decoder, `receive` takes decoded frames out and keeps the latest
 * in `held`, and `emitUntil` writes that picture for the GIF moments that pass before the next one
 * begins. A slow movie therefore repeats pictures and a fast one skips some. The shared `failed`
 * flag ends the loops on an error or a refusal by `going`.
 */
#include "media/gif_maker.h"

#include "media/av_handles.h"
#include "media/gif_writer.h"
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

GifResult makeGif(const QString& movie, const QString& gif, int maxWidth, double fps,
                  const std::function<bool(qint64 frame)>& going)
{
    quietLibraryLog();
    GifResult result;
    const std::optional<double> duration = pieceDuration(movie, true);
    // `fps` is a divisor in the timing below and in the writer's, so zero, negative and non-finite
    // rates are turned away here.
    if (!duration || !std::isfinite(fps) || fps <= 0 || maxWidth <= 0 ||
        maxWidth > std::numeric_limits<int>::max() / 4) {
        result.error = QStringLiteral("“%1” has no pictures to convert").arg(QFileInfo(movie).fileName());
        return result;
    }
    const double wanted = std::floor(*duration * fps);
    // 2.55 s at 10 fps gives floor(25.5) = 25 frames; 0.05 s gives 0 and is raised to 1. A NaN,
    // infinite or huge product fails the comparisons, so the cast only sees values that fit.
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
        // With 10 fps and pictures at 0 and 0.25 s, the arrival of the second writes frames 0, 1
        // and 2 from the first; frame 3, at 0.3 s, waits. The comparison is strict, so a picture
        // beginning exactly on a frame's moment is the one shown.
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
            // av_frame_move_ref expects an empty destination, so the old picture is released
            // first; the move leaves `frame` blank for the next receive.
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
    // A null packet makes the decoder give out the pictures it still holds back for reordering.
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    // The last picture has no successor to end it, so it fills the remaining frames up to `count`.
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
