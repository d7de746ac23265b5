/*
 * Makes sounds and movies with known contents for tests, and reads those contents back from
 * decoded pictures and samples. A picture carries its number as a row of black and white blocks,
 * and a sound is recognised by the frequency and strength of its tone. Plain files go through
 * media::FragmentedMovie, while movies that change size midway, hold colour bars or claim a false
 * size are encoded and muxed packet by packet here. The writing functions return an empty string
 * on success and the error's text otherwise. A movie can also be served through a named pipe, from
 * a thread that has to be stopped and joined.
 */
#include "test_media.h"

#include "media/colour_converter.h"
#include "media/fragmented_movie.h"
#include "media/media_time.h"
#include "media/movie_boxes.h"
#include "support/test_support.h"

#include <QDateTime>

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace test_media {

namespace {

// First row of the number's blocks. Painter and reader both count from it, so it must stay the
// same for both.
constexpr int codeTop = 8;

// Dividing by two more than the number of bits leaves a margin of one block at either side.
// Rounding down to an even size keeps block edges on whole chroma samples in 4:2:0. The least size
// is 8, so a picture needs a width of at least 8 * (codeBits + 1) to hold the whole number.
int blockSize(int width)
{
    return std::max(8, width / (codeBits + 2)) & ~1;
}

} // namespace

// The number is painted highest bit first, from the second block on. Bits of `index` above
// codeBits are dropped, so numbers repeat after 2^codeBits pictures.
media::FramePtr paintedPicture(int width, int height, int index, bool flash)
{
    media::FramePtr frame = media::makeVideoFrame(width, height, AV_PIX_FMT_BGRA);
    const int block = blockSize(width);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(frame->data[0] + qsizetype(y) * frame->linesize[0]);
        const bool inCode = y >= codeTop && y < codeTop + block;
        for (int x = 0; x < width; ++x) {
            // A flash starts one block below the code, so the number of a flashing picture can
            // still be read.
            quint32 pixel = flash && y >= codeTop + 2 * block ? 0xFFFFFFFFu : 0xFF404040u;
            if (inCode && x >= block && x < block * (codeBits + 1)) {
                // The leftmost block is bit 0 here but the highest bit of the number: an index of
                // 5 (binary 101) ends in white, black, white.
                const int bit = (x - block) / block;
                pixel = (index >> (codeBits - 1 - bit)) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
            }
            row[x] = pixel;
        }
    }
    return frame;
}

// Reads the centre of each block, away from edges that coding blurs. The picture must have the
// size it was painted at, because the block size follows from its width and codeTop does not
// scale.
int blockCode(const AVFrame& bgra)
{
    const int block = blockSize(bgra.width);
    const int y = codeTop + block / 2;
    int code = 0;
    for (int bit = 0; bit < codeBits; ++bit) {
        const int x = block * (bit + 1) + block / 2;
        const uchar* pixel = bgra.data[0] + qsizetype(y) * bgra.linesize[0] + qsizetype(x) * 4;
        const int grey = (pixel[0] + pixel[1] + pixel[2]) / 3;
        // A value from 41 to 214 is neither black nor white. The background's grey of 64 falls in
        // that range, so a picture without a code gives -1 and not some number.
        if (grey > 40 && grey < 215)
            return -1;
        code = code << 1 | (grey >= 128 ? 1 : 0);
    }
    return code;
}

// Looks at one pixel near the bottom centre, where an ordinary painted picture has grey 64 and a
// flash has 255. The picture must be high enough for that row to lie below the code and its gap.
bool isFlash(const AVFrame& bgra)
{
    const uchar* pixel = bgra.data[0] + qsizetype(bgra.height - 4) * bgra.linesize[0] +
                         qsizetype(bgra.width / 2) * 4;
    return (pixel[0] + pixel[1] + pixel[2]) / 3 > 200;
}

// The click covers frames from `clickFrom` up to but not including `clickTo`, counted from the
// start of the sound and not of this buffer.
media::FramePtr toneBuffer(const media::AudioFormat& format, int frames, qint64 firstFrame,
                           double frequency, qint64 clickFrom, qint64 clickTo)
{
    media::FramePtr frame = media::makeAudioFrame(format, frames);
    const bool planar = av_sample_fmt_is_planar(format.sampleFormat);
    for (int i = 0; i < frames; ++i) {
        // The phase comes from the position in the whole sound, so buffers made one after another
        // join without a step.
        const qint64 position = firstFrame + i;
        float value = float(0.25 * std::sin(2 * M_PI * frequency * double(position) /
                                            format.sampleRate));
        if (position >= clickFrom && position < clickTo)
            value = 0.95f;
        for (int c = 0; c < format.channels; ++c) {
            if (format.sampleFormat == AV_SAMPLE_FMT_FLT || format.sampleFormat == AV_SAMPLE_FMT_FLTP) {
                // Planar formats have one plane per channel, indexed by frame. Interleaved ones
                // share plane 0: in stereo, frame 3 of channel 1 is at 3 * 2 + 1 = 7.
                auto* data = reinterpret_cast<float*>(frame->data[planar ? c : 0]);
                data[planar ? i : i * format.channels + c] = value;
            } else if (format.sampleFormat == AV_SAMPLE_FMT_S16 ||
                       format.sampleFormat == AV_SAMPLE_FMT_S16P) {
                auto* data = reinterpret_cast<qint16*>(frame->data[planar ? c : 0]);
                data[planar ? i : i * format.channels + c] = qint16(value * 32767);
            }
        }
    }
    return frame;
}

// The same function serves both channels and is called twice per frame, so its result should
// depend on the frame number alone.
QString writeGeneratedSound(const QString& path, double seconds, const std::function<float(qint64 frame)>& sample)
{
    return writeGeneratedSound(path, seconds, sample, sample);
}

QString writeGeneratedSound(const QString& path, double seconds, const std::function<float(qint64 frame)>& left,
                            const std::function<float(qint64 frame)>& right)
{
    QString error;
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, &error);
    if (!movie)
        return error;
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLTP};
    const auto total = qint64(seconds * 48000);
    // Sound is written in blocks of 960 frames (20 ms), the last filled up with silence: 0.25 s is
    // 12000 frames, written as 13 blocks or 12480 frames, of which the last 480 are silent.
    for (qint64 at = 0; at < total; at += 960) {
        media::FramePtr block = media::makeAudioFrame(format, 960);
        for (int i = 0; i < 960; ++i) {
            const bool inside = at + i < total;
            reinterpret_cast<float*>(block->data[0])[i] = inside ? left(at + i) : 0.0f;
            reinterpret_cast<float*>(block->data[1])[i] = inside ? right(at + i) : 0.0f;
        }
        if (!movie->writeSound(*block, &error))
            return error;
    }
    return movie->finish(0, &error) ? QString() : error;
}

// Measures the left channel only. The result is 0 when there are fewer than two rising crossings,
// as with silence or a tone that stays within the band.
double toneFrequency(const std::vector<float>& stereo, int rate)
{
    // Rising crossings of a band around zero, so that coding noise near zero does not count.
    constexpr float band = 0.05f;
    int crossings = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    bool low = false;
    for (qsizetype i = 0; i < qsizetype(stereo.size()); i += 2) {
        const float value = stereo[size_t(i)];
        // A crossing counts only after the value has been below the band, so wavering around the
        // upper edge is not counted twice.
        if (value < -band) {
            low = true;
        } else if (low && value > band) {
            low = false;
            // The first crossing only marks the start, so `crossings` is the number of whole
            // periods between `first` and `last`. Crossings at frames 0, 100 and 200 at a rate of
            // 48000 give 2 * 48000 / 200 = 480 Hz.
            if (first < 0)
                first = i / 2;
            else
                ++crossings;
            last = i / 2;
        }
    }
    if (crossings == 0)
        return 0;
    return double(crossings) * rate / double(last - first);
}

// Correlates the left channel with a cosine and a sine of `frequency` and returns the amplitude
// found, whatever the tone's phase. A tone of amplitude 0.25 gives about 0.25 when `count` spans
// whole periods. The frames from `from` to `from + count` must lie within `stereo`, as nothing
// here clips them.
double toneStrength(const std::vector<float>& stereo, int rate, qsizetype from, qsizetype count,
                    double frequency)
{
    double re = 0;
    double im = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double phase = 2 * M_PI * frequency * double(i) / rate;
        re += stereo[size_t(from + i) * 2] * std::cos(phase);
        im += stereo[size_t(from + i) * 2] * std::sin(phase);
    }
    return count > 0 ? 2 * std::hypot(re, im) / double(count) : 0;
}

// Finds the largest jump between neighbouring frames in either channel, which shows up clicks and
// gaps. Frame `from` is compared with the one before it, hence the start at 1 or later; `to` is
// exclusive and clipped to the sound's end.
float largestStep(const std::vector<float>& stereo, qsizetype from, qsizetype to)
{
    float largest = 0;
    for (qsizetype i = std::max<qsizetype>(from, 1); i < to && i < qsizetype(stereo.size() / 2);
         ++i)
        for (int c = 0; c < 2; ++c)
            largest = std::max(largest,
                               std::abs(stereo[size_t(i) * 2 + c] - stereo[size_t(i - 1) * 2 + c]));
    return largest;
}

// Tests the left channel only, and a sample equal to `level` does not count. The result is -1 when
// nothing is louder.
qsizetype firstLoudFrame(const std::vector<float>& stereo, float level)
{
    for (qsizetype i = 0; i < qsizetype(stereo.size()); i += 2)
        if (std::abs(stereo[size_t(i)]) > level)
            return i / 2;
    return -1;
}

namespace {

// Red fills the last quarter of the width and of the height, a sixteenth of the area: in 160x96 it
// starts at x 120, y 72. A picture that was cropped instead of scaled loses this corner or shows
// it in another place.
media::FramePtr paintedWithRedQuarter(QSize painted, int index)
{
    media::FramePtr frame = paintedPicture(painted.width(), painted.height(), index);
    for (int y = painted.height() * 3 / 4; y < painted.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(frame->data[0] + qsizetype(y) * frame->linesize[0]);
        for (int x = painted.width() * 3 / 4; x < painted.width(); ++x)
            row[x] = 0xFFFF0000u;
    }
    return frame;
}

QString codecError(const char* what, int code)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), media::errorText(code));
}

// Declared ahead because TestMovie::encode calls it, while its definition needs the bit reader and
// writer further down.
QByteArray claimingSize(const QByteArray& annexB, QSize claimed);

// A QuickTime file of one H.264 picture track at 30 per second, written packet by packet.
class TestMovie {
public:
    // Creates the file with its track as `encoder` describes it, its parameter sets and size
    // replaced by what `header` and `size` say when they are given.
    QString start(const QString& path, const AVCodecContext& encoder, const QByteArray& header = {},
                  QSize size = {})
    {
        AVFormatContext* raw = nullptr;
        const QByteArray name = path.toLocal8Bit();
        if (const int made = avformat_alloc_output_context2(&raw, nullptr, "mov", name.constData()); made < 0)
            return codecError("output", made);
        // output_ takes the context over before anything else can fail, so the later returns need
        // no cleanup of their own.
        output_.reset(raw);
        stream_ = avformat_new_stream(raw, nullptr);
        if (!stream_)
            return QStringLiteral("no stream");
        if (const int copied = avcodec_parameters_from_context(stream_->codecpar, &encoder); copied < 0)
            return codecError("parameters", copied);
        AVCodecParameters& parameters = *stream_->codecpar;
        if (!header.isEmpty()) {
            // The muxer's library frees this memory itself, so it must come from av_mallocz. The
            // zeroed padding is there for bit readers that read a little past the end.
            av_freep(&parameters.extradata);
            parameters.extradata =
                static_cast<uint8_t*>(av_mallocz(size_t(header.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
            memcpy(parameters.extradata, header.constData(), size_t(header.size()));
            parameters.extradata_size = int(header.size());
        }
        if (size.isValid()) {
            parameters.width = size.width();
            parameters.height = size.height();
        }
        // This is a request: writing the header may set another time base, so `encode` rescales to
        // whatever the stream has by then.
        stream_->time_base = AVRational{1, 30};
        if (const int opened = avio_open(&raw->pb, name.constData(), AVIO_FLAG_WRITE); opened < 0)
            return codecError("file", opened);
        // The track's parameters must be final here, and packets can be written only after this.
        if (const int written = avformat_write_header(raw, nullptr); written < 0)
            return codecError("header", written);
        return {};
    }

    // Sends `frame` (none: the end of the encoder's pictures) and writes what comes out, the
    // parameter sets in it claiming `claimed` when that is given.
    QString encode(AVCodecContext& encoder, const AVFrame* frame, QSize claimed = {})
    {
        // After a null frame the encoder takes no more pictures, so a further stretch needs an
        // encoder of its own.
        if (const int sent = avcodec_send_frame(&encoder, frame); sent < 0)
            return codecError("send", sent);
        while (true) {
            const int got = avcodec_receive_packet(&encoder, packet_.get());
            // EAGAIN means the encoder wants another picture first, AVERROR_EOF that it has been
            // drained. Both end this call normally.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return {};
            if (got < 0)
                return codecError("receive", got);
            // Every picture lasts one frame: the movie's length counts the last one too.
            packet_->duration = 1;
            if (claimed.isValid()) {
                const QByteArray data = claimingSize(
                    QByteArray(reinterpret_cast<const char*>(packet_->data), packet_->size), claimed);
                if (data.isEmpty())
                    return QStringLiteral("unexpected parameter set");
                // Rewritten data can be longer or shorter than before, and av_grow_packet only
                // enlarges. From 98 bytes to 100 the packet grows by 2; from 98 to 97 it grows by
                // 0 and the size is set below.
                const int more = int(std::max<qsizetype>(0, data.size() - packet_->size));
                if (const int grown = av_grow_packet(packet_.get(), more); grown < 0)
                    return codecError("packet", grown);
                memcpy(packet_->data, data.constData(), size_t(data.size()));
                packet_->size = int(data.size());
            }
            // Times and the duration set above are in the encoder's time base until here, so the
            // duration must be set before this call.
            av_packet_rescale_ts(packet_.get(), encoder.time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            // The muxer takes over the packet's data and leaves packet_ blank, ready for the next
            // receive.
            if (const int written = av_interleaved_write_frame(output_.get(), packet_.get()); written < 0)
                return codecError("write", written);
        }
    }

    QString finish()
    {
        // The QuickTime index is written here, so a movie left without this call cannot be played.
        // The encoder must have been drained first.
        if (const int trailer = av_write_trailer(output_.get()); trailer < 0)
            return codecError("trailer", trailer);
        return {};
    }

private:
    media::OutputContext output_;
    // Belongs to output_ and is not freed separately.
    AVStream* stream_ = nullptr;
    media::PacketPtr packet_ = media::allocatePacket();
};

// An H.264 encoder of `size` at 30 pictures a second, real-time settings, with its parameter
// sets in the header (`global`) or at each key frame; `adjust` changes its settings before it
// opens.
media::CodecContext testEncoder(QSize size, int keyInterval, bool global, QString* error,
                                const std::function<void(AVCodecContext&)>& adjust = {})
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        *error = QStringLiteral("no libx264 encoder");
        return {};
    }
    // On failure the caller gets an empty context and the reason in `error`.
    media::CodecContext encoder(avcodec_alloc_context3(codec));
    AVCodecContext* c = encoder.get();
    c->width = size.width();
    c->height = size.height();
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, 30};
    c->framerate = AVRational{30, 1};
    c->gop_size = keyInterval;
    // Without B-frames packets leave the encoder in the order of the pictures.
    c->max_b_frames = 0;
    // One bit per pixel and picture: 160x96 gives 460800 bits a second.
    c->bit_rate = qint64(c->width) * c->height * 30;
    // Puts the parameter sets in the encoder's extradata, where writeMovieClaimingSize rewrites
    // them; otherwise they travel in the packets.
    if (global)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    // Runs after the defaults, so it can override them, and before the encoder opens, after which
    // most settings no longer apply.
    if (adjust)
        adjust(*c);
    if (const int opened = avcodec_open2(c, codec, nullptr); opened < 0) {
        *error = codecError("open", opened);
        return {};
    }
    return encoder;
}

} // namespace

// The pictures whose numbers are in `flashes` flash; numbers outside the movie have no effect.
QString writeCodedMovie(const QString& path, int frames, int fps, QSize size, const std::vector<int>& flashes)
{
    media::VideoEncoding encoding;
    encoding.width = size.width();
    encoding.height = size.height();
    encoding.fps = fps;
    encoding.bitRate = qint64(size.width()) * size.height() * 26;
    encoding.keyIntervalSeconds = 1;
    QString error;
    auto movie = media::FragmentedMovie::createVideo(path, encoding, &error);
    if (!movie)
        return error;
    // Multiplying before dividing keeps rounding errors from adding up: picture number `fps` falls
    // exactly on one nanoScale. The end passed to `finish` is one picture past the last, which
    // gives that one its full length.
    for (int i = 0; i < frames; ++i) {
        const bool flash = std::find(flashes.begin(), flashes.end(), i) != flashes.end();
        if (!movie->writePicture(*paintedPicture(size.width(), size.height(), i, flash),
                                 qint64(i) * media::nanoScale / fps, &error))
            return error;
    }
    if (!movie->finish(qint64(frames) * media::nanoScale / fps, &error))
        return error;
    return {};
}

// Each stretch has an encoder of its own, but all share one track whose header describes the first
// stretch. `index` runs on across stretches, so times keep rising and the painted numbers do not
// start again.
QString writeResizedMovie(const QString& path, QSize painted, const std::vector<MovieStretch>& stretches,
                          int keyInterval)
{
    media::quietLibraryLog();
    if (stretches.empty())
        return QStringLiteral("no stretches");
    TestMovie movie;
    qint64 index = 0;
    for (const MovieStretch& stretch : stretches) {
        // No global header: every key frame carries the parameter sets of its stretch.
        QString error;
        media::CodecContext encoder = testEncoder(stretch.size, keyInterval, false, &error);
        if (!encoder)
            return error;
        if (index == 0 && !(error = movie.start(path, *encoder)).isEmpty())
            return error;
        // Pictures are painted at one size and scaled to that of the stretch, so the contents stay
        // in proportion when the size changes.
        media::ColourConverter scale(stretch.size.width(), stretch.size.height(), AV_PIX_FMT_YUV420P);
        for (int i = 0; i < stretch.frames; ++i, ++index) {
            media::FramePtr picture = scale.convert(*paintedWithRedQuarter(painted, int(index)));
            if (!picture)
                return QStringLiteral("cannot scale");
            picture->pts = index;
            if (!(error = movie.encode(*encoder, picture.get(), stretch.claimed)).isEmpty())
                return error;
        }
        // Draining the encoder here puts its last packets in the file before those of the next
        // stretch.
        if (!(error = movie.encode(*encoder, nullptr, stretch.claimed)).isEmpty())
            return error;
    }
    return movie.finish();
}

QString writeColourBars(const QString& path, QSize size, int frames, AVColorSpace written,
                        bool tagged)
{
    media::quietLibraryLog();
    QString error;
    media::CodecContext encoder =
        testEncoder(size, 10, false, &error, [written, tagged](AVCodecContext& c) {
            // Without loss, so that only the reading of its colours can change them.
            c.bit_rate = 0;
            av_opt_set(c.priv_data, "qp", "0", 0);
            // The limited range is stated in either case. Without tags the matrix, primaries and
            // transfer stay unspecified, and a reader has to choose the matrix itself.
            c.color_range = AVCOL_RANGE_MPEG;
            if (!tagged)
                return;
            const bool hd = written == AVCOL_SPC_BT709;
            c.colorspace = written;
            c.color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
            c.color_trc = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
        });
    if (!encoder)
        return error;

    // The bars in RGB, then in YUV with the matrix asked for, whatever the converter would use.
    media::FramePtr bars = media::makeVideoFrame(size.width(), size.height(), AV_PIX_FMT_BGRA);
    if (!bars)
        return QStringLiteral("no picture");
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(bars->data[0] + qsizetype(y) * bars->linesize[0]);
        // Eight bars of equal width: at a width of 160, x 0 to 19 is bar 0 and x 140 to 159 is bar
        // 7.
        for (int x = 0; x < size.width(); ++x)
            line[x] = colourBars[std::size_t(x * 8 / size.width())];
    }
    media::FramePtr yuv = media::makeVideoFrame(size.width(), size.height(), AV_PIX_FMT_YUV420P);
    media::ScalerPtr scaler(sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA,
                                           size.width(), size.height(), AV_PIX_FMT_YUV420P,
                                           SWS_POINT, nullptr, nullptr, nullptr));
    if (!yuv || !scaler)
        return QStringLiteral("no converter");
    const int matrix = written == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    // The 1 marks the RGB source as full range and the first 0 the YUV result as limited range,
    // matching the range set on the encoder. Then come brightness 0, and contrast and saturation
    // of 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(matrix), 1,
                             sws_getCoefficients(matrix), 0, 0, 1 << 16, 1 << 16);
    sws_scale(scaler.get(), bars->data, bars->linesize, 0, size.height(), yuv->data,
              yuv->linesize);

    TestMovie movie;
    if (!(error = movie.start(path, *encoder)).isEmpty())
        return error;
    // The same picture is sent each time; only its time changes, and it has to rise.
    for (int i = 0; i < frames; ++i) {
        yuv->pts = i;
        if (!(error = movie.encode(*encoder, yuv.get())).isEmpty())
            return error;
    }
    if (!(error = movie.encode(*encoder, nullptr)).isEmpty())
        return error;
    return movie.finish();
}

// Samples the middle row at the centre of each bar, away from edges where 4:2:0 mixes neighbouring
// colours. At a width of 160 that is x 10 for bar 0 and x 150 for bar 7.
std::array<QRgb, 8> barColours(const AVFrame& bgra)
{
    std::array<QRgb, 8> found{};
    for (int bar = 0; bar < 8; ++bar) {
        const int x = (2 * bar + 1) * bgra.width / 16;
        const uchar* pixel = bgra.data[0] + qsizetype(bgra.height / 2) * bgra.linesize[0] + x * 4;
        found[std::size_t(bar)] = qRgb(pixel[2], pixel[1], pixel[0]);
    }
    return found;
}

// Samples the centre of the red corner and a point at the same height on the left, which must not
// be red, so an entirely red picture fails. Positions are fractions of the size, so this works
// after scaling, and the limits leave room for coding loss.
bool hasRedQuarter(const AVFrame& bgra)
{
    auto pixel = [&](int x, int y) {
        return bgra.data[0] + qsizetype(y) * bgra.linesize[0] + qsizetype(x) * 4;
    };
    const uchar* red = pixel(bgra.width * 7 / 8, bgra.height * 7 / 8);
    const uchar* grey = pixel(bgra.width / 8, bgra.height * 7 / 8);
    return red[2] > 190 && red[1] < 60 && red[0] < 60 && grey[2] < 100;
}

namespace {

// The bits of a NAL unit's payload, read past its emulation-prevention bytes.
class NalBits {
public:
    // H.264 inserts a 3 after two zero bytes so that a payload cannot look like a start code.
    // Dropping it leaves the fields contiguous: 00 00 03 01 is read as 00 00 01.
    explicit NalBits(const QByteArray& nal)
    {
        int zeros = 0;
        for (const char c : nal) {
            const auto byte = quint8(c);
            if (zeros >= 2 && byte == 3) {
                zeros = 0;
                continue;
            }
            zeros = byte == 0 ? zeros + 1 : 0;
            bytes_.push_back(byte);
        }
    }
    qsizetype position() const { return at_; }
    qsizetype size() const { return qsizetype(bytes_.size()) * 8; }
    // Bits count from the highest of each byte: bit 10 is in byte 1, shifted down by 5. There is
    // no bounds check, so `at` must be below size().
    bool bit(qsizetype at) const { return (bytes_[size_t(at / 8)] >> (7 - at % 8)) & 1; }
    quint32 read(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 1 | (bit(at_++) ? 1 : 0);
        return value;
    }
    // Reads an Exp-Golomb number: n zeros, a one, then n more bits. For 00101, n is 2 and the rest
    // is 1, giving 4 - 1 + 1 = 4. The loop also consumes the one.
    quint32 golomb()
    {
        int zeros = 0;
        while (!bit(at_++))
            ++zeros;
        return (1u << zeros) - 1 + read(zeros);
    }

private:
    std::vector<quint8> bytes_;
    qsizetype at_ = 0;
};

// The counterpart of NalBits: it gathers plain bits, and escaping waits until the end because it
// depends on how they fall into bytes.
class NalWriter {
public:
    void write(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            put((value >> i) & 1);
    }
    // Writes value + 1 in binary after one zero fewer than it has digits: 4 becomes 5, binary 101,
    // written as 00101; 0 becomes a single 1.
    void golomb(quint32 value)
    {
        const quint32 coded = value + 1;
        int length = 0;
        while ((coded >> length) > 1)
            ++length;
        write(0, length);
        write(coded, length + 1);
    }
    void put(bool bit)
    {
        // A new byte starts as zeros, so whatever follows the last bit written is already the zero
        // padding.
        if (used_ == 0)
            bytes_.push_back(0);
        if (bit)
            bytes_.back() |= quint8(0x80 >> used_);
        used_ = (used_ + 1) % 8;
    }
    // The payload with emulation-prevention bytes put back.
    QByteArray escaped() const
    {
        QByteArray out;
        int zeros = 0;
        for (const quint8 byte : bytes_) {
            // After two zeros a byte of 0 to 3 could be taken for a start code or for an escape,
            // so a 3 goes before it: 00 00 01 becomes 00 00 03 01.
            if (zeros >= 2 && byte <= 3) {
                out.append('\x03');
                zeros = 0;
            }
            out.append(char(byte));
            zeros = byte == 0 ? zeros + 1 : 0;
        }
        return out;
    }

private:
    std::vector<quint8> bytes_;
    int used_ = 0;
};

// A sequence parameter set (with its NAL header) that says `claimed` instead of its own size.
QByteArray spsClaiming(const QByteArray& sps, QSize claimed)
{
    // Fields are read and written one by one in the standard's order, even those that stay the
    // same, because their varying lengths decide where the size is found. A new size of another
    // code length shifts everything after it.
    NalBits in(sps);
    NalWriter out;
    auto copy = [&](int count) { out.write(in.read(count), count); };
    auto copyGolomb = [&] { const quint32 v = in.golomb(); out.golomb(v); return v; };
    copy(8); // NAL header
    const quint32 profile = in.read(8);
    out.write(profile, 8);
    copy(16); // constraints, level
    copyGolomb(); // id
    // Only these profiles carry the chroma format, bit depths and scaling flag; reading them in
    // another profile would misplace all that follows.
    if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44) {
        if (copyGolomb() == 3) // chroma format
            copy(1);
        copyGolomb();
        copyGolomb();
        copy(1);
        if (in.read(1))
            return {}; // scaling lists: not written by this encoder's defaults
        out.write(0, 1);
    }
    copyGolomb(); // frame number bits
    const quint32 order = copyGolomb();
    // Order type 0 has one more field and type 2 has none. Type 1 brings a list that is not copied
    // here, so the set is refused.
    if (order == 0)
        copyGolomb();
    else if (order == 1)
        return {};
    copyGolomb(); // reference frames
    copy(1);
    // The old width and height are read and dropped, and the claimed ones are written in their
    // place.
    in.golomb();
    in.golomb();
    // Sizes are stored in macroblocks of 16 less one: 1920 becomes 119. A claimed size should be a
    // multiple of 16, as the division drops the remainder. Cropping fields that follow are copied
    // unchanged.
    out.golomb(quint32(claimed.width() / 16 - 1));
    out.golomb(quint32(claimed.height() / 16 - 1));
    // The rest as it was, up to the stop bit, which is written anew.
    qsizetype stop = in.size() - 1;
    // The last set bit is the stop bit; the zeros after it are padding for the old length and are
    // not copied.
    while (stop > in.position() && !in.bit(stop))
        --stop;
    while (in.position() < stop)
        copy(1);
    out.put(true);
    return out.escaped();
}

// H.264 in start codes with each sequence parameter set rewritten to claim `claimed`; empty when
// one cannot be.
QByteArray claimingSize(const QByteArray& annexB, QSize claimed)
{
    // The length is given because the text contains zero bytes, which would otherwise end it.
    const QByteArray startCode("\0\0\1", 3);
    QByteArray rewritten;
    qsizetype at = annexB.indexOf(startCode);
    while (at >= 0) {
        const qsizetype from = at + 3;
        const qsizetype next = annexB.indexOf(startCode, from);
        qsizetype end = next < 0 ? annexB.size() : next;
        // Zeros before the next start code belong to its four-byte form or are padding. A NAL unit
        // does not end in a zero byte, so nothing of it is lost.
        while (end > from && annexB[end - 1] == '\0')
            --end;
        QByteArray nal = annexB.mid(from, end - from);
        // The low five bits of the first byte are the unit's type, and 7 is a sequence parameter
        // set.
        if (!nal.isEmpty() && (nal[0] & 0x1f) == 7) {
            nal = spsClaiming(nal, claimed);
            if (nal.isEmpty())
                return {};
        }
        // Start codes are written in four bytes even where they had three, so the result can grow
        // without any change of size in the units.
        rewritten += QByteArray("\0\0\0\1", 4) + nal;
        at = next;
    }
    return rewritten;
}

} // namespace

// The pictures are really coded at 160x96; both the track and the parameter sets claim `claimed`.
// The sets are in the header alone, so they are rewritten once and the packets go out as they are.
QString writeMovieClaimingSize(const QString& path, QSize claimed, int frames)
{
    media::quietLibraryLog();
    const QSize painted(160, 96);
    QString error;
    media::CodecContext encoder = testEncoder(painted, 30, true, &error);
    if (!encoder)
        return error;
    const QByteArray header = claimingSize(
        QByteArray(reinterpret_cast<const char*>(encoder->extradata), encoder->extradata_size), claimed);
    if (header.isEmpty())
        return QStringLiteral("unexpected parameter set");
    TestMovie movie;
    if (!(error = movie.start(path, *encoder, header, claimed)).isEmpty())
        return error;
    media::ColourConverter yuv(painted.width(), painted.height(), AV_PIX_FMT_YUV420P);
    for (int i = 0; i < frames; ++i) {
        media::FramePtr picture = yuv.convert(*paintedWithRedQuarter(painted, i));
        picture->pts = i;
        if (!(error = movie.encode(*encoder, picture.get())).isEmpty())
            return error;
    }
    if (!(error = movie.encode(*encoder, nullptr)).isEmpty())
        return error;
    return movie.finish();
}


PipedMovie::PipedMovie(const QString& pipePath, QByteArray movie, qint64 limit)
    : pipeName_(QFile::encodeName(pipePath)), limit_(limit)
{
    // Fails when something already exists at the path; then no thread starts and `stop` has
    // nothing to do.
    made_ = ::mkfifo(pipeName_.constData(), 0600) == 0;
    if (!made_)
        return;
    writer_ = std::thread([this, movie = std::move(movie)] {
        // A reader that goes away makes writes fail instead of ending the program.
        sigset_t pipeSignal;
        // The signal is blocked for this thread alone; the rest of the program keeps its own
        // handling.
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const int pipe = ::open(pipeName_.constData(), O_WRONLY); // until a reader opens it
        // Set even when opening failed: it tells `stop` that the thread is past the wait for a
        // reader.
        opened_ = true;
        if (pipe < 0)
            return;
        auto put = [&](const QByteArray& bytes) {
            // A pipe may take only part of the bytes, so writing goes on from where it stopped.
            for (qsizetype at = 0; at < bytes.size();) {
                const ssize_t wrote = ::write(pipe, bytes.constData() + at, size_t(bytes.size() - at));
                if (wrote <= 0)
                    return false;
                at += wrote;
            }
            return true;
        };
        // A free box of 64-bit size, a terabyte long.
        bool going = !stopping_ && put(movie) && put(QByteArray("\0\0\0\1free\0\0\1\0\0\0\0\0", 16));
        // These zeros are the body of the free box, which a reader may skip. `fed_` counts them
        // and not the movie, and since the limit is checked before each block it can be passed by
        // up to one block.
        const QByteArray zeros(256 * 1024, '\0');
        // Only what was written counts: a write that failed because the reader went away
        // fed nothing.
        while (going && !stopping_ && fed_ < limit_) {
            going = put(zeros);
            if (going)
                fed_ += zeros.size();
        }
        ::close(pipe);
    });
}

PipedMovie::~PipedMovie()
{
    stop();
}

// May be called again, as the destructor does: once the thread is joined, it returns early.
void PipedMovie::stop()
{
    // Set before the writer is woken, so that a writer whose opening returns only now sends
    // nothing.
    stopping_ = true;
    if (!writer_.joinable())
        return;
    // Opening for reading with O_NONBLOCK returns at once, and this end stays open until the
    // thread has ended.
    if (!opened_) {
        // Nobody opened the pipe: a reader of our own lets the writer's opening return.
        const int reader = ::open(pipeName_.constData(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (reader >= 0)
            ::close(reader);
        return;
    }
    // A writer waiting on a full pipe goes on only when its reader reads or closes, so the reader
    // should be finished before this join.
    writer_.join();
}

// The identity is taken afresh at each try, and a file that does not exist yet counts as not
// settled. The result is false when four settling times pass first.
bool waitUntilSettled(const QString& path)
{
    return testing_support::waitUntil([&] {
        const std::optional<media::FileIdentity> file = media::FileIdentity::of(path);
        return file && file->settledBefore(QDateTime::currentMSecsSinceEpoch());
    }, std::chrono::milliseconds(media::FileIdentity::settling * 4));
}

} // namespace test_media
