#include "media/movie_join.h"

#include "media/audio_resampler.h"
#include "media/av_handles.h"
#include "media/fragmented_movie.h"
#include "media/movie_boxes.h"
#include "platform/file_system.h"
#include "platform/write_back.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace media {

namespace {

constexpr int joinRate = 48000;
constexpr int mixBlockFrames = 4096;
constexpr AVRational joinVideoBase{1, 90000};

} // namespace

namespace {

int movieInterrupted(void* opaque)
{
    const auto* opening = static_cast<const MovieOpening*>(opaque);
    if (opening->interrupted && opening->interrupted())
        return 1;
    return opening->opening && std::chrono::steady_clock::now() >= opening->deadline ? 1 : 0;
}

} // namespace

namespace {

// A movie file the demuxer reads through this layer's handle, the one the box walk read: its
// size is known once, where the file protocol asks the system for it at every top-level box (a
// movie of 100,000 fragments asks 200,000 times).
struct MovieFile final : detail::InputSource {
    platform::PlainFile file;
    qint64 size = 0;
    MovieOpening* opening = nullptr;
    AVIOContext* io = nullptr;

    ~MovieFile() override
    {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    static int read(void* opaque, uint8_t* buffer, int size)
    {
        auto* movie = static_cast<MovieFile*>(opaque);
        if (movie->opening && movieInterrupted(movie->opening))
            return AVERROR_EXIT;
        const qint64 got = movie->file.read(reinterpret_cast<char*>(buffer), size);
        return got <= 0 ? AVERROR_EOF : int(got);
    }

    // As the file protocol seeks: anywhere from the start, past the end too.
    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto* movie = static_cast<MovieFile*>(opaque);
        return seekMovieFile(movie->file, movie->size, offset, whence, true);
    }
};

} // namespace

InputContext openMovie(const QString& path, MovieOpening* opening, QString* why)
{
    const AVInputFormat* demuxer = av_find_input_format("mov");
    if (!demuxer)
        return {};
    // Tables that claim more samples than the file holds are refused before the demuxer
    // indexes them; the demuxer then reads the file through the walk's handle.
    // Only a plain file is read: a pipe would keep the opening waiting for its writer.
    auto movie = std::make_unique<MovieFile>();
    movie->opening = opening;
    int openError = 0;
    if (!movie->file.openPlain(path, &openError)) {
        const QFileInfo item(path);
        if (why && openError == EINVAL)
            *why = QStringLiteral("it is not a plain file");
        else if (why && openError == ELOOP)
            *why = QStringLiteral("it is a link");
        else if (why && openError == ENOENT && item.isSymLink())
            *why = QStringLiteral("it is a link to “%1”, which does not exist").arg(item.symLinkTarget());
        else if (why)
            *why = QStringLiteral("it cannot be opened: %1").arg(platform::plainFileError(openError));
        return {};
    }
    bool ignoreEdits = false;
    {
        const MovieBoxes boxes = walkMovieBoxesOnce(movie->file, [opening] { return opening && movieInterrupted(opening); });
        if (boxes.overclaim && !boxes.gaveUp) {
            if (why)
                *why = *boxes.overclaim;
            return {};
        }
        ignoreEdits = boxes.editsIgnored();
        constexpr int ioBuffer = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(ioBuffer));
        movie->size = boxes.size;
        movie->io = buffer && movie->file.seek(0)
                        ? avio_alloc_context(buffer, ioBuffer, 0, movie.get(), MovieFile::read, nullptr, MovieFile::seek)
                        : nullptr;
        if (!movie->io) {
            av_free(buffer);
            return {};
        }
    }
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&rawOptions, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    if (ignoreEdits)
        av_dict_set(&rawOptions, "ignore_editlist", "1", 0);
    DictionaryPtr options(rawOptions);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return {};
    if (opening) {
        opening->opening = true;
        opening->deadline = std::chrono::steady_clock::now() +
                            std::chrono::microseconds(qint64(std::clamp(opening->budgetSeconds, 0.0, 3600.0) * 1e6));
        raw->interrupt_callback = AVIOInterruptCB{movieInterrupted, opening};
    }
    raw->pb = movie->io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    const QByteArray location = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    rawOptions = options.release();
    countMovieOpening();
    const int opened = avformat_open_input(&raw, location.constData(), demuxer, &rawOptions);
    options.reset(rawOptions);
    if (opened < 0)
        return {};
    // The context owns its file from here on.
    raw->opaque = movie.release();
    InputContext context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return {};
    // From here on only `interrupted` stops the reading.
    if (opening)
        opening->opening = false;
    return context;
}

namespace {

// The `n`-th stream of the type (from 0), or -1.
int streamOf(AVFormatContext* context, AVMediaType type, int n = 0)
{
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (context->streams[i]->codecpar->codec_type == type && n-- == 0)
            return int(i);
    return -1;
}

qint64 roundHalfAway(double value)
{
    return qint64(std::llround(value));
}

// The stored pictures of a run of pieces, re-timed onto the output's time line. After a
// picture that is left out (overlap, damage, the start of a piece) only a key frame is taken,
// so a passed-through stream never refers to a picture that is not there.
class PictureRun final {
public:
    PictureRun(const std::vector<JoinPiece>& pieces, double length, const JoinRequest& request)
        : pieces_(pieces), length_(length), request_(request), packet_(allocatePacket())
    {}

    // The greatest output time the pictures read so far reach, or where the length cut them.
    double reached() const { return reached_; }

    // The parameters of the first piece's picture track, or none.
    const AVCodecParameters* parameters()
    {
        while (!context_ && index_ + 1 < qsizetype(pieces_.size()))
            openNext();
        return context_ ? context_->streams[stream_]->codecpar : nullptr;
    }

    // The next accepted picture and its output time in seconds; false at the end.
    bool next(PacketPtr& into, double& seconds)
    {
        while (!done_) {
            if (!context_) {
                if (index_ + 1 >= qsizetype(pieces_.size())) {
                    done_ = true;
                    break;
                }
                openNext();
                continue;
            }
            const int read = av_read_frame(context_.get(), packet_.get());
            if (read < 0) {
                if (read != AVERROR_EOF)
                    cutShort_ = true;
                closePiece();
                continue;
            }
            if (packet_->stream_index != stream_ || packet_->size == 0) {
                av_packet_unref(packet_.get());
                continue;
            }
            const JoinPiece& piece = pieces_[size_t(index_)];
            const qint64 stamp = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
            const double time = piece.start + (stamp == AV_NOPTS_VALUE ? 0.0 : double(stamp) * av_q2d(base_));
            const bool key = packet_->flags & AV_PKT_FLAG_KEY;
            const bool damaged = packet_->flags & (AV_PKT_FLAG_CORRUPT | AV_PKT_FLAG_DISCARD);
            if (packet_->flags & AV_PKT_FLAG_CORRUPT)
                cutShort_ = true;
            if (time >= piece.until) {
                av_packet_unref(packet_.get());
                closePiece();
                continue;
            }
            if (time >= length_ && started_) {
                reached_ = std::max(reached_, time);
                av_packet_unref(packet_.get());
                done_ = true;
                break;
            }
            if (stamp != AV_NOPTS_VALUE) {
                const double end =
                    std::min(piece.until, time + double(std::max<qint64>(0, packet_->duration)) * av_q2d(base_));
                pieceEnd_ = std::max(pieceEnd_.value_or(end), end);
            }
            if (damaged || (started_ && time <= last_) || (needKey_ && !key)) {
                needKey_ = true;
                av_packet_unref(packet_.get());
                continue;
            }
            needKey_ = false;
            const double at = started_ ? time : 0.0;
            started_ = true;
            last_ = at;
            av_packet_move_ref(into.get(), packet_.get());
            seconds = at;
            return true;
        }
        context_.reset();
        return false;
    }

private:
    void openNext()
    {
        ++index_;
        pieceEnd_.reset();
        cutShort_ = false;
        context_ = openMovie(pieces_[size_t(index_)].path, &opening_);
        stream_ = context_ ? streamOf(context_.get(), AVMEDIA_TYPE_VIDEO) : -1;
        if (stream_ < 0)
            return closePiece();
        base_ = context_->streams[stream_]->time_base;
        needKey_ = true;
    }

    void closePiece()
    {
        context_.reset();
        if (pieceEnd_)
            reached_ = std::max(reached_, *pieceEnd_);
        const QString& path = pieces_[size_t(index_)].path;
        if (cutShort_ && pieceEnd_ && request_.pieceCutShort)
            request_.pieceCutShort(path);
        if (request_.pieceRead)
            request_.pieceRead(path, pieceEnd_);
    }

    const std::vector<JoinPiece>& pieces_;
    double length_;
    const JoinRequest& request_;
    PacketPtr packet_;
    // Outlives the movie it stops.
    MovieOpening opening_;
    InputContext context_;
    int stream_ = -1;
    AVRational base_{1, 1};
    qsizetype index_ = -1;
    bool needKey_ = true;
    bool started_ = false;
    bool done_ = false;
    bool cutShort_ = false;
    double last_ = 0;
    std::optional<double> pieceEnd_;
    double reached_ = 0;
};

// The decoded sound of a run of pieces, one decoded block at a time, as 48 kHz float stereo
// placed on the output's 48 kHz time line.
class SoundRun final {
public:
    SoundRun(const std::vector<JoinPiece>& pieces, const JoinRequest& request)
        : pieces_(pieces), request_(request), packet_(allocatePacket()), frame_(allocateFrame())
    {}

    std::vector<float> chunk;
    qint64 chunkStart = 0;
    qint64 chunkFrames = 0;
    qint64 consumed = 0;

    // The greatest frame the sound read so far reaches.
    qint64 reached() const { return reached_; }

    // Makes current a chunk that reaches past `position` and what was mixed, loading chunks as
    // mixing would; false once the pieces are used up.
    bool peek(qint64 position)
    {
        while (chunkFrames <= 0 || chunkStart + chunkFrames <= std::max(position, consumed))
            if (!loadChunk())
                return false;
        return true;
    }

    // Makes the next block current; false once the pieces are used up.
    bool loadChunk()
    {
        chunkFrames = 0;
        while (!exhausted_) {
            if (!decoder_) {
                if (index_ + 1 >= qsizetype(pieces_.size())) {
                    exhausted_ = true;
                    break;
                }
                open();
                continue;
            }
            const int got = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (got == 0) {
                if (takeFrame())
                    return true;
                continue;
            }
            if (got == AVERROR_EOF) {
                closePiece();
                continue;
            }
            if (got != AVERROR(EAGAIN) && got != AVERROR_INVALIDDATA) {
                closePiece();
                continue;
            }
            if (ended_)
                continue;
            const int read = av_read_frame(context_.get(), packet_.get());
            if (read < 0) {
                // The end, or a piece cut off: what was read is used.
                ended_ = true;
                avcodec_send_packet(decoder_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == stream_)
                avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
        }
        return false;
    }

private:
    bool takeFrame()
    {
        const JoinPiece& piece = pieces_[size_t(index_)];
        const qint64 stamp = frame_->best_effort_timestamp;
        const double inside = stamp == AV_NOPTS_VALUE ? 0.0 : double(stamp) * av_q2d(base_);
        FramePtr converted = resampler_->convert(*frame_);
        av_frame_unref(frame_.get());
        if (!converted || converted->nb_samples <= 0)
            return false;
        const qint64 start =
            roundHalfAway(piece.start * joinRate) + roundHalfAway(inside * joinRate);
        const qint64 skip = std::clamp<qint64>(roundHalfAway(piece.from * joinRate) - start, 0,
                                                converted->nb_samples);
        qint64 frames = converted->nb_samples;
        if (std::isfinite(piece.until))
            frames = std::min(frames, roundHalfAway(piece.until * joinRate) - start);
        if (frames > 0)
            pieceEnd_ = std::max(pieceEnd_.value_or(start + frames), start + frames);
        frames -= skip;
        if (frames <= 0)
            return false;
        const auto* data = reinterpret_cast<const float*>(converted->data[0]) + skip * 2;
        chunk.assign(data, data + frames * 2);
        chunkStart = start + skip;
        chunkFrames = frames;
        return true;
    }

    void open()
    {
        ++index_;
        ended_ = false;
        pieceEnd_.reset();
        const JoinPiece& piece = pieces_[size_t(index_)];
        context_ = openMovie(piece.path, &opening_);
        stream_ = context_ ? streamOf(context_.get(), AVMEDIA_TYPE_AUDIO, piece.soundTrack) : -1;
        if (stream_ < 0)
            return closePiece();
        const AVCodecParameters* parameters = context_->streams[stream_]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec)
            return closePiece();
        decoder_.reset(avcodec_alloc_context3(codec));
        if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), parameters) < 0)
            return closePiece();
        base_ = context_->streams[stream_]->time_base;
        decoder_->pkt_timebase = base_;
        if (avcodec_open2(decoder_.get(), codec, nullptr) < 0)
            return closePiece();
        resampler_ = std::make_unique<AudioResampler>(AudioFormat::editing());
    }

    void closePiece()
    {
        decoder_.reset();
        context_.reset();
        resampler_.reset();
        if (pieceEnd_)
            reached_ = std::max(reached_, *pieceEnd_);
        if (request_.pieceRead)
            request_.pieceRead(pieces_[size_t(index_)].path,
                               pieceEnd_ ? std::optional<double>(double(*pieceEnd_) / joinRate) : std::nullopt);
    }

    const std::vector<JoinPiece>& pieces_;
    const JoinRequest& request_;
    PacketPtr packet_;
    FramePtr frame_;
    MovieOpening opening_;
    InputContext context_;
    CodecContext decoder_;
    std::unique_ptr<AudioResampler> resampler_;
    int stream_ = -1;
    AVRational base_{1, 1};
    qsizetype index_ = -1;
    bool ended_ = false;
    bool exhausted_ = false;
    std::optional<qint64> pieceEnd_;
    qint64 reached_ = 0;
};

// Adds the sound runs into blocks of at most 4096 frames, each sample held to [-1, 1]. A run
// without samples for a stretch is silence there.
class SoundMixer final {
public:
    SoundMixer(std::vector<std::unique_ptr<SoundRun>> runs, qint64 frames)
        : runs_(std::move(runs)), frames_(frames)
    {
    }

    qint64 position() const { return position_; }
    qint64 frames() const { return frames_; }
    void setFrames(qint64 frames) { frames_ = frames; }
    const std::vector<std::unique_ptr<SoundRun>>& runs() const { return runs_; }

    // The next block (interleaved stereo) up to frame `until`; empty at the end.
    const std::vector<float>& next(qint64 until)
    {
        const qint64 n = std::min<qint64>({frames_ - position_, mixBlockFrames,
                                           std::max<qint64>(0, until - position_)});
        block_.assign(size_t(std::max<qint64>(0, n)) * 2, 0.0f);
        if (n <= 0)
            return block_;
        const qint64 end = position_ + n;
        for (const auto& run : runs_) {
            qint64 t = std::max(position_, run->consumed);
            while (t < end) {
                const qint64 chunkEnd = run->chunkStart + run->chunkFrames;
                if (run->chunkFrames > 0 && t < chunkEnd) {
                    if (run->chunkStart >= end)
                        break;
                    const qint64 from = std::max(t, run->chunkStart);
                    const qint64 to = std::min(chunkEnd, end);
                    for (qint64 f = from; f < to; ++f) {
                        block_[size_t(f - position_) * 2] += run->chunk[size_t(f - run->chunkStart) * 2];
                        block_[size_t(f - position_) * 2 + 1] +=
                            run->chunk[size_t(f - run->chunkStart) * 2 + 1];
                    }
                    run->consumed = to;
                    t = to;
                } else if (!run->loadChunk()) {
                    break;
                }
            }
        }
        for (float& sample : block_)
            sample = std::clamp(sample, -1.0f, 1.0f);
        position_ = end;
        return block_;
    }

private:
    std::vector<std::unique_ptr<SoundRun>> runs_;
    qint64 frames_;
    qint64 position_ = 0;
    std::vector<float> block_;
};

// Spreads `frames` interleaved stereo frames over the two planes of a planar stereo frame.
void deinterleave(const float* samples, int frames, AVFrame& planar)
{
    auto* left = reinterpret_cast<float*>(planar.data[0]);
    auto* right = reinterpret_cast<float*>(planar.data[1]);
    for (int i = 0; i < frames; ++i) {
        left[i] = samples[size_t(i) * 2];
        right[i] = samples[size_t(i) * 2 + 1];
    }
}

// The join's AAC encoder: 160 kb/s stereo at 48 kHz. A track of its own is mostly one source,
// often a mono microphone on both channels: there the encoder's search for mid/side coding,
// band by band, costs three times the rest of the encoding and gains nothing, so the channels
// are coded as they are (`midSide` off).
CodecContext openSoundEncoder(bool midSide, QString* why)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        *why = QStringLiteral("no AAC encoder");
        return {};
    }
    CodecContext encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        *why = errorText(AVERROR(ENOMEM));
        return {};
    }
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = joinRate;
    av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->bit_rate = 160000;
    encoder->time_base = AVRational{1, joinRate};
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (!midSide)
        av_opt_set_int(encoder->priv_data, "aac_ms", 0, 0);
    if (const int opened = avcodec_open2(encoder.get(), codec, nullptr); opened < 0) {
        *why = errorText(opened);
        return {};
    }
    return encoder;
}

// The sound is encoded in stretches side by side. Each stretch's encoder is fed `stretchLead`
// blocks of 1024 frames before the stretch: its rate control, which moves by a tenth a block at
// most once near the level the bit rate allows, has found that level by then as one encoder
// running from the start would have. The earlier encoder is fed `stretchTail` blocks past the
// stretch's start, as its window switching looks a block ahead. The seam is sought up to
// `seamReach` blocks before the stretch.
constexpr qint64 aacBlock = 1024;
constexpr qint64 stretchLead = 96;
constexpr qint64 stretchTail = 4;
constexpr qint64 seamReach = 8;
constexpr qint64 defaultStretchBlocks = 240; // 5.1 s

// The window an AAC frame of one stereo or mono element codes with: its sequence (0 for one
// long window) and shape as `sequence * 2 + shape`, when every channel of the element shares
// them; none otherwise.
std::optional<int> aacWindow(const AVPacket& packet)
{
    if (packet.size < 3)
        return std::nullopt;
    const uint32_t bits = uint32_t(packet.data[0]) << 16 | uint32_t(packet.data[1]) << 8 | packet.data[2];
    const uint32_t element = bits >> 21;
    // A channel pair: element (3 bits), tag (4), common window (1), then the shared ICS info:
    // reserved (1), sequence (2), shape (1).
    if (element == 1)
        return (bits >> 16 & 1) && !(bits >> 15 & 1) ? std::optional<int>(int(bits >> 12 & 7)) : std::nullopt;
    // One channel: element, tag, global gain (8), then its ICS info.
    if (element == 0)
        return !(bits >> 8 & 1) ? std::optional<int>(int(bits >> 5 & 7)) : std::nullopt;
    return std::nullopt;
}

struct EncodedStretch {
    std::vector<PacketPtr> packets; // in order, timed in frames of the output
    QString error;
};

// Encodes interleaved stereo `samples`, the first at output frame `first`, to their end.
EncodedStretch encodeStretch(bool midSide, const std::vector<float>& samples, qint64 first)
{
    EncodedStretch out;
    CodecContext encoder = openSoundEncoder(midSide, &out.error);
    PacketPtr packet = allocatePacket();
    if (!encoder || !packet) {
        if (out.error.isEmpty())
            out.error = errorText(AVERROR(ENOMEM));
        return out;
    }
    const auto drain = [&] {
        for (;;) {
            const int got = avcodec_receive_packet(encoder.get(), packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            PacketPtr kept = got < 0 ? nullptr : allocatePacket();
            if (!kept) {
                out.error = errorText(got < 0 ? got : AVERROR(ENOMEM));
                return false;
            }
            av_packet_move_ref(kept.get(), packet.get());
            out.packets.push_back(std::move(kept));
        }
    };
    const qint64 frames = qint64(samples.size() / 2);
    const qint64 size = encoder->frame_size > 0 ? encoder->frame_size : aacBlock;
    for (qint64 at = 0; at < frames; at += size) {
        const int count = int(std::min(size, frames - at));
        FramePtr frame = makeAudioFrame({joinRate, 2, AV_SAMPLE_FMT_FLTP}, count);
        if (!frame) {
            out.error = errorText(AVERROR(ENOMEM));
            return out;
        }
        deinterleave(samples.data() + size_t(at) * 2, count, *frame);
        frame->pts = first + at;
        if (const int sent = avcodec_send_frame(encoder.get(), frame.get()); sent < 0) {
            out.error = errorText(sent);
            return out;
        }
        if (!drain())
            return out;
    }
    if (const int sent = avcodec_send_frame(encoder.get(), nullptr); sent < 0)
        out.error = errorText(sent);
    else
        drain();
    return out;
}

// Where the packets of a stretch end and those of the next one begin: the first packet of the
// next one taken is at the returned time, near `from` (where the next one begins). Its block
// overlaps the block before it, which the earlier stretch coded, so both encoders must have
// coded that one with the same window; one long window is sought first, else any both share.
qint64 chooseSeam(const std::vector<PacketPtr>& before, const std::vector<PacketPtr>& after, qint64 from)
{
    const auto windowAt = [](const std::vector<PacketPtr>& packets, qint64 pts) -> std::optional<int> {
        const auto found = std::find_if(packets.begin(), packets.end(),
                                        [pts](const PacketPtr& p) { return p->pts == pts; });
        return found == packets.end() ? std::nullopt : aacWindow(**found);
    };
    // The earlier encoder saw the blocks each side of the one both coded.
    const qint64 lowest = from - seamReach * aacBlock;
    const qint64 highest = from + (stretchTail - 2) * aacBlock;
    for (const bool longOnly : {true, false})
        for (qint64 step = 0; step <= seamReach; ++step)
            for (const qint64 seam : {from - step * aacBlock, from + step * aacBlock}) {
                if (seam < lowest || seam > highest)
                    continue;
                const std::optional<int> early = windowAt(before, seam - aacBlock);
                const std::optional<int> late = windowAt(after, seam - aacBlock);
                if (early && late && *early == *late && (!longOnly || *early >> 1 == 0) &&
                    windowAt(after, seam))
                    return seam;
            }
    return from;
}

// One track's sound encoded in stretches side by side, at most `workers` at once, and handed
// back in order as one stream of packets.
class StretchedSound final {
public:
    StretchedSound(bool midSide, qint64 stretchBlocks, int workers)
        : midSide_(midSide), stretch_(std::max(stretchBlocks, stretchLead) * aacBlock),
          workers_(std::max(workers, 1))
    {}

    // The track's next frames, interleaved stereo; the stretches they complete are set going.
    bool add(const float* samples, qint64 frames)
    {
        buffer_.insert(buffer_.end(), samples, samples + frames * 2);
        while (bufferEnd() >= next_ + stretch_ + stretchTail * aacBlock)
            if (!start(false))
                return false;
        return true;
    }

    // The track ends: the rest is set going and everything is handed back.
    bool finish()
    {
        return start(true) && collect(true);
    }

    // Takes the stretches done, in order; all of them with `all`. False after a failure.
    bool collect(bool all)
    {
        while (!running_.empty() &&
               (all || running_.front().encoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
            if (!deliver())
                return false;
        return error_.isEmpty();
    }

    const QString& error() const { return error_; }

    // The packets handed back and not taken yet, and the end of their sound.
    std::deque<PacketPtr>& ready() { return ready_; }
    qint64 readyTo() const { return readyTo_; }
    bool done() const { return ended_ && running_.empty(); }

private:
    struct Stretch {
        qint64 from = 0;
        bool last = false;
        std::future<EncodedStretch> encoding;
    };

    qint64 bufferEnd() const { return bufferFrom_ + qint64(buffer_.size() / 2); }

    bool start(bool last)
    {
        if (ended_)
            return true;
        if (qint64(running_.size()) >= workers_ && !deliver())
            return false;
        Stretch stretch;
        stretch.from = next_;
        const qint64 fed = std::max<qint64>(0, next_ - stretchLead * aacBlock);
        stretch.last = last;
        const qint64 to = last ? bufferEnd() : next_ + stretch_ + stretchTail * aacBlock;
        std::vector<float> samples(buffer_.begin() + (fed - bufferFrom_) * 2,
                                   buffer_.begin() + (to - bufferFrom_) * 2);
        stretch.encoding = std::async(std::launch::async | std::launch::deferred,
                                      [midSide = midSide_, samples = std::move(samples), first = fed] {
                                          return encodeStretch(midSide, samples, first);
                                      });
        running_.push_back(std::move(stretch));
        ended_ = last;
        next_ += stretch_;
        // What the next stretch is fed from stays.
        const qint64 keep = std::clamp<qint64>(next_ - stretchLead * aacBlock, bufferFrom_, bufferEnd());
        buffer_.erase(buffer_.begin(), buffer_.begin() + (keep - bufferFrom_) * 2);
        bufferFrom_ = keep;
        return true;
    }

    bool deliver()
    {
        Stretch stretch = std::move(running_.front());
        running_.pop_front();
        EncodedStretch encoded = stretch.encoding.get();
        if (!encoded.error.isEmpty()) {
            error_ = encoded.error;
            return false;
        }
        // The first stretch is taken whole.
        const qint64 seam = !begun_ ? std::numeric_limits<qint64>::min()
                                : chooseSeam(held_, encoded.packets, stretch.from);
        begun_ = true;
        for (PacketPtr& packet : held_)
            if (packet->pts < seam)
                hand(std::move(packet));
        held_.clear();
        for (PacketPtr& packet : encoded.packets)
            if (packet->pts >= seam)
                held_.push_back(std::move(packet));
        if (stretch.last) {
            for (PacketPtr& packet : held_)
                hand(std::move(packet));
            held_.clear();
        }
        return true;
    }

    void hand(PacketPtr packet)
    {
        readyTo_ = std::max<qint64>(readyTo_, packet->pts + packet->duration);
        ready_.push_back(std::move(packet));
    }

    const bool midSide_;
    const qint64 stretch_;
    const qint64 workers_;
    std::vector<float> buffer_; // interleaved, from `bufferFrom_`
    qint64 bufferFrom_ = 0;
    qint64 next_ = 0; // where the next stretch begins
    std::deque<Stretch> running_;
    std::vector<PacketPtr> held_; // the last stretch handed back, from its seam on
    bool begun_ = false;
    bool ended_ = false;
    std::deque<PacketPtr> ready_;
    qint64 readyTo_ = 0;
    QString error_;
};

// One sound track of the output: its mixer, its encoder and what went through it.
struct SoundOutput {
    std::unique_ptr<SoundMixer> mixer;
    CodecContext encoder;
    AVStream* stream = nullptr;
    AudioFifoPtr fifo;
    FramePtr planar;
    PacketPtr packet;
    qint64 encoded = 0;
    qint64 written = 0;
    // Packets made while the encoding runs beside the rest, written once it is done, and the
    // end of their sound.
    std::vector<PacketPtr> pending;
    qint64 collected = 0;
    bool collecting = false;
    // Encoded in stretches side by side instead (`JoinWriter::writeSoundsStretched`).
    std::unique_ptr<StretchedSound> stretched;
};

class JoinWriter final {
public:
    explicit JoinWriter(const JoinRequest& request) : request_(request) {}

    JoinResult run()
    {
        JoinResult result;
        const bool fixed = request_.length > 0;
        // Pictures at or after the bound are cut; the length is the bound or less.
        const double bound = fixed ? request_.length
                                   : request_.noted > 0 ? request_.noted
                                                        : std::numeric_limits<double>::infinity();
        length_ = bound;
        decided_ = fixed;
        PictureRun pictures(request_.video, bound, request_);
        const AVCodecParameters* video = pictures.parameters();
        // The parameters belong to the piece being read: what is told at the end is kept now.
        result.width = video ? video->width : 0;
        result.height = video ? video->height : 0;
        const qint64 frames = fixed ? roundHalfAway(request_.length * joinRate) : unboundFrames;
        std::vector<std::unique_ptr<SoundRun>> runs;
        for (const std::vector<JoinPiece>& track : request_.sounds) {
            if (track.empty())
                continue;
            runs.push_back(std::make_unique<SoundRun>(track, request_));
            // Each track its own, or all of them into one.
            if (!request_.mixed) {
                sounds_.emplace_back();
                sounds_.back().mixer = std::make_unique<SoundMixer>(std::move(runs), frames);
                runs.clear();
            }
        }
        if (!runs.empty()) {
            sounds_.emplace_back();
            sounds_.back().mixer = std::make_unique<SoundMixer>(std::move(runs), frames);
        }
        const bool hasSound = !sounds_.empty();
        // Without a picture the sound alone is written, when asked for.
        if (!video && !(request_.soundOnly && hasSound)) {
            result.noVideo = true;
            result.error = QStringLiteral("no picture piece can be read");
            return result;
        }
        pictures_ = &pictures;
        byPictures_ = !fixed && request_.noted <= 0 && request_.picturesEnd && video;
        if (!open(video))
            return fail(result);

        PacketPtr next = allocatePacket();
        PacketPtr held = allocatePacket();
        double nextSeconds = 0;
        if (video) {
            hasHeld_ = pictures.next(held, heldSeconds_);
            if (!hasHeld_) {
                result.noVideo = true;
                return fail(result, QStringLiteral("no picture piece can be read"));
            }
        } else {
            picturesDone_ = true;
        }
        const auto writeHeld = [&](double endSeconds) {
            // Pictures closer than the stream's tick (a piece that began a hair after the
            // picture before it) still follow each other: the muxer refuses a time that does
            // not go forward.
            qint64 pts = av_rescale_q(qint64(std::llround(heldSeconds_ * 1e6)),
                                      AVRational{1, 1000000}, videoStream_->time_base);
            if (lastPicturePts_ && pts <= *lastPicturePts_)
                pts = *lastPicturePts_ + 1;
            lastPicturePts_ = pts;
            const qint64 end = av_rescale_q(qint64(std::llround(endSeconds * 1e6)),
                                            AVRational{1, 1000000}, videoStream_->time_base);
            held->pts = pts;
            held->dts = pts;
            held->duration = std::max<qint64>(1, end - pts);
            held->stream_index = videoStream_->index;
            held->pos = -1;
            ++result.pictures;
            if (stretched()) {
                // Written with the fragment's sound once that is encoded.
                PacketPtr kept = allocatePacket();
                if (!kept)
                    return setError(errorText(AVERROR(ENOMEM)));
                av_packet_move_ref(kept.get(), held.get());
                fragmentPictures_.push_back(std::move(kept));
                return true;
            }
            const int written = av_write_frame(output_.get(), held.get());
            av_packet_unref(held.get());
            return written >= 0 || setError(errorText(written));
        };
        const auto writeSounds = [&](double until, bool last) {
            if (sounds_.empty())
                return true;
            if (stretched())
                return writeSoundsStretched(until, last);
            if (sounds_.size() < 2)
                return writeSoundBehind(sounds_.front(), until, last);
            return writeSoundsSideBySide(until, last);
        };

        int fragment = 0;
        for (double until = 1.0;; until += 1.0) {
            const double stop = std::min(until, length_);
            // Pictures before `stop`, each lasting until the next.
            while (hasHeld_ && !picturesDone_) {
                if (!pictures.next(next, nextSeconds)) {
                    picturesDone_ = true;
                    break;
                }
                if (!writeHeld(nextSeconds))
                    return fail(result);
                std::swap(held, next);
                heldSeconds_ = nextSeconds;
                if (heldSeconds_ >= stop)
                    break;
            }
            if (!writeSounds(until, false))
                return fail(result);
            decide();
            const bool last = decided_ && until >= length_;
            if (last) {
                if (hasHeld_ && !writeHeld(std::max(heldSeconds_ + 0.001, length_)))
                    return fail(result);
                hasHeld_ = false;
                if (!writeSounds(length_, true))
                    return fail(result);
            }
            if (stretched()) {
                fragments_.push_back({until, std::move(fragmentPictures_)});
                fragmentPictures_.clear();
                if (!writeFragments(fragment, last))
                    return fail(result);
            } else if (!flushFragment(fragment++)) {
                return fail(result);
            }
            const double pictureEnd = hasHeld_ ? heldSeconds_ : length_;
            double soundEnd = length_;
            for (const SoundOutput& sound : sounds_)
                soundEnd = std::min(soundEnd, double(sound.written) / joinRate);
            if (!last && request_.written && !request_.written(std::min(pictureEnd, soundEnd)))
                return fail(result, QStringLiteral("the join was stopped"));
            if (last)
                break;
        }
        if (const int trailer = av_write_trailer(output_.get()); trailer < 0)
            return fail(result, errorText(trailer));
        avio_flush(output_->pb);
        if (output_->pb->error < 0)
            return fail(result, errorText(output_->pb->error));
        output_.reset();
        if (!syncFileAndFolder(request_.output))
            return fail(result, QStringLiteral("the file could not be flushed to the disk"));
        if (request_.written && !request_.written(length_))
            return fail(result, QStringLiteral("the join was stopped"));
        result.ok = true;
        result.length = length_;
        result.soundFrames = hasSound ? sounds_.front().mixer->position() : 0;
        result.soundTracks = int(sounds_.size());
        return result;
    }

private:
    static constexpr qint64 unboundFrames = std::numeric_limits<qint64>::max() / 4;

    // With no caller told what is written, the sound is encoded in stretches side by side.
    bool stretched() const { return !request_.written; }

    // Hands `use` the track's mixed blocks up to `untilSeconds`, never past what the pieces are
    // known to reach while the length is not settled; false once `use` answers false.
    template <typename Use>
    bool mixUpTo(SoundOutput& sound, double untilSeconds, Use&& use)
    {
        for (;;) {
            decide();
            const double known = decided_ ? length_ : std::min(known_, length_);
            const std::vector<float>& block =
                sound.mixer->next(roundHalfAway(std::min(untilSeconds, known) * joinRate));
            if (block.size() < 2)
                return true;
            if (!use(block))
                return false;
        }
    }

    // The sound of every track up to `untilSeconds` (never past what the pieces are known to
    // reach while the length is not settled) handed to its stretches, and the stretches done
    // taken; with `last`, the rest and all of them.
    bool writeSoundsStretched(double untilSeconds, bool last)
    {
        for (SoundOutput& sound : sounds_) {
            const bool mixed = mixUpTo(sound, untilSeconds, [&sound](const std::vector<float>& block) {
                return sound.stretched->add(block.data(), qint64(block.size() / 2));
            });
            if (!mixed || !(last ? sound.stretched->finish() : sound.stretched->collect(false)))
                return setError(sound.stretched->error());
        }
        return true;
    }

    // Writes the fragments whose sound is encoded, in order: each its second of pictures and
    // of every track's sound; with `last`, all of them, the last with the rest of the sound.
    bool writeFragments(int& fragment, bool last)
    {
        while (!fragments_.empty()) {
            const bool final = last && fragments_.size() == 1;
            const qint64 end = final ? std::numeric_limits<qint64>::max()
                                     : roundHalfAway(fragments_.front().until * joinRate);
            for (SoundOutput& sound : sounds_)
                if (!sound.stretched->done() && sound.stretched->readyTo() < end)
                    return true;
            for (SoundOutput& sound : sounds_) {
                std::deque<PacketPtr>& ready = sound.stretched->ready();
                for (; !ready.empty() && ready.front()->pts < end; ready.pop_front()) {
                    AVPacket* packet = ready.front().get();
                    sound.written = std::max<qint64>(sound.written, packet->pts + packet->duration);
                    av_packet_rescale_ts(packet, AVRational{1, joinRate}, sound.stream->time_base);
                    packet->stream_index = sound.stream->index;
                    if (const int written = av_write_frame(output_.get(), packet); written < 0)
                        return setError(errorText(written));
                }
            }
            for (PacketPtr& picture : fragments_.front().pictures)
                if (const int written = av_write_frame(output_.get(), picture.get()); written < 0)
                    return setError(errorText(written));
            fragments_.pop_front();
            if (!flushFragment(fragment++))
                return false;
        }
        return true;
    }

    // Settles the length once the pieces tell it: every piece read, or something read at or
    // past the bound. Until then, `known_` is an output time the pieces reach at least, so the
    // length is not below it (or the bound), and everything up to it can be written.
    void decide()
    {
        if (decided_)
            return;
        double seen = pictures_->reached();
        if (hasHeld_)
            seen = std::max(seen, heldSeconds_);
        if (byPictures_) {
            // The sound is never written past what the pictures reach.
            known_ = seen;
            if (seen >= length_)
                settle(length_);
            else if (picturesDone_)
                settle(hasHeld_ ? std::max(seen, heldSeconds_ + 0.001) : seen);
            return;
        }
        bool all = picturesDone_;
        for (const SoundOutput& sound : sounds_)
            for (const auto& run : sound.mixer->runs()) {
                if (run->peek(sound.mixer->position())) {
                    all = false;
                    seen = std::max(seen, double(run->chunkStart + run->chunkFrames) / joinRate);
                }
                seen = std::max(seen, double(run->reached()) / joinRate);
            }
        known_ = seen;
        if (seen >= length_)
            settle(length_);
        else if (all)
            settle(request_.noted > 0 ? std::min(request_.noted, seen + request_.slack) : seen);
    }

    void settle(double length)
    {
        length_ = length;
        decided_ = true;
        for (SoundOutput& sound : sounds_)
            sound.mixer->setFrames(roundHalfAway(length * joinRate));
    }

    bool setError(const QString& why)
    {
        const std::lock_guard guard(errorLock_);
        error_ = why;
        return false;
    }

    // Several tracks each encoded on a thread of its own (the first on this one) up to a bound
    // settled beforehand, their packets then written in the tracks' order: the tracks' time is
    // that of the longest rather than of all of them.
    bool writeSoundsSideBySide(double untilSeconds, bool last)
    {
        decide();
        const std::optional<double> bound =
            decided_ ? std::nullopt : std::optional<double>(std::min(known_, length_));
        std::vector<std::future<bool>> others;
        for (std::size_t i = 1; i < sounds_.size(); ++i)
            others.push_back(std::async(std::launch::async, [this, i, untilSeconds, last, bound] {
                return writeSound(sounds_[i], untilSeconds, last, true, bound);
            }));
        bool ok = writeSound(sounds_.front(), untilSeconds, last, true, bound);
        for (std::future<bool>& other : others)
            ok = other.get() && ok;
        for (SoundOutput& sound : sounds_)
            ok = writePending(sound, ok);
        return ok;
    }

    // The packets a track's encoding collected, in their order (none after a failure).
    bool writePending(SoundOutput& sound, bool ok)
    {
        for (PacketPtr& packet : sound.pending) {
            const int written = ok ? av_write_frame(output_.get(), packet.get()) : 0;
            if (written < 0)
                ok = setError(errorText(written));
        }
        sound.pending.clear();
        if (ok)
            sound.written = std::max(sound.written, sound.collected);
        return ok;
    }

    // One track whose encoding, the join's largest cost, runs on a thread of its own a second
    // behind the rest: while a second's sound is encoded, the next second's pictures are
    // written and its sound is mixed. The packets of a second are written when the next
    // second's sound is handed over, and at the last all of them.
    bool writeSoundBehind(SoundOutput& sound, double untilSeconds, bool last)
    {
        std::vector<float> chunk;
        mixUpTo(sound, untilSeconds, [&chunk](const std::vector<float>& block) {
            chunk.insert(chunk.end(), block.begin(), block.end());
            return true;
        });
        if (!finishEncoding(sound))
            return false;
        auto encode = [this, &sound, chunk = std::move(chunk), last] {
            sound.collecting = true;
            const int frames = int(chunk.size() / 2);
            for (int start = 0; start < frames; start += mixBlockFrames)
                if (!encodeInterleaved(sound, chunk.data() + size_t(start) * 2,
                                       std::min(mixBlockFrames, frames - start)))
                    return false;
            return !last || encodeFrames(sound, true);
        };
        if (last)
            return writePending(sound, encode());
        // Encoded here when no thread can be started.
        encoding_ = std::async(std::launch::async | std::launch::deferred, std::move(encode));
        return true;
    }

    // Queues `frames` interleaved stereo frames at `samples` for the encoder (at most a mixing
    // block's worth, the planar frame's size) and encodes what fills whole frames.
    bool encodeInterleaved(SoundOutput& sound, const float* samples, int frames)
    {
        deinterleave(samples, frames, *sound.planar);
        if (av_audio_fifo_write(sound.fifo.get(), reinterpret_cast<void**>(sound.planar->data), frames) < frames)
            return setError(errorText(AVERROR(ENOMEM)));
        return encodeFrames(sound, false);
    }

    // Waits for the encoding under way, if any, and writes what it made.
    bool finishEncoding(SoundOutput& sound)
    {
        if (!encoding_.valid())
            return true;
        return writePending(sound, encoding_.get());
    }

    JoinResult& fail(JoinResult& result, const QString& why = {})
    {
        if (encoding_.valid())
            encoding_.wait();
        if (!why.isEmpty())
            error_ = why;
        result.ok = false;
        result.error = QStringLiteral("“%1” could not be written: %2")
                           .arg(QFileInfo(request_.output).fileName(), error_);
        output_.reset();
        return result;
    }

    bool openSound(SoundOutput& sound)
    {
        QString why;
        sound.encoder = openSoundEncoder(request_.mixed, &why);
        if (!sound.encoder)
            return setError(why);
        AVCodecContext* encoder = sound.encoder.get();
        sound.stream = avformat_new_stream(output_.get(), nullptr);
        if (!sound.stream || avcodec_parameters_from_context(sound.stream->codecpar, encoder) < 0)
            return setError(errorText(AVERROR(ENOMEM)));
        sound.stream->time_base = encoder->time_base;
        if (stretched()) {
            // Each stretch has an encoder of its own; this one only told the stream's parameters.
            const int workers = std::clamp(int(std::thread::hardware_concurrency()) - 1, 2, 4);
            sound.stretched = std::make_unique<StretchedSound>(
                request_.mixed,
                request_.soundStretchFrames > 0 ? request_.soundStretchFrames : defaultStretchBlocks,
                workers);
            sound.encoder.reset();
            return true;
        }
        sound.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, mixBlockFrames * 2));
        sound.planar = makeAudioFrame({joinRate, 2, AV_SAMPLE_FMT_FLTP}, mixBlockFrames);
        sound.packet = allocatePacket();
        if (!sound.fifo || !sound.planar || !sound.packet)
            return setError(errorText(AVERROR(ENOMEM)));
        return true;
    }

    bool open(const AVCodecParameters* video)
    {
        AVFormatContext* raw = nullptr;
        if (const int made = avformat_alloc_output_context2(&raw, nullptr, request_.quickTime ? "mov" : "mp4", nullptr);
            made < 0)
            return setError(errorText(made));
        output_.reset(raw);
        if (video) {
            videoStream_ = avformat_new_stream(output_.get(), nullptr);
            if (!videoStream_ || avcodec_parameters_copy(videoStream_->codecpar, video) < 0)
                return setError(errorText(AVERROR(ENOMEM)));
            videoStream_->codecpar->codec_tag = 0;
            videoStream_->time_base = joinVideoBase;
        }
        for (SoundOutput& sound : sounds_)
            if (!openSound(sound))
                return false;
        AVDictionary* rawOptions = nullptr;
        av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
        DictionaryPtr ioOptions(rawOptions);
        const QByteArray location =
            "file:" + QFile::encodeName(QFileInfo(request_.output).absoluteFilePath());
        rawOptions = ioOptions.release();
        const int io = avio_open2(&output_->pb, location.constData(), AVIO_FLAG_WRITE, nullptr,
                                  &rawOptions);
        ioOptions.reset(rawOptions);
        if (io < 0)
            return setError(errorText(io));
        writeBack_ = std::make_unique<platform::WriteBack>(request_.output);
        AVDictionary* muxOptions = nullptr;
        av_dict_set(&muxOptions, "movflags", "frag_custom+empty_moov+delay_moov+default_base_moof", 0);
        DictionaryPtr muxing(muxOptions);
        muxOptions = muxing.release();
        const int header = avformat_write_header(output_.get(), &muxOptions);
        muxing.reset(muxOptions);
        if (header < 0)
            return setError(errorText(header));
        return true;
    }

    bool flushFragment(int fragment)
    {
        if (request_.fragmentFault)
            if (const int fault = request_.fragmentFault(fragment); fault != 0)
                return setError(errorText(fault));
        if (const int flushed = av_write_frame(output_.get(), nullptr); flushed < 0)
            return setError(errorText(flushed));
        avio_flush(output_->pb);
        if (output_->pb->error < 0)
            return setError(errorText(output_->pb->error));
        // Each fragment on its way to the disk while the next is made: the sync at the end
        // waits for little.
        if (writeBack_)
            writeBack_->start();
        // Only a caller told what is written relies on it being on the disk.
        if (request_.written && !syncFileAndFolder(request_.output))
            return setError(QStringLiteral("the file could not be flushed to the disk"));
        return true;
    }

    bool drainEncoder(SoundOutput& sound)
    {
        for (;;) {
            const int got = avcodec_receive_packet(sound.encoder.get(), sound.packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return setError(errorText(got));
            qint64& reached = sound.collecting ? sound.collected : sound.written;
            reached = std::max<qint64>(reached, sound.packet->pts + sound.packet->duration);
            av_packet_rescale_ts(sound.packet.get(), sound.encoder->time_base, sound.stream->time_base);
            sound.packet->stream_index = sound.stream->index;
            if (sound.collecting) {
                PacketPtr kept = allocatePacket();
                if (!kept)
                    return setError(errorText(AVERROR(ENOMEM)));
                av_packet_move_ref(kept.get(), sound.packet.get());
                sound.pending.push_back(std::move(kept));
                continue;
            }
            const int written = av_write_frame(output_.get(), sound.packet.get());
            av_packet_unref(sound.packet.get());
            if (written < 0)
                return setError(errorText(written));
        }
    }

    bool encodeFrames(SoundOutput& sound, bool all)
    {
        AVCodecContext* encoder = sound.encoder.get();
        const int size = encoder->frame_size > 0 ? encoder->frame_size : 1024;
        while (av_audio_fifo_size(sound.fifo.get()) >= size ||
               (all && av_audio_fifo_size(sound.fifo.get()) > 0)) {
            const int frames = std::min(size, av_audio_fifo_size(sound.fifo.get()));
            FramePtr frame = makeAudioFrame({joinRate, 2, AV_SAMPLE_FMT_FLTP}, frames);
            if (!frame)
                return setError(errorText(AVERROR(ENOMEM)));
            if (av_audio_fifo_read(sound.fifo.get(), reinterpret_cast<void**>(frame->data), frames) < frames)
                return setError(errorText(AVERROR(EIO)));
            frame->pts = sound.encoded;
            sound.encoded += frames;
            if (const int sent = avcodec_send_frame(encoder, frame.get()); sent < 0)
                return setError(errorText(sent));
            if (!drainEncoder(sound))
                return false;
        }
        if (all) {
            if (const int sent = avcodec_send_frame(encoder, nullptr); sent < 0)
                return setError(errorText(sent));
            return drainEncoder(sound);
        }
        return true;
    }

    // The track's sound up to `untilSeconds`, and never past what the pieces are known to
    // reach while the length is not settled; with `last`, the encoder's last packets too.
    // `sideBySide` (the tracks encoded at once): the length is not looked at again, the sound
    // stops at `bound` while the length is not settled, and the packets wait in `pending`.
    bool writeSound(SoundOutput& sound, double untilSeconds, bool last, bool sideBySide = false,
                    std::optional<double> bound = std::nullopt)
    {
        sound.collecting = sideBySide;
        for (;;) {
            if (!sideBySide)
                decide();
            const double known = sideBySide ? bound.value_or(length_)
                                 : decided_ ? length_
                                            : std::min(known_, length_);
            const double until = std::min(untilSeconds, known);
            const std::vector<float>& block = sound.mixer->next(roundHalfAway(until * joinRate));
            const int frames = int(block.size() / 2);
            if (frames == 0)
                break;
            if (!encodeInterleaved(sound, block.data(), frames))
                return false;
        }
        return !last || encodeFrames(sound, true);
    }

    const JoinRequest& request_;
    PictureRun* pictures_ = nullptr;
    std::vector<SoundOutput> sounds_;
    double length_ = 0;
    bool decided_ = false;
    double known_ = 0;
    bool hasHeld_ = false;
    double heldSeconds_ = 0;
    // The time of the last picture written, in the video stream's ticks.
    std::optional<qint64> lastPicturePts_;
    bool picturesDone_ = false;
    bool byPictures_ = false;
    OutputContext output_;
    std::unique_ptr<platform::WriteBack> writeBack_;
    AVStream* videoStream_ = nullptr;
    std::mutex errorLock_; // guards error_ while the tracks are encoded side by side
    QString error_;
    // The one track's encoding a second behind (`writeSoundBehind`); ended before the output.
    std::future<bool> encoding_;
    // With the sound in stretches: the fragments waiting for their sound, each with the output
    // second it ends at and its pictures, and the pictures of the one being read.
    struct PendingFragment {
        double until = 0;
        std::vector<PacketPtr> pictures;
    };
    std::deque<PendingFragment> fragments_;
    std::vector<PacketPtr> fragmentPictures_;
};

} // namespace

JoinResult joinMovie(const JoinRequest& request)
{
    quietLibraryLog();
    JoinWriter writer(request);
    return writer.run();
}

std::optional<double> pieceDuration(const QString& path, bool video)
{
    quietLibraryLog();
    InputContext context = openMovie(path);
    if (!context)
        return std::nullopt;
    const int stream = streamOf(context.get(), video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO);
    if (stream < 0)
        return std::nullopt;
    const AVRational base = context->streams[stream]->time_base;
    PacketPtr packet = allocatePacket();
    std::optional<qint64> end;
    while (av_read_frame(context.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            const qint64 stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (stamp != AV_NOPTS_VALUE)
                end = std::max(end.value_or(stamp), stamp + std::max<qint64>(0, packet->duration));
        }
        av_packet_unref(packet.get());
    }
    if (!end || *end <= 0)
        return std::nullopt;
    return double(*end) * av_q2d(base);
}

} // namespace media
