#include "recorder/recording_writers.h"

#include "core/log.h"
#include "media/media_time.h"
#include "platform/thread_times.h"
#include "recorder/recording_numbers.h"
#include "recorder/recording_start_clock.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>

namespace {

// A full queue waits this long for room when the writing options ask to wait.
constexpr std::chrono::milliseconds writerWait(2000);
// The shortest wait between two readings of the time an encoder's start has had to go on.
constexpr std::chrono::milliseconds startReading(500);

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

// Lets a failed writer's open piece go without ending it: what reached the disk stays, readable
// up to its last whole fragment, for the join or a recovery to use.
void keepAsWritten(std::unique_ptr<RecordingMovieSink>& sink)
{
    sink.reset();
}

// What the writers share of ending a piece: on the finishing thread the piece's movie is ended
// and flushed, then named in the take; a failure is logged (`what` says which kind of piece)
// and told. The writer's group counts the piece until then.
struct PieceEnding {
    RecordingPieceWorker& finisher;
    const std::shared_ptr<RecordingPiecePaths>& paths;
    const std::shared_ptr<RecordingFinishGroup>& group;
    RecordingWriterFailure tell;
    const char* what;

    void post(std::shared_ptr<RecordingMovieSink> sink, qint64 endNanos, QString path) const
    {
        finisher.post([sink = std::move(sink), endNanos, path = std::move(path), paths = paths,
                       group = group, tell = tell, what = what] {
            QString error;
            if (sink->finish(endNanos, &error)) {
                paths->pieceFinished(path);
            } else {
                const RecordingWriterFault fault = RecordingWriterFault::of(error);
                Log::error(QString::fromLatin1(what) + fault.why);
                if (tell)
                    tell(fault);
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

// What a video writer shares with its threads. Every job holds it, so a thread the writer let go
// finds everything it uses still there.
struct RecordingVideoWriter::Core : std::enable_shared_from_this<Core> {
    Core(std::shared_ptr<RecordingPiecePaths> paths, RecordingTakeTrack track,
         RecordingWriting writing, std::shared_ptr<RecordingFinishGroup> group,
         const RecordingVideoSettings& settings)
        : paths(std::move(paths)), track(track), writing(std::move(writing)),
          group(std::move(group)), budget(budgetFor(this->writing, settings)),
          finisher(std::make_unique<RecordingPieceWorker>(1)),
          // Either thread may hold the whole budget: a picture waits wherever the work lags (the
          // encoder at a piece's first pictures, the conversion on a busy machine), and the
          // budget alone bounds them together. One more place each for the job that has given
          // its picture back but not yet its place, so that a queue never refuses what the
          // budget let in.
          worker(std::make_unique<RecordingPieceWorker>(budget / convertedShares + 1)),
          converter(std::make_unique<RecordingPieceWorker>(budget / pictureShares + 1)),
          opener(std::make_unique<RecordingPieceWorker>(1))
    {
        // The encoder's threads are started on these two and take their mark: on a busy
        // machine x264 then waits for the screen grab and the display server rather than
        // the other way round, and makes up for it from the pictures that wait.
        worker->post([] { platform::markThreadAsBulkWork(); });
        opener->post([] { platform::markThreadAsBulkWork(); });
    }
    ~Core()
    {
        // A next piece opened ahead and never used leaves no file behind.
        if (next)
            next->abandon();
    }

    // The piece opened ahead of its turn, once it is ready (none when it could not start, or
    // when none was asked for); waits up to `startLimit` for one being opened. On the encoding
    // thread.
    std::unique_ptr<RecordingMovieSink> takeNext()
    {
        std::unique_lock lock(nextMutex);
        nextReady.wait_for(lock, writing.startLimit, [this] { return !nextOpening; });
        return std::move(next);
    }

    // Queues a job on the encoding thread behind the pictures being converted.
    void post(std::function<void()> job)
    {
        converter->post([core = shared_from_this(), job = std::move(job)] {
            core->worker->post(job);
        });
    }
    // The budget in shares: `heldPictures` as they come, or `lagSeconds` of converted pictures
    // within `lagBytes` when that is more.
    static int budgetFor(const RecordingWriting& writing, const RecordingVideoSettings& settings)
    {
        const int pictures = writing.heldPictures * pictureShares;
        const qint64 shareBytes = std::max<qint64>(1, qint64(settings.width) * settings.height *
                                                          4 / pictureShares);
        const qint64 lag = qint64(std::ceil(std::max(0.0, writing.lagSeconds) * settings.fps)) *
                           convertedShares;
        const qint64 affordable = std::max<qint64>(0, writing.lagBytes) / shareBytes;
        return int(std::max<qint64>(pictures, std::min(lag, affordable)));
    }
    // Takes `shares` of the budget for a picture, waiting up to `wait` for them to be given
    // back; false when they are not free. `release` gives shares back, `pictureDone` the
    // picture's count.
    bool hold(int shares, std::chrono::milliseconds wait)
    {
        std::unique_lock lock(heldMutex);
        if (held + shares > budget && wait.count() > 0)
            heldRoom.wait_for(lock, wait, [&] { return held + shares <= budget; });
        if (held + shares > budget)
            return false;
        held += shares;
        ++pictures;
        mostHeld = std::max(mostHeld.load(), pictures);
        return true;
    }
    void release(int shares, bool pictureDone)
    {
        {
            std::lock_guard lock(heldMutex);
            held -= shares;
            if (pictureDone)
                --pictures;
        }
        heldRoom.notify_all();
    }
    void tell(const RecordingWriterFault& fault)
    {
        RecordingWriterFailure handler;
        {
            std::lock_guard lock(failureMutex);
            handler = onFailure;
        }
        if (handler)
            handler(fault);
    }
    void fail(const RecordingWriterFault& fault)
    {
        if (failed.exchange(true))
            return;
        Log::error(
            QStringLiteral("Recording video piece failed (%1): %2").arg(rawValue(track), fault.why));
        worker->post([core = shared_from_this()] { keepAsWritten(core->sink); });
        tell(fault);
    }
    // On the converting thread.
    media::ColourConverter& converterFor(int width, int height)
    {
        if (!yuv)
            yuv = std::make_unique<media::ColourConverter>(width, height, AV_PIX_FMT_YUV420P);
        return *yuv;
    }

    const std::shared_ptr<RecordingPiecePaths> paths;
    const RecordingTakeTrack track;
    const RecordingWriting writing;
    const std::shared_ptr<RecordingFinishGroup> group;
    const int budget;
    std::atomic<int> dropped = 0;
    std::atomic<bool> failed = false;
    std::atomic<bool> cancelled = false;
    // The budget in shares: a picture as it comes (BGRA, 4 bytes a pixel) takes eight, once
    // converted (4:2:0, 1.5 bytes a pixel) three.
    static constexpr int pictureShares = 8;
    static constexpr int convertedShares = 3;
    std::mutex heldMutex;
    std::condition_variable heldRoom;
    int held = 0;     // shares, guarded by heldMutex
    int pictures = 0; // guarded by heldMutex
    std::atomic<int> mostHeld = 0;
    std::mutex failureMutex;
    RecordingWriterFailure onFailure; // guarded by failureMutex
    std::unique_ptr<RecordingMovieSink> sink;     // touched on the encoding thread only
    std::unique_ptr<media::ColourConverter> yuv; // touched on the converting thread only
    // The next piece, opened and warmed on the opening thread under a name of its own before the
    // open one ends, so that the encoder's start falls outside the stream of pictures.
    std::mutex nextMutex;
    std::condition_variable nextReady;
    bool nextOpening = false;                 // guarded by nextMutex
    std::unique_ptr<RecordingMovieSink> next; // guarded by nextMutex
    // Ended in this order (the reverse of their declaration), the way pictures pass them.
    std::unique_ptr<RecordingPieceWorker> finisher;
    std::unique_ptr<RecordingPieceWorker> worker;
    std::unique_ptr<RecordingPieceWorker> converter;
    std::unique_ptr<RecordingPieceWorker> opener;
};

RecordingVideoWriter::RecordingVideoWriter(std::shared_ptr<RecordingPiecePaths> paths,
                                           RecordingTakeTrack track,
                                           RecordingVideoSettings settings,
                                           RecordingWriting writing,
                                           std::shared_ptr<RecordingFinishGroup> group)
    : track_(track), settings_(settings),
      core_(std::make_shared<Core>(std::move(paths), track, std::move(writing), std::move(group),
                                   settings_))
{}

RecordingVideoWriter::~RecordingVideoWriter()
{
    // The threads end in the order pictures pass them. One still busy at the limit is let go,
    // and so are those after it: its jobs may still hand them work, and they end when the last
    // job lets the shared part go.
    const auto until = std::chrono::steady_clock::now() + core_->writing.letGoLimit;
    auto left = [until] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now()));
    };
    const bool ended = core_->opener->finishWithin(left())
                       && core_->converter->finishWithin(left())
                       && core_->worker->finishWithin(left())
                       && core_->finisher->finishWithin(left());
    if (!ended) {
        Log::error(QStringLiteral("Recording video writer (%1) let its stalled threads go")
                       .arg(rawValue(track_)));
        std::lock_guard lock(core_->failureMutex);
        core_->onFailure = nullptr;
    }
}

void RecordingVideoWriter::setOnFailure(RecordingWriterFailure handler)
{
    std::lock_guard lock(core_->failureMutex);
    core_->onFailure = std::move(handler);
}

bool RecordingVideoWriter::failed() const
{
    return core_->failed;
}

int RecordingVideoWriter::dropped() const
{
    return core_->dropped;
}

int RecordingVideoWriter::mostPicturesHeld() const
{
    return core_->mostHeld;
}

std::optional<RecordingWriterFault> RecordingVideoWriter::prepare()
{
    if (qint64(settings_.width) * settings_.height > RecordingVideoSettings::largestH264Pixels)
        settings_.codec = media::VideoCodec::hevc;
    const std::shared_ptr<Core> core = core_;
    const int width = settings_.width;
    const int height = settings_.height;
    // The converter's first picture, on its thread, while the encoder starts on the other.
    core->converter->post([core, width, height] {
        if (media::FramePtr blank = media::makeVideoFrame(width, height, AV_PIX_FMT_BGRA)) {
            for (int row = 0; row < height; ++row)
                std::memset(blank->data[0] + std::ptrdiff_t(row) * blank->linesize[0], 0,
                            std::size_t(width) * 4);
            core->converterFor(width, height).convert(*blank);
        }
    });
    bool late = false;
    auto attempt = [&]() -> std::optional<RecordingWriterFault> {
        const QString path = core->paths->piecePath(track_, nextIndex_, 0);
        auto opened = std::make_shared<std::promise<std::optional<RecordingWriterFault>>>();
        std::future<std::optional<RecordingWriterFault>> result = opened->get_future();
        const media::VideoEncoding encoding = settings_.encoding();
        RecordingStartClock clock(platform::threadTimes());
        auto startThread = std::make_shared<std::atomic<qint64>>(0);
        // Straight to the encoding thread, beside the converter's first picture.
        core->worker->post([core, path, encoding, opened, startThread] {
            *startThread = platform::currentThreadId();
            QString error;
            core->sink = core->writing.movies->createVideo(path, encoding, &error);
            // A writer that stopped waiting keeps nothing of it.
            if (core->cancelled)
                giveUp(core->sink);
            if (core->sink)
                core->sink->warm();
            opened->set_value(
                core->sink ? std::nullopt
                           : std::optional<RecordingWriterFault>(RecordingWriterFault::of(error)));
        });
        // Read when the limit could first have passed, then at most every `startReading`.
        for (auto last = std::chrono::steady_clock::now();
             result.wait_for(std::max<platform::Duration>(
                 startReading, core->writing.startLimit - clock.available()))
             != std::future_status::ready;) {
            const auto now = std::chrono::steady_clock::now();
            clock.advance(now - last, *startThread, platform::threadTimes());
            last = now;
            if (clock.available() < core->writing.startLimit)
                continue;
            late = true;
            core->cancelled = true;
            return RecordingWriterFault::of(
                QStringLiteral("the video encoder did not start within %1 ms")
                    .arg(core->writing.startLimit.count()));
        }
        return result.get();
    };
    std::optional<RecordingWriterFault> error = attempt();
    if (error && !late && settings_.codec == media::VideoCodec::h264) {
        Log::error(
            QStringLiteral("Recording with H.264 not possible (%1), HEVC instead").arg(error->why));
        settings_.codec = media::VideoCodec::hevc;
        error = attempt();
    }
    if (error)
        return error;
    piecePath_ = core->paths->piecePath(track_, nextIndex_, 0);
    pieceOpen_ = true;
    pieceStart_ = 0;
    ++nextIndex_;
    return std::nullopt;
}

void RecordingVideoWriter::openPiece(double start)
{
    const QString path = core_->paths->piecePath(track_, nextIndex_, start);
    piecePath_ = path;
    pieceOpen_ = true;
    pieceStart_ = start;
    nextAsked_ = false;
    ++nextIndex_;
    const media::VideoEncoding encoding = settings_.encoding();
    core_->post([core = core_, path, encoding] {
        if (core->cancelled || core->failed)
            return;
        QString error;
        // The piece opened ahead takes its name; one that cannot is given up.
        if (std::unique_ptr<RecordingMovieSink> ready = core->takeNext()) {
            if (ready->moveTo(path, &error)) {
                core->sink = std::move(ready);
                return;
            }
            Log::error(QStringLiteral("Recording piece opened ahead not used: ") + error);
            ready->abandon();
        }
        core->sink = core->writing.movies->createVideo(path, encoding, &error);
        if (!core->sink)
            core->fail(RecordingWriterFault::of(error));
    });
}

void RecordingVideoWriter::openNextAhead()
{
    nextAsked_ = true;
    const QString path = QDir(core_->paths->folder())
                             .filePath(QStringLiteral(".next-%1.mov").arg(rawValue(track_)));
    {
        std::lock_guard lock(core_->nextMutex);
        // One at a time: the last one opened ahead is still there, or still being opened.
        if (core_->nextOpening || core_->next)
            return;
        core_->nextOpening = true;
    }
    const media::VideoEncoding encoding = settings_.encoding();
    core_->opener->post([core = core_, path, encoding] {
        std::unique_ptr<RecordingMovieSink> sink;
        if (!core->cancelled && !core->failed) {
            QString error;
            sink = core->writing.movies->createVideo(path, encoding, &error);
            if (sink)
                sink->warm();
        }
        {
            std::lock_guard lock(core->nextMutex);
            core->next = std::move(sink);
            core->nextOpening = false;
        }
        core->nextReady.notify_all();
    });
}

void RecordingVideoWriter::dropNext()
{
    if (!nextAsked_)
        return;
    nextAsked_ = false;
    core_->post([core = core_] {
        if (std::unique_ptr<RecordingMovieSink> unused = core->takeNext())
            unused->abandon();
    });
}

void RecordingVideoWriter::append(const media::SharedFrame& picture, double t)
{
    Core& core = *core_;
    if (core.failed || core.cancelled || !picture || !std::isfinite(t))
        return;
    if (lastTime_ && t <= *lastTime_)
        return;
    if (pieceOpen_ && lastTime_ && t - pieceStart_ >= core.writing.pieceSeconds)
        endPiece(t);
    if (!pieceOpen_)
        openPiece(t);
    // The next piece's encoder starts a little before the open piece ends.
    if (!nextAsked_ && t - pieceStart_ >= core.writing.pieceSeconds - openAheadSeconds())
        openNextAhead();
    const qint64 nanos = roundedHalfAway((t - pieceStart_) * 1e9);
    const auto wait = core.writing.waitsForWriters ? writerWait : std::chrono::milliseconds(0);
    const int width = settings_.width;
    const int height = settings_.height;
    // A picture is held from here until it is written or dropped: the writer holds no more than
    // `heldPictures` pictures' memory at once, whatever the two threads' queues would still take.
    if (!core.hold(Core::pictureShares, wait)) {
        ++core.dropped;
        return;
    }
    const bool queued = core.converter->postSample(
        [core = core_, picture, nanos, wait, width, height] {
            constexpr int given = Core::pictureShares - Core::convertedShares;
            if (core->failed || core->cancelled) {
                core->release(Core::pictureShares, true);
                return;
            }
            std::shared_ptr<AVFrame> converted(
                core->converterFor(width, height).convert(*picture).release(),
                [](AVFrame* f) { av_frame_free(&f); });
            if (!converted) {
                core->release(Core::pictureShares, true);
                return;
            }
            // The picture as it came goes; its converted form keeps a smaller share.
            core->release(given, false);
            const bool encoding = core->worker->postSample(
                [core, converted, nanos] {
                    if (core->sink && !core->failed && !core->cancelled) {
                        QString error;
                        if (!core->sink->writePicture(*converted, nanos, &error))
                            core->fail(RecordingWriterFault::of(error));
                    }
                    core->release(Core::convertedShares, true);
                },
                wait);
            if (!encoding) {
                ++core->dropped;
                core->release(Core::convertedShares, true);
            }
        },
        wait);
    if (!queued) {
        core.release(Core::pictureShares, true);
        ++core.dropped;
        return;
    }
    lastTime_ = t;
}

double RecordingVideoWriter::openAheadSeconds() const
{
    return std::min(2.0, core_->writing.pieceSeconds / 2);
}

void RecordingVideoWriter::beforeNextPicture(std::function<void()> work)
{
    Core& core = *core_;
    if (core.cancelled)
        return;
    if (core.failed || !core.converter) {
        work();
        return;
    }
    // Not after a cancel: the take is thrown away, and its folder may be going.
    core.converter->post([core = core_, work = std::move(work)] {
        if (!core->cancelled)
            work();
    });
}

void RecordingVideoWriter::close(double t)
{
    endPiece(t);
    dropNext();
}

void RecordingVideoWriter::endPiece(double t)
{
    if (!pieceOpen_)
        return;
    pieceOpen_ = false;
    if (!lastTime_) {
        core_->group->enter();
        core_->post([core = core_] {
            giveUp(core->sink);
            core->group->leave();
        });
        return;
    }
    const qint64 endNanos = roundedHalfAway((std::max(t, *lastTime_) - pieceStart_) * 1e9);
    lastTime_.reset();
    core_->group->enter();
    ++piecesWritten_;
    core_->post([core = core_, endNanos, path = piecePath_] {
        // A writer that failed meanwhile keeps its piece as written rather than ending it.
        if (core->failed)
            keepAsWritten(core->sink);
        std::shared_ptr<RecordingMovieSink> sink(std::move(core->sink));
        if (!sink) {
            core->group->leave();
            return;
        }
        PieceEnding{*core->finisher, core->paths, core->group,
                    [core](const RecordingWriterFault& fault) { core->tell(fault); },
                    "Recording piece not finished: "}
            .post(sink, endNanos, path);
    });
}

void RecordingVideoWriter::cancel()
{
    core_->cancelled = true;
    pieceOpen_ = false;
    lastTime_.reset();
    dropNext();
    // Counted among the writers' work, so that a take discarded next waits for the file to go
    // before it removes its folder.
    core_->group->enter();
    core_->post([core = core_] {
        giveUp(core->sink);
        core->group->leave();
    });
}

RecordingAudioWriter::RecordingAudioWriter(std::shared_ptr<RecordingPiecePaths> paths,
                                           RecordingTakeTrack track, RecordingWriting writing,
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

qint64 RecordingAudioWriter::blockFrames(const media::AudioFormat& format)
{
    const int encoded = encodingFor(format).sampleRate;
    return std::max<qint64>(
        1, roundedHalfAway(double(media::soundBlockFrames) * format.sampleRate / encoded));
}

qint64 RecordingAudioWriter::pieceFrames(const media::AudioFormat& format) const
{
    // Whole blocks of the encoder: a piece that ended inside a block would end in the silence
    // that fills the block out, where the next piece's sound already plays.
    const qint64 block = blockFrames(format);
    const qint64 wanted =
        std::max<qint64>(1, qint64(std::ceil(writing_.pieceSeconds * format.sampleRate)));
    return (wanted + block - 1) / block * block;
}

media::SharedFrame RecordingAudioWriter::leadIn(const media::AudioFormat& format) const
{
    const qint64 wanted = leadBlocks * blockFrames(format);
    if (recentFrames_ < wanted)
        return {};
    media::FramePtr lead = media::makeAudioFrame(format, int(wanted));
    if (!lead)
        return {};
    // The last `wanted` frames of the parts kept, in order.
    qint64 skip = recentFrames_ - wanted;
    int at = 0;
    for (const media::SharedFrame& part : recent_) {
        const int from = int(std::min<qint64>(skip, part->nb_samples));
        skip -= from;
        const int count = part->nb_samples - from;
        if (count <= 0)
            continue;
        if (av_samples_copy(lead->extended_data, part->extended_data, at, from, count,
                            format.channels, format.sampleFormat) < 0)
            return {};
        at += count;
    }
    return media::share(std::move(lead));
}

bool RecordingAudioWriter::write(const media::SharedFrame& sound, int first, int last)
{
    media::SharedFrame part = media::audioFrames(sound, first, last);
    if (!part)
        return false;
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
        return false;
    }
    piece_->frames += last - first;
    recent_.push_back(part);
    recentFrames_ += part->nb_samples;
    const qint64 keep = leadBlocks * blockFrames(piece_->format);
    while (!recent_.empty() && recentFrames_ - recent_.front()->nb_samples >= keep) {
        recentFrames_ -= recent_.front()->nb_samples;
        recent_.pop_front();
    }
    return true;
}

void RecordingAudioWriter::append(const media::SharedFrame& sound, int first, int last, double t)
{
    if (first >= last || failed_ || cancelled_ || !sound || !std::isfinite(t))
        return;
    const media::AudioSample sample{sound, 0};
    const std::optional<media::AudioFormat> format = sample.format();
    const std::optional<qint32> timescale =
        format ? RecordingNumbers::timescale(format->sampleRate) : std::nullopt;
    if (!timescale)
        return;
    const double rate = format->sampleRate;
    const int scale = *timescale;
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
        }
    }
    if (!piece_)
        openPiece(position, *format, scale);

    // A piece ends after its length in whole blocks, inside a buffer when it falls there; the
    // next begins with the frame that follows, so no frame is lost or added between them. It
    // leads in with the last blocks of the one before, on which its encoder settles.
    const qint64 length = pieceFrames(*format);
    while (first < last) {
        if (piece_->frames >= length) {
            const qint64 next = piece_->startFrame + piece_->frames;
            const media::SharedFrame lead = leadIn(*format);
            close();
            openPiece(next, *format, scale);
            if (lead)
                worker_->post([this, lead] {
                    if (!sink_ || failed_ || cancelled_)
                        return;
                    QString error;
                    if (!sink_->leadInSound(*lead, &error))
                        fail(RecordingWriterFault::of(error));
                });
        }
        const int part = int(std::min<qint64>(last - first, length - piece_->frames));
        if (!write(sound, first, first + part))
            return;
        first += part;
    }
}

void RecordingAudioWriter::close()
{
    recent_.clear();
    recentFrames_ = 0;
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
        // A writer that failed meanwhile keeps its piece as written rather than ending it.
        if (failed_)
            keepAsWritten(sink_);
        std::shared_ptr<RecordingMovieSink> sink(std::move(sink_));
        if (!sink) {
            group_->leave();
            return;
        }
        PieceEnding{*finisher_, paths_, group_,
                    [this](const RecordingWriterFault& fault) {
                        if (onFailure_)
                            onFailure_(fault);
                    },
                    "Recording sound piece not finished: "}
            .post(sink, endNanos, path);
    });
}

void RecordingAudioWriter::cancel()
{
    cancelled_ = true;
    piece_.reset();
    recent_.clear();
    recentFrames_ = 0;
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
    worker_->post([this] { keepAsWritten(sink_); });
    if (onFailure_)
        onFailure_(fault);
}
