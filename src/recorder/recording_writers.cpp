#include "recorder/recording_writers.h"

#include "core/log.h"
#include "media/media_time.h"

#include <cmath>
#include <future>

namespace {

// A full queue waits this long for room when the writing options ask to wait.
constexpr std::chrono::milliseconds writerWait(2000);

qint64 roundedHalfAway(double value)
{
    return qint64(std::round(value));
}

// Gives up the open piece's movie, if any (on the thread that owns it): its file goes.
void giveUp(std::unique_ptr<RecordingMovieSink>& sink)
{
    if (sink)
        sink->abandon();
    sink.reset();
}

// What the writers share of ending a piece: on the finishing thread the piece's movie is ended
// and flushed, then named in the take; a failure is logged (`what` says which kind of piece)
// and told. The writer's group counts the piece until then.
struct PieceEnding {
    RecordingPieceWorker& finisher;
    const std::shared_ptr<RecordingPiecePaths>& paths;
    const std::shared_ptr<RecordingFinishGroup>& group;
    const RecordingWriterFailure& onFailure;
    const char* what;

    void post(std::shared_ptr<RecordingMovieSink> sink, qint64 endNanos, QString path) const
    {
        finisher.post([sink = std::move(sink), endNanos, path = std::move(path), paths = paths,
                       group = group, &onFailure = onFailure, what = what] {
            QString error;
            if (sink->finish(endNanos, &error)) {
                paths->pieceFinished(path);
            } else {
                const RecordingWriterFault fault = RecordingWriterFault::of(error);
                Log::error(QString::fromLatin1(what) + fault.why);
                if (onFailure)
                    onFailure(fault);
            }
            group->leave();
        });
    }
};

} // namespace

RecordingWriterFault RecordingWriterFault::of(const QString& message)
{
    if (message.isEmpty())
        return {RecordingError::writerFailed, QStringLiteral("the writer failed")};
    return {std::nullopt, message};
}

media::VideoEncoding RecordingVideoSettings::encoding() const
{
    media::VideoEncoding encoding;
    encoding.width = width;
    encoding.height = height;
    encoding.fps = fps;
    encoding.codec = codec;
    encoding.bitRate = qint64(width) * height * 6;
    encoding.keyIntervalSeconds = 2;
    return encoding;
}

RecordingVideoWriter::RecordingVideoWriter(std::shared_ptr<RecordingPiecePaths> paths,
                                           RecordingTrack track, RecordingVideoSettings settings,
                                           RecordingWriting writing,
                                           std::shared_ptr<RecordingFinishGroup> group)
    : paths_(std::move(paths)), track_(track), settings_(settings), writing_(std::move(writing)),
      group_(std::move(group)), finisher_(std::make_unique<RecordingPieceWorker>(1)),
      // Either thread may hold the whole budget: a picture waits wherever the work lags (the
      // encoder at a piece's first pictures, the conversion on a busy machine), and the budget
      // alone bounds them together. One more place each for the job that has given its picture
      // back but not yet its place, so that a queue never refuses what the budget let in.
      worker_(std::make_unique<RecordingPieceWorker>(writing_.heldPictures + 1)),
      converter_(std::make_unique<RecordingPieceWorker>(writing_.heldPictures + 1))
{}

RecordingVideoWriter::~RecordingVideoWriter()
{
    // The threads end, in the order pictures pass them, before anything they use goes.
    converter_->finish();
    worker_->finish();
    finisher_->finish();
}

void RecordingVideoWriter::post(std::function<void()> job)
{
    converter_->post([this, job = std::move(job)] { worker_->post(job); });
}

bool RecordingVideoWriter::hold(std::chrono::milliseconds wait)
{
    std::unique_lock lock(heldMutex_);
    if (held_ >= writing_.heldPictures && wait.count() > 0)
        heldRoom_.wait_for(lock, wait, [this] { return held_ < writing_.heldPictures; });
    if (held_ >= writing_.heldPictures)
        return false;
    ++held_;
    mostHeld_ = std::max(mostHeld_.load(), held_);
    return true;
}

void RecordingVideoWriter::release()
{
    {
        std::lock_guard lock(heldMutex_);
        --held_;
    }
    heldRoom_.notify_one();
}

std::optional<RecordingWriterFault> RecordingVideoWriter::prepare()
{
    if (qint64(settings_.width) * settings_.height > RecordingVideoSettings::largestH264Pixels)
        settings_.codec = media::VideoCodec::hevc;
    auto attempt = [this]() -> std::optional<RecordingWriterFault> {
        const QString path = paths_->piecePath(track_, nextIndex_, 0);
        std::promise<std::optional<RecordingWriterFault>> opened;
        std::future<std::optional<RecordingWriterFault>> result = opened.get_future();
        const media::VideoEncoding encoding = settings_.encoding();
        post([this, path, encoding, &opened] {
            QString error;
            sink_ = writing_.movies->createVideo(path, encoding, &error);
            opened.set_value(
                sink_ ? std::nullopt
                      : std::optional<RecordingWriterFault>(RecordingWriterFault::of(error)));
        });
        return result.get();
    };
    std::optional<RecordingWriterFault> error = attempt();
    if (error && settings_.codec == media::VideoCodec::h264) {
        Log::error(
            QStringLiteral("Recording with H.264 not possible (%1), HEVC instead").arg(error->why));
        settings_.codec = media::VideoCodec::hevc;
        error = attempt();
    }
    if (error)
        return error;
    piecePath_ = paths_->piecePath(track_, nextIndex_, 0);
    pieceOpen_ = true;
    pieceStart_ = 0;
    ++nextIndex_;
    return std::nullopt;
}

void RecordingVideoWriter::openPiece(double start)
{
    const QString path = paths_->piecePath(track_, nextIndex_, start);
    piecePath_ = path;
    pieceOpen_ = true;
    pieceStart_ = start;
    ++nextIndex_;
    const media::VideoEncoding encoding = settings_.encoding();
    post([this, path, encoding] {
        if (cancelled_ || failed_)
            return;
        QString error;
        sink_ = writing_.movies->createVideo(path, encoding, &error);
        if (!sink_)
            fail(RecordingWriterFault::of(error));
    });
}

void RecordingVideoWriter::append(const media::SharedFrame& picture, double t)
{
    if (failed_ || cancelled_ || !picture || !std::isfinite(t))
        return;
    if (lastTime_ && t <= *lastTime_)
        return;
    if (pieceOpen_ && lastTime_ && t - pieceStart_ >= writing_.pieceSeconds)
        close(t);
    if (!pieceOpen_)
        openPiece(t);
    const qint64 nanos = roundedHalfAway((t - pieceStart_) * 1e9);
    const auto wait = writing_.waitsForWriters ? writerWait : std::chrono::milliseconds(0);
    const int width = settings_.width;
    const int height = settings_.height;
    // A picture is held from here until it is written or dropped: the writer takes no more than
    // `heldPictures` at once, whatever the two threads' queues would still take.
    if (!hold(wait)) {
        ++dropped_;
        return;
    }
    const bool queued = converter_->postSample(
        [this, picture, nanos, wait, width, height] {
            if (failed_ || cancelled_) {
                release();
                return;
            }
            if (!yuv_)
                yuv_ = std::make_unique<media::ColourConverter>(width, height, AV_PIX_FMT_YUV420P);
            std::shared_ptr<AVFrame> converted(yuv_->convert(*picture).release(),
                                               [](AVFrame* f) { av_frame_free(&f); });
            if (!converted) {
                release();
                return;
            }
            const bool encoding = worker_->postSample(
                [this, converted, nanos] {
                    if (sink_ && !failed_ && !cancelled_) {
                        QString error;
                        if (!sink_->writePicture(*converted, nanos, &error))
                            fail(RecordingWriterFault::of(error));
                    }
                    release();
                },
                wait);
            if (!encoding) {
                ++dropped_;
                release();
            }
        },
        wait);
    if (!queued) {
        release();
        ++dropped_;
        return;
    }
    lastTime_ = t;
}

void RecordingVideoWriter::close(double t)
{
    if (!pieceOpen_)
        return;
    pieceOpen_ = false;
    if (!lastTime_) {
        group_->enter();
        post([this] {
            giveUp(sink_);
            group_->leave();
        });
        return;
    }
    const qint64 endNanos = roundedHalfAway((std::max(t, *lastTime_) - pieceStart_) * 1e9);
    lastTime_.reset();
    group_->enter();
    ++piecesWritten_;
    post([this, endNanos, path = piecePath_] {
        // A writer that failed meanwhile gives its piece up rather than ending it.
        if (failed_)
            giveUp(sink_);
        std::shared_ptr<RecordingMovieSink> sink(std::move(sink_));
        if (!sink) {
            group_->leave();
            return;
        }
        PieceEnding{*finisher_, paths_, group_, onFailure_, "Recording piece not finished: "}.post(
            sink, endNanos, path);
    });
}

void RecordingVideoWriter::cancel()
{
    cancelled_ = true;
    pieceOpen_ = false;
    lastTime_.reset();
    // Counted among the writers' work, so that a take discarded next waits for the file to go
    // before it removes its folder.
    group_->enter();
    post([this] {
        giveUp(sink_);
        group_->leave();
    });
}

void RecordingVideoWriter::fail(const RecordingWriterFault& fault)
{
    if (failed_.exchange(true))
        return;
    Log::error(
        QStringLiteral("Recording video piece failed (%1): %2").arg(rawValue(track_), fault.why));
    worker_->post([this] { giveUp(sink_); });
    if (onFailure_)
        onFailure_(fault);
}

RecordingAudioWriter::RecordingAudioWriter(std::shared_ptr<RecordingPiecePaths> paths,
                                           RecordingTrack track, RecordingWriting writing,
                                           std::shared_ptr<RecordingFinishGroup> group)
    : paths_(std::move(paths)), track_(track), writing_(std::move(writing)),
      group_(std::move(group)), finisher_(std::make_unique<RecordingPieceWorker>(1)),
      worker_(std::make_unique<RecordingPieceWorker>(writing_.heldSoundBuffers))
{}

RecordingAudioWriter::~RecordingAudioWriter()
{
    // Both threads end before anything they use goes.
    worker_->finish();
    finisher_->finish();
}

media::SoundEncoding RecordingAudioWriter::encodingFor(const media::AudioFormat& source)
{
    media::SoundEncoding encoding;
    encoding.sampleRate = source.sampleRate <= 48000 ? source.sampleRate : 48000;
    encoding.channels = source.channels <= 0 ? 1 : std::min(source.channels, 2);
    encoding.bitRate = encoding.channels == 1 ? 96000 : 192000;
    return encoding;
}

void RecordingAudioWriter::openPiece(qint64 startFrame, const media::AudioFormat& format, int scale)
{
    const double rate = format.sampleRate;
    const QString path = paths_->piecePath(track_, nextIndex_, double(startFrame) / rate);
    const media::SoundEncoding encoding = encodingFor(format);
    piece_ = Piece{startFrame, 0, format, scale, encoding, path};
    ++nextIndex_;
    worker_->post([this, path, encoding] {
        if (cancelled_ || failed_)
            return;
        QString error;
        // A piece that cannot start leaves no file behind.
        sink_ = writing_.movies->createSound(path, encoding, &error);
        if (!sink_)
            fail(RecordingWriterFault::of(error));
    });
}

void RecordingAudioWriter::append(const media::SharedFrame& sound, int first, int last, double t)
{
    if (first >= last || failed_ || cancelled_ || !sound || !std::isfinite(t))
        return;
    const media::AudioSample sample{sound, 0};
    const std::optional<media::AudioFormat> format = sample.format();
    if (!format || format->sampleRate <= 0)
        return;
    const double rate = format->sampleRate;
    const int scale = format->sampleRate; // a whole rate that fits 32 bits, at least 1
    qint64 position = roundedHalfAway(t * rate);

    if (piece_ && !(piece_->format == *format))
        close();
    if (piece_) {
        const qint64 expected = piece_->startFrame + piece_->frames;
        const qint64 tolerance = qint64(rate * 0.03);
        if (position - expected > tolerance) {
            close();
        } else {
            if (expected - position > tolerance) {
                const qint64 overlap = expected - position;
                if (overlap >= last - first)
                    return;
                first += int(overlap);
            }
            position = expected;
            if (double(piece_->frames) / rate >= writing_.pieceSeconds)
                close();
        }
    }
    if (!piece_)
        openPiece(position, *format, scale);

    media::SharedFrame part = media::audioFrames(sound, first, last);
    if (!part)
        return;
    const bool queued = worker_->postSample(
        [this, part] {
            if (!sink_ || failed_ || cancelled_)
                return;
            QString error;
            if (!sink_->writeSound(*part, &error))
                fail(RecordingWriterFault::of(error));
        },
        writing_.waitsForWriters ? writerWait : std::chrono::milliseconds(0));
    if (!queued) {
        ++dropped_;
        return;
    }
    piece_->frames += last - first;
}

void RecordingAudioWriter::close()
{
    if (!piece_)
        return;
    const Piece piece = *piece_;
    piece_.reset();
    if (piece.frames == 0) {
        group_->enter();
        worker_->post([this] {
            giveUp(sink_);
            group_->leave();
        });
        return;
    }
    group_->enter();
    ++piecesWritten_;
    const qint64 endNanos = roundedHalfAway(double(piece.frames) / piece.scale * 1e9);
    worker_->post([this, endNanos, path = piece.path] {
        // A writer that failed meanwhile gives its piece up rather than ending it.
        if (failed_)
            giveUp(sink_);
        std::shared_ptr<RecordingMovieSink> sink(std::move(sink_));
        if (!sink) {
            group_->leave();
            return;
        }
        PieceEnding{*finisher_, paths_, group_, onFailure_, "Recording sound piece not finished: "}
            .post(sink, endNanos, path);
    });
}

void RecordingAudioWriter::cancel()
{
    cancelled_ = true;
    piece_.reset();
    group_->enter();
    worker_->post([this] {
        giveUp(sink_);
        group_->leave();
    });
}

void RecordingAudioWriter::fail(const RecordingWriterFault& fault)
{
    if (failed_.exchange(true))
        return;
    Log::error(
        QStringLiteral("Recording sound piece failed (%1): %2").arg(rawValue(track_), fault.why));
    worker_->post([this] { giveUp(sink_); });
    if (onFailure_)
        onFailure_(fault);
}
