/*
 * Encodes pictures or sound and muxes the packets into a fragmented QuickTime file. Data runs from
 * the write calls through conversion (for sound also a FIFO that cuts it into blocks) into
 * `encode`, and its packets through `post` into the writer's queue. Picture packets wait one step
 * in `pending_`, because their duration is known only from the next one. `finish` empties these
 * stages in the order the data takes, then writes the trailer; `finished_` marks a movie that
 * takes no more media.
 */
#include "media/fragmented_movie.h"

#include "media/audio_resampler.h"
#include "media/movie_join.h"
#include "media/packet_writer.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace media {

namespace {

// A descriptor opened for reading is enough for fsync, which lets one helper serve both a file and
// a folder (a folder cannot be opened for writing).
bool syncPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Gives false every time, so a caller can store the reason and leave in one statement. `error` may
// be null.
bool failWith(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool syncFileAndFolder(const QString& path)
{
    const QFileInfo info(path);
    return syncPath(QFile::encodeName(info.absoluteFilePath()), O_RDONLY) &&
           syncPath(QFile::encodeName(info.absolutePath()), O_RDONLY | O_DIRECTORY);
}

FragmentedMovie::~FragmentedMovie()
{
    if (finished_)
        return;
    if (!started_) {
        abandon();
        return;
    }
    // Dropped without an ending (its writer went away): what is on the disk is kept. The file
    // reads back up to its last whole fragment, as after a crash; nothing more is encoded. A
    // file in which not one sample can be read (a full disk took even its first fragment) holds
    // nothing to keep.
    finished_ = true;
    // Pictures still inside the encoder and the packet in `pending_` are given up here; only
    // packets already queued still reach the file.
    encoder_.reset();
    // What is queued for the file is written first.
    writer_.reset();
    // No trailer is written, so the samples the muxer was still gathering for an unfinished
    // fragment are left out. The writer has to be gone by now, since its thread writes through
    // this same context.
    if (output_ && output_->pb) {
        avio_flush(output_->pb);
        avio_closep(&output_->pb);
    }
    output_.reset();
    if (!pieceDuration(path_, video_))
        QFile::remove(path_);
}

std::unique_ptr<FragmentedMovie> FragmentedMovie::createVideo(const QString& path,
                                                              const VideoEncoding& encoding,
                                                              QString* error)
{
    quietLibraryLog();
    const char* name = encoding.codec == VideoCodec::h264 ? "libx264" : "libx265";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        failWith(error, QStringLiteral("no %1 encoder").arg(QLatin1String(name)));
        return {};
    }
    std::unique_ptr<FragmentedMovie> movie(new FragmentedMovie);
    movie->path_ = path;
    movie->video_ = true;
    // At least 1, because `encode` divides by it and the key frame distance is a multiple of it.
    movie->fps_ = std::max(1, encoding.fps);
    movie->encoder_.reset(avcodec_alloc_context3(codec));
    if (!movie->encoder_) {
        failWith(error, errorText(AVERROR(ENOMEM)));
        return {};
    }
    AVCodecContext* c = movie->encoder_.get();
    c->width = encoding.width;
    c->height = encoding.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Picture times are nanoseconds, so they serve as encoder timestamps unchanged; the frame rate
    // is told separately below.
    c->time_base = AVRational{1, int(nanoScale)};
    c->framerate = AVRational{movie->fps_, 1};
    c->bit_rate = encoding.bitRate;
    // Counted in pictures: 30 a second with a key interval of 2 s gives 60. An interval of 0 is
    // taken as one second.
    c->gop_size = movie->fps_ * std::max(1, encoding.keyIntervalSeconds);
    // Without B pictures, packets leave the encoder in display order, which `writePending` relies
    // on when it takes the distance between two decoding times as a picture's duration.
    c->max_b_frames = 0;
    // These four must agree with what the converter writes and `tagBt709` sets, or readers would
    // show the pixels with the wrong colours.
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    av_opt_set(c->priv_data, "preset", "superfast", 0);
    if (encoding.codec == VideoCodec::h264) {
        // Real-time encoding, each thread on pictures of its own: a few pictures are in the
        // encoder at once, and come out in order.
        av_opt_set(c->priv_data, "x264-params", liveX264Params, 0);
    } else {
        // Real-time encoding: no look-ahead and no reordering.
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    }
    // A picture asked to be a key picture is an IDR one, which a reader can start from.
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    if (encoding.codec == VideoCodec::hevc)
        av_opt_set(c->priv_data, "x265-params", "log-level=none", 0);
    movie->converter_ =
        std::make_unique<ColourConverter>(encoding.width, encoding.height, AV_PIX_FMT_YUV420P);
    // Returning destroys the movie. As `started_` is not set yet, its destructor goes through
    // `abandon`, unless `open` has already done so.
    if (!movie->open(codec, error))
        return {};
    return movie;
}

std::unique_ptr<FragmentedMovie> FragmentedMovie::createSound(const QString& path,
                                                              const SoundEncoding& encoding,
                                                              QString* error)
{
    quietLibraryLog();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        failWith(error, QStringLiteral("no AAC encoder"));
        return {};
    }
    std::unique_ptr<FragmentedMovie> movie(new FragmentedMovie);
    movie->path_ = path;
    movie->encoder_.reset(avcodec_alloc_context3(codec));
    if (!movie->encoder_) {
        failWith(error, errorText(AVERROR(ENOMEM)));
        return {};
    }
    AVCodecContext* c = movie->encoder_.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = encoding.sampleRate;
    av_channel_layout_default(&c->ch_layout, encoding.channels);
    c->bit_rate = encoding.bitRate;
    // Sound times count frames: at 48000 Hz, 1024 frames are one block of about 21.3 ms.
    c->time_base = AVRational{1, encoding.sampleRate};
    if (!movie->open(codec, error))
        return {};
    movie->resampler_ = std::make_unique<AudioResampler>(
        AudioFormat{encoding.sampleRate, encoding.channels, AV_SAMPLE_FMT_FLTP});
    // The encoder sets its frame size when it is opened, so this has to follow `open`. Two blocks
    // are only the starting size; av_audio_fifo_write enlarges the buffer when more comes in.
    movie->fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, encoding.channels,
                                           std::max(1, c->frame_size) * 2));
    if (!movie->fifo_) {
        // `open` has already set `started_`, so the destructor alone would treat this as a movie
        // worth keeping; it is deleted explicitly.
        movie->abandon();
        failWith(error, errorText(AVERROR(ENOMEM)));
        return {};
    }
    return movie;
}

bool FragmentedMovie::open(const AVCodec* codec, QString* error)
{
    const QString name = QFileInfo(path_).fileName();
    AVFormatContext* raw = nullptr;
    if (const int made = avformat_alloc_output_context2(&raw, nullptr, "mov", nullptr); made < 0)
        return failWith(error, errorText(made));
    output_.reset(raw);
    // Has to be set before the encoder opens: the codec's setup data then goes into its context,
    // from where it is copied into the stream's parameters for the movie box, and not into the
    // packets.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER)
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder_.get(), codec, nullptr); opened < 0)
        return failWith(error, errorText(opened));
    stream_ = avformat_new_stream(output_.get(), nullptr);
    if (!stream_)
        return failWith(error, errorText(AVERROR(ENOMEM)));
    if (const int copied = avcodec_parameters_from_context(stream_->codecpar, encoder_.get());
        copied < 0)
        return failWith(error, errorText(copied));
    // Only a wish: the muxer may settle on another base when it writes the header, which is why
    // `post` rescales every packet.
    stream_->time_base = encoder_->time_base;

    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    DictionaryPtr ioOptions(rawOptions);
    const QByteArray location = "file:" + QFile::encodeName(QFileInfo(path_).absoluteFilePath());
    // The call may free the dictionary and put another in its place, so ownership is let go before
    // it and whatever comes back is taken up again after it. The header's options below are
    // handled the same way.
    rawOptions = ioOptions.release();
    const int io = avio_open2(&output_->pb, location.constData(), AVIO_FLAG_WRITE, nullptr,
                              &rawOptions);
    ioOptions.reset(rawOptions);
    if (io < 0)
        return failWith(error, errorText(io));
    // Every finished fragment reaches the file at once.
    output_->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    AVDictionary* muxOptions = nullptr;
    // The movie box is held back until the first fragment is cut, since the edit list depends on
    // the times of the first packets. Each fragment's data offsets count from its own start, so it
    // does not depend on its place in the file.
    av_dict_set(&muxOptions, "movflags", "empty_moov+delay_moov+default_base_moof", 0);
    av_dict_set_int(&muxOptions, "frag_duration", fragmentMicros, 0);
    DictionaryPtr muxing(muxOptions);
    muxOptions = muxing.release();
    const int header = avformat_write_header(output_.get(), &muxOptions);
    muxing.reset(muxOptions);
    if (header < 0) {
        abandon();
        return failWith(error, errorText(header));
    }
    avio_flush(output_->pb);
    packet_ = allocatePacket();
    pending_ = allocatePacket();
    if (!packet_ || !pending_) {
        abandon();
        return failWith(error, errorText(AVERROR(ENOMEM)));
    }
    // The thread keeps a bare pointer to the output, so `writer_` must go before `output_`
    // wherever both are released. With a single track there is nothing to interleave, so packets
    // are written directly.
    writer_ = std::make_unique<PacketWriter>(
        [output = output_.get()](AVPacket& packet) { return av_write_frame(output, &packet); },
        movieQueueBytes);
    started_ = true;
    return true;
}

// The packet is left blank whether this succeeds or fails, so callers can reuse theirs without
// releasing it.
bool FragmentedMovie::post(AVPacket& packet, QString* error)
{
    if (!writer_) {
        av_packet_unref(&packet);
        return failWith(error, QStringLiteral("the movie is not being written"));
    }
    av_packet_rescale_ts(&packet, encoder_->time_base, stream_->time_base);
    packet.stream_index = stream_->index;
    PacketPtr queued = allocatePacket();
    if (!queued) {
        av_packet_unref(&packet);
        return failWith(error, errorText(AVERROR(ENOMEM)));
    }
    av_packet_move_ref(queued.get(), &packet);
    return writer_->post(std::move(queued), error);
}

bool FragmentedMovie::writePending(qint64 nextDts, QString* error)
{
    if (!hasPending_)
        return true;
    // Cleared before the packet is posted, because `post` empties it even on failure and it must
    // not be sent twice.
    hasPending_ = false;
    // A packet at 0 followed by one at 16,666,667 lasts 16,666,667 ns. If the next time is not
    // later, the encoder's own duration stands, or 1 when it gave none.
    if (nextDts > pending_->dts)
        pending_->duration = nextDts - pending_->dts;
    else if (pending_->duration <= 0)
        pending_->duration = 1;
    return post(*pending_, error);
}

// A null frame tells the encoder that no more will come and drains it; after that it takes no
// further frames.
bool FragmentedMovie::encode(const AVFrame* frame, QString* error)
{
    if (const int sent = avcodec_send_frame(encoder_.get(), frame); sent < 0)
        return failWith(error, errorText(sent));
    // One frame may yield no packet or several. Taking all that are ready each time keeps room in
    // the encoder for the next frame.
    while (true) {
        const int got = avcodec_receive_packet(encoder_.get(), packet_.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return failWith(error, errorText(got));
        // Several pictures can be inside the encoder at once, so this packet may come out only
        // during a later picture's call; it is known by its time, not by the caller. Sound before
        // 0 is kept, as it is priming or lead-in.
        if (video_ && packet_->pts < 0) {
            // The warming picture's: never written.
            av_packet_unref(packet_.get());
            continue;
        }
        if (video_) {
            // Each picture lasts until the next one; the last until the end of the file.
            if (!writePending(packet_->dts, error))
                return false;
            // A provisional length, 33,333,333 ns at 30 pictures a second, which `writePending`
            // replaces once a later time is known.
            if (packet_->duration <= 0)
                packet_->duration = nanoScale / fps_;
            av_packet_move_ref(pending_.get(), packet_.get());
            hasPending_ = true;
        } else if (!post(*packet_, error)) {
            return false;
        }
    }
}

bool FragmentedMovie::writePicture(const AVFrame& picture, qint64 nanos, QString* error)
{
    if (!video_ || finished_ || !output_)
        return failWith(error, QStringLiteral("the movie is not open for pictures"));
    // A picture already in the encoder's form goes in as it is (sharing its planes).
    FramePtr converted;
    if (picture.format == encoder_->pix_fmt && picture.width == encoder_->width &&
        picture.height == encoder_->height) {
        // A frame of our own, so that its time, type and tags can be set without touching the
        // caller's. The planes are shared, and stay in use while the encoder or `last_` holds
        // them.
        converted = allocateFrame();
        if (!converted || av_frame_ref(converted.get(), &picture) < 0)
            return failWith(error, errorText(AVERROR(ENOMEM)));
        tagBt709(*converted);
    } else {
        converted = converter_->convert(picture);
    }
    if (!converted)
        return failWith(error, QStringLiteral("the picture cannot be converted"));
    // The repeats carry earlier times than this picture, so they must enter the encoder first.
    if (!holdLastUntil(nanos, error))
        return false;
    converted->pts = nanos;
    if (forceKey_) {
        converted->pict_type = AV_PICTURE_TYPE_I;
        forceKey_ = false;
    }
    wroteAny_ = true;
    if (!encode(converted.get(), error))
        return false;
    last_ = std::move(converted);
    return true;
}

// With the last picture at 0 and `nanos` at 3.5 s, repeats go in at 1, 2 and 3 s, and the
// remaining half second needs none. A gap of exactly one second adds nothing, nor does a call
// before the first picture.
bool FragmentedMovie::holdLastUntil(qint64 nanos, QString* error)
{
    // The file counts in nanoseconds and cannot give one sample more than about two seconds:
    // a picture that stands longer (a still screen, pictures dropped on a busy machine) is sent
    // again every second until the next one's time.
    while (last_ && nanos - last_->pts > nanoScale) {
        FramePtr again = allocateFrame();
        if (!again || av_frame_ref(again.get(), last_.get()) < 0)
            return failWith(error, errorText(AVERROR(ENOMEM)));
        again->pts = last_->pts + nanoScale;
        // The reference copies the picture type too; without this, each repeat of a forced key
        // picture would be a key picture again.
        again->pict_type = AV_PICTURE_TYPE_NONE;
        if (!encode(again.get(), error))
            return false;
        last_ = std::move(again);
    }
    return true;
}

void FragmentedMovie::warm()
{
    if (!video_ || finished_ || !output_ || wroteAny_)
        return;
    FramePtr blank = makeVideoFrame(encoder_->width, encoder_->height, AV_PIX_FMT_YUV420P);
    if (!blank)
        return;
    // Rounded up, because an odd height still has a chroma row for its last line: 1081 rows have
    // 541.
    const int chromaHeight = (encoder_->height + 1) / 2;
    // In limited range, luma 16 with both chroma planes at 128 is black.
    std::memset(blank->data[0], 16, std::size_t(blank->linesize[0]) * encoder_->height);
    std::memset(blank->data[1], 128, std::size_t(blank->linesize[1]) * chromaHeight);
    std::memset(blank->data[2], 128, std::size_t(blank->linesize[2]) * chromaHeight);
    tagBt709(*blank);
    // Before every real picture's time, so that its packet is known and dropped.
    blank->pts = -nanoScale;
    QString ignored;
    encode(blank.get(), &ignored);
    // The blank took the encoder's opening key picture and is dropped. Unless the next one is a
    // key picture too, it could refer to a picture that is not in the file. The blank is not put
    // in `last_`, so it is never repeated.
    forceKey_ = true;
}

bool FragmentedMovie::sendSoundBlocks(bool all, QString* error)
{
    const int block = encoder_->frame_size > 0 ? encoder_->frame_size : soundBlockFrames;
    // From 2500 buffered frames, two blocks of 1024 go out and 452 stay for the next call; with
    // `all` set they go out as a short block. The encoder accepts a short block only as its last,
    // so `all` is for the end of the file.
    while (av_audio_fifo_size(fifo_.get()) >= block ||
           (all && av_audio_fifo_size(fifo_.get()) > 0)) {
        const int count = std::min(block, av_audio_fifo_size(fifo_.get()));
        FramePtr frame = makeAudioFrame(
            AudioFormat{encoder_->sample_rate, encoder_->ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP},
            count);
        if (!frame)
            return failWith(error, errorText(AVERROR(ENOMEM)));
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), count) != count)
            return failWith(error, QStringLiteral("sound buffer underrun"));
        frame->pts = soundPosition_;
        soundPosition_ += count;
        if (!encode(frame.get(), error))
            return false;
    }
    return true;
}

bool FragmentedMovie::writeSound(const AVFrame& sound, QString* error)
{
    if (video_ || finished_ || !output_)
        return failWith(error, QStringLiteral("the movie is not open for sound"));
    FramePtr converted = resampler_->convert(sound);
    if (!converted)
        return failWith(error, QStringLiteral("the sound cannot be converted"));
    if (converted->nb_samples > 0 &&
        av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted->data),
                            converted->nb_samples) < converted->nb_samples)
        return failWith(error, errorText(AVERROR(ENOMEM)));
    return sendSoundBlocks(false, error);
}

bool FragmentedMovie::leadInSound(const AVFrame& sound, QString* error)
{
    // Both checks are needed: sound shorter than one block leaves the position at 0 and shows only
    // in the FIFO.
    if (video_ || finished_ || !output_ || soundPosition_ != 0 || av_audio_fifo_size(fifo_.get()) > 0)
        return failWith(error, QStringLiteral("the movie is not open for a lead-in"));
    FramePtr converted = resampler_->convert(sound);
    if (!converted)
        return failWith(error, QStringLiteral("the sound cannot be converted"));
    if (converted->nb_samples <= 0)
        return true;
    if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted->data),
                            converted->nb_samples) < converted->nb_samples)
        return failWith(error, errorText(AVERROR(ENOMEM)));
    // Set before any block is cut, as blocks take their times from it. A lead-in of 3000 frames
    // gives blocks at -3000 and -1976; the 952 left over start at -952 and share a block with the
    // first real sound, which still begins at 0.
    soundPosition_ = -qint64(converted->nb_samples);
    return sendSoundBlocks(false, error);
}

bool FragmentedMovie::finish(qint64 endNanos, QString* error)
{
    if (finished_ || !output_)
        return failWith(error, QStringLiteral("the movie is not open"));
    if (!video_) {
        // The resampler's tail has to join the FIFO before the last, possibly short, block is cut.
        if (FramePtr rest = resampler_->drain(); rest && rest->nb_samples > 0)
            av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(rest->data),
                                rest->nb_samples);
        if (!sendSoundBlocks(true, error))
            return false;
    }
    if (video_ && !holdLastUntil(endNanos, error))
        return false;
    if (!encode(nullptr, error))
        return false;
    if (video_ && hasPending_) {
        // The last picture lasts at least 1 ns even when `endNanos` is not after it. One at 2 s
        // with an end at 2.5 s lasts half a second.
        const qint64 end = std::max<qint64>(endNanos, pending_->pts + 1);
        if (!writePending(end, error))
            return false;
    }
    // Everything queued reaches the file before its index.
    const bool written =
        writer_ ? writer_->finish(error)
                : failWith(error, QStringLiteral("the movie is not being written"));
    writer_.reset();
    if (!written)
        return false;
    // The writer's thread is gone, so this one may use the output again. A failure up to here
    // leaves `finished_` unset, and the destructor then closes the file and keeps what can be
    // read.
    if (const int trailer = av_write_trailer(output_.get()); trailer < 0)
        return failWith(error, errorText(trailer));
    // Closing hands the last buffered bytes to the system, so it has to come before the sync
    // below.
    avio_closep(&output_->pb);
    finished_ = true;
    output_.reset();
    encoder_.reset();
    if (!syncFileAndFolder(path_))
        return failWith(error, QStringLiteral("the file could not be flushed to the disk"));
    return true;
}

bool FragmentedMovie::moveTo(const QString& path, QString* error)
{
    if (finished_ || !output_)
        return failWith(error, QStringLiteral("the movie is not being written"));
    // Never over another file.
    if (const int failure = platform::renameNoReplace(path_, path))
        return failWith(error, QString::fromLocal8Bit(std::strerror(failure)));
    // `finish`, `abandon` and the destructor all reach the file by this name later. The open
    // descriptor follows the rename by itself, so the writing thread is not disturbed.
    path_ = path;
    return true;
}

void FragmentedMovie::abandon()
{
    // Keeps the destructor from handling the file again. `finished_` is not checked here, so a
    // call after a successful `finish` deletes the finished file.
    finished_ = true;
    // Packets still queued are dropped, not written into a file that is about to be deleted. There
    // is no writer yet when `open` fails early.
    if (writer_)
        writer_->discard();
    writer_.reset();
    encoder_.reset();
    output_.reset();
    QFile::remove(path_);
}

} // namespace media
