/*
 * Places samples stamped on the host clock onto a time line without the pauses and hands them to
 * one writer per track. The first screen picture, or `begin`, opens the first part; camera
 * pictures and sound that come before it are not written. `lock_` guards the time line and the
 * open part and is released before a writer is called. Progress saves have a lock of their own,
 * taken before `lock_` where both are needed. `prepare` comes before the first sample, and `close`
 * ends the pieces and saves the final progress.
 */
#include "recorder/recording_take.h"

#include "core/log.h"
#include "recorder/recording_deadline.h"

#include <QDir>
#include <QPointer>

#include <cmath>

namespace {

// The camera's picture rate and the longest a camera picture is held over a pause or resume.
constexpr int cameraFps = 30;
constexpr double cameraHoldSeconds = 0.5;

qint64 roundedFrames(double value)
{
    return qint64(std::round(value));
}

} // namespace

void TakeFolderStore::pieceFinished(const QString& path)
{
    QString error;
    // A failure is only logged here: the take goes on, with the piece possibly not listed in the
    // manifest.
    if (!folder_->pieceFinished(path, &error))
        Log::error(QStringLiteral("Recording piece not recorded in the manifest: ") + error);
}

std::optional<QString> RecordingTakeStore::make()
{
    if (!QDir().mkpath(folder()))
        return QStringLiteral("“%1” could not be created").arg(folder());
    saveProgress({});
    return std::nullopt;
}

// Replaces the default without saving progress, because the folder's own `make` already writes the
// first manifest.
std::optional<QString> TakeFolderStore::make()
{
    QString error;
    if (!folder_->make(&error))
        return error;
    return std::nullopt;
}

void TakeFolderStore::saveProgress(const Progress& progress)
{
    // The manifest's parts are rebuilt from the whole time line on each save, so saving the same
    // progress twice changes nothing. The other fields are only ever set: a progress that is not
    // stopped, or has no length or camera, leaves what the manifest holds.
    folder_->updateManifest([&](RecordingManifest& manifest) {
        manifest.timeline.clear();
        for (const RecordingTimeline::Part& part : progress.timeline.parts)
            manifest.timeline.push_back(
                RecordingManifest::TimelinePart{part.start, part.end, part.outputStart});
        if (progress.stopped)
            manifest.state = RecordingManifest::State::stopped;
        if (progress.length)
            manifest.length = *progress.length;
        if (progress.camera)
            manifest.camera = *progress.camera;
    });
}

RecordingTake::RecordingTake(std::shared_ptr<RecordingTakeStore> store, RecordingWriting writing)
    : store_(std::move(store)),
      writing_(std::move(writing)),
      group_(std::make_shared<RecordingFinishGroup>())
{
}

RecordingTake::~RecordingTake() = default;

std::unique_ptr<RecordingTake> RecordingTake::create(std::shared_ptr<RecordingTakeStore> store,
                                                     RecordingVideoSettings video,
                                                     RecordingWriting writing, QString* error)
{
    std::unique_ptr<RecordingTake> take = open(std::move(store), video, std::move(writing));
    if (const std::optional<QString> failed = take->prepare()) {
        if (error)
            *error = *failed;
        return {};
    }
    return take;
}

std::unique_ptr<RecordingTake> RecordingTake::open(std::shared_ptr<RecordingTakeStore> store,
                                                   RecordingVideoSettings video,
                                                   RecordingWriting writing)
{
    // The store is copied here rather than moved, because the screen writer made next needs it
    // too.
    std::unique_ptr<RecordingTake> take(new RecordingTake(store, std::move(writing)));
    take->video_ = std::make_unique<RecordingVideoWriter>(store, RecordingTakeTrack::video, video,
                                                          take->writing_, take->group_);
    // The failure is queued to the take's own thread instead of being handled where the writer
    // raised it, and the guard is looked at again when the queued call runs.
    QPointer<RecordingTake> guard(take.get());
    RecordingTake* raw = take.get();
    take->video_->setOnFailure([raw, guard](const RecordingWriterFault& fault) {
        QMetaObject::invokeMethod(
            raw, [raw, guard, why = fault.why] { if (guard) raw->report(why); },
            Qt::QueuedConnection);
    });
    return take;
}

std::optional<QString> RecordingTake::prepare()
{
    if (prepared_)
        return std::nullopt;
    // An earlier attempt that failed has let the writer go, so a second call ends here instead of
    // trying again.
    if (!video_)
        return QStringLiteral("the take could not be prepared");
    if (const std::optional<QString> unmade = store_->make()) {
        video_.reset();
        // With the screen writer gone, `closed_` is what keeps later samples, pauses and resumes
        // from reaching the null pointer.
        closed_ = true;
        return unmade;
    }
    if (const std::optional<RecordingWriterFault> failed = video_->prepare()) {
        video_.reset();
        closed_ = true;
        // The store has made the folder by now, so it is removed again; when `make` itself fails
        // there is no such step.
        QDir(store_->folder()).removeRecursively();
        return failed->why;
    }
    prepared_ = true;
    return std::nullopt;
}

// Screen and sound writers can each fail, but only the first failure reaches the handler. The flag
// is set even when there is no handler, since `close` reads it to decide whether the length can be
// given.
void RecordingTake::report(const QString& error)
{
    if (failureReported_)
        return;
    failureReported_ = true;
    if (onFailure_)
        onFailure_(error);
}

void RecordingTake::setCameraStyle(const QJsonObject& style)
{
    std::lock_guard guard(lock_);
    cameraStyle_ = style;
}

RecordingTakeStore::Progress RecordingTake::progress(bool stopped, std::optional<double> length) const
{
    RecordingTakeStore::Progress progress;
    {
        std::lock_guard guard(lock_);
        progress.timeline = timeline_;
        progress.camera = cameraStyle_;
    }
    progress.stopped = stopped;
    progress.length = length;
    return progress;
}

void RecordingTake::saveProgress(bool stopped, std::optional<double> length)
{
    // The progress is taken once the save before has ended: each save holds every change
    // made before it began.
    const std::lock_guard order(saves_->lock);
    // The count lets a save that was put off see whether another one has been made since it was
    // asked for.
    ++saves_->made;
    store_->saveProgress(progress(stopped, length));
}

void RecordingTake::saveFirstPart()
{
    qint64 asked = 0;
    {
        const std::lock_guard order(saves_->lock);
        asked = saves_->made;
    }
    // The progress is copied now, with the first part still open, but saved later. If a pause
    // saves in between, `made` goes from 0 to 1 while `asked` is still 0, and the late save is
    // skipped; otherwise it would overwrite the ended part with the open one. Only shared pointers
    // and copies are captured, so the take itself is not needed when this runs.
    video_->beforeNextPicture([saves = saves_, store = store_, progress = progress(false, std::nullopt), asked] {
        const std::lock_guard order(saves->lock);
        if (saves->made != asked)
            return;
        ++saves->made;
        store->saveProgress(progress);
    });
}

bool RecordingTake::appendVideo(const media::VideoSample& sample)
{
    if (!sample.hasTime() || closed_)
        return false;
    const double t = sample.hostSeconds();
    // Kept even while paused, so that `resume` starts with the newest picture seen.
    latestFrame_ = sample;
    bool started = false;
    std::optional<double> output;
    {
        std::lock_guard guard(lock_);
        if (timeline_.parts.empty()) {
            timeline_.parts.push_back(RecordingTimeline::Part{t, std::nullopt, 0});
            openPart_ = 0;
            started = true;
        }
        if (openPart_) {
            // A picture is a moment but the time line cuts spans, so it is asked about one of a
            // nanosecond. No clip means the picture lies outside the open part and is not written.
            if (const auto clip = timeline_.clip(t, t + 1e-9, *openPart_)) {
                // The latest host time that went into the take; `close` ends a part that is still
                // open there. `max` keeps a late sample from moving it back.
                lastHost_ = std::max(lastHost_, t);
                output = clip->outputStart;
            }
        }
    }
    // Done after the lock is released, because taking the progress locks it again, and before the
    // append, so that the save is in place when this picture reaches the writer.
    if (started)
        saveFirstPart();
    if (output)
        video_->append(sample.frame, *output);
    return started;
}

// The part starts at `host`, not at the sample's own time, so an older picture can open a new
// take. Nothing happens once the take has a part.
void RecordingTake::begin(const media::VideoSample& sample, double host)
{
    if (closed_ || !std::isfinite(host))
        return;
    {
        std::lock_guard guard(lock_);
        if (!timeline_.parts.empty())
            return;
    }
    latestFrame_ = sample;
    {
        std::lock_guard guard(lock_);
        // Looked at again because the lock was released after the first check.
        if (timeline_.parts.empty()) {
            timeline_.parts.push_back(RecordingTimeline::Part{host, std::nullopt, 0});
            openPart_ = 0;
            lastHost_ = host;
        }
    }
    saveFirstPart();
    video_->append(sample.frame, 0);
}

void RecordingTake::appendCamera(const media::VideoSample& sample)
{
    if (!sample.hasTime() || closed_ || !sample.frame || sample.frame->width <= 0)
        return;
    const double t = sample.hostSeconds();
    // Kept before the time line is asked, so pictures that arrive during a pause still count as
    // the newest for `resume`.
    latestCamera_ = sample;
    std::optional<double> output;
    {
        std::lock_guard guard(lock_);
        if (openPart_)
            if (const auto clip = timeline_.clip(t, t + 1e-9, *openPart_))
                output = clip->outputStart;
    }
    if (!output)
        return;
    // The writer is made with the first picture that falls in an open part, as its size is known
    // only then. A take without such a picture has no camera track.
    if (!camera_) {
        RecordingVideoSettings settings;
        // Sides are rounded down to even numbers, which H.264 with the usual halved colour planes
        // needs: 1281 gives 1280, and 1 gives 0, which is raised to 2.
        settings.width = std::max(2, sample.frame->width / 2 * 2);
        settings.height = std::max(2, sample.frame->height / 2 * 2);
        settings.fps = cameraFps;
        settings.codec = media::VideoCodec::h264;
        camera_ = std::make_unique<RecordingVideoWriter>(store_, RecordingTakeTrack::camera,
                                                         settings, writing_, group_);
        // A camera failure ends the camera track only; the recording goes on.
        camera_->setOnFailure([](const RecordingWriterFault& fault) {
            Log::error(QStringLiteral("Recording camera track stopped: ") + fault.why);
        });
    }
    camera_->append(sample.frame, *output);
    lastCameraTime_ = lastCameraTime_ ? std::max(*lastCameraTime_, *output) : *output;
}

void RecordingTake::appendAudio(const media::AudioSample& sample, RecordingTakeTrack track)
{
    // Picture tracks are refused here, since whatever passes gets a sound writer under its track.
    if (closed_ || track == RecordingTakeTrack::video || track == RecordingTakeTrack::camera)
        return;
    const std::optional<media::AudioFormat> format = sample.format();
    const int count = sample.frameCount();
    if (!format || format->sampleRate <= 0 || count < 1 || !sample.hasTime())
        return;
    const double rate = format->sampleRate;
    const double t = sample.hostSeconds();
    std::optional<RecordingTimeline::Clip> clip;
    {
        std::lock_guard guard(lock_);
        if (openPart_)
            clip = timeline_.clip(t, t + count / rate, *openPart_);
        // Sound counts too, so a part ended by `close` reaches to the end of sound that outlasts
        // the last picture.
        if (clip)
            lastHost_ = std::max(lastHost_, clip->end);
    }
    if (!clip)
        return;
    // Cuts off the frames before the part. At 48000 Hz, a buffer of 480 frames from 10.000 s and a
    // part that starts at 10.004 s give 0.004 * 48000 = 192, so writing begins with frame 192.
    qint64 first = roundedFrames((clip->start - t) * rate);
    if (first < 1)
        first = 0;
    // The frame after the last one to write. If the part ends at 10.008 s, the same buffer stops
    // at 384; `min` keeps rounding from going past the buffer. A clip shorter than half a frame
    // can round to nothing, which the next check catches.
    const qint64 last = std::min<qint64>(count, roundedFrames((clip->end - t) * rate));
    if (first >= last)
        return;
    // The slot is created empty on first use and filled at once, so a track gets a writer only
    // when it has frames to write.
    auto& writer = audio_[track];
    if (!writer) {
        writer = std::make_unique<RecordingAudioWriter>(store_, track, writing_, group_);
        QPointer<RecordingTake> guard(this);
        writer->setOnFailure([this, guard](const RecordingWriterFault& fault) {
            QMetaObject::invokeMethod(
                this, [this, guard, why = fault.why] { if (guard) report(why); },
                Qt::QueuedConnection);
        });
    }
    writer->append(sample.frame, int(first), int(last), clip->outputStart);
}

// Decides how long the last camera picture is held. With an end at 20.0 s and the last picture at
// 19.7 s the gap is small and the track runs to 20.0. With the last picture at 12.0 s the camera
// had gone quiet, so the track ends one picture later, at about 12.033 s.
double RecordingTake::cameraEnd(double outputEnd) const
{
    if (!lastCameraTime_ || outputEnd - *lastCameraTime_ <= cameraHoldSeconds)
        return outputEnd;
    return std::min(outputEnd, *lastCameraTime_ + 1.0 / cameraFps);
}

void RecordingTake::closeWriters(double outputEnd)
{
    video_->close(outputEnd);
    if (camera_)
        camera_->close(cameraEnd(outputEnd));
    for (auto& [track, writer] : audio_)
        writer->close();
}

void RecordingTake::pause(double host)
{
    if (closed_)
        return;
    double outputEnd = 0;
    {
        std::lock_guard guard(lock_);
        // False after `stopAt` as well, so a pause that comes after the stop does not take away
        // the part that late samples still need.
        if (!timeline_.isOpen())
            return;
        timeline_.pause(host);
        openPart_.reset();
        outputEnd = timeline_.outputEnd();
    }
    // The pieces are ended before the progress is saved, and outside the lock, so
    // `recordedSeconds` does not wait for the writers.
    closeWriters(outputEnd);
    saveProgress(false, std::nullopt);
}

void RecordingTake::resume(double host)
{
    if (closed_)
        return;
    double output = 0;
    {
        std::lock_guard guard(lock_);
        // Refuses a take that has not started, one that is running, and one that `stopAt` has
        // ended but whose part is still taking late samples.
        if (timeline_.parts.empty() || timeline_.isOpen() || openPart_)
            return;
        timeline_.resume(host);
        openPart_ = qsizetype(timeline_.parts.size()) - 1;
        output = timeline_.parts.back().outputStart;
    }
    saveProgress(false, std::nullopt);
    // Repeats the last picture at the start of the new part, which would otherwise have no picture
    // until the next one is delivered.
    if (latestFrame_)
        video_->append(latestFrame_->frame, output);
    // An old camera picture is not repeated: one from host time 50.0 is used for a resume at 50.3
    // but not at 51.0, where the half second has passed.
    if (latestCamera_ && camera_ && host - latestCamera_->hostSeconds() <= cameraHoldSeconds) {
        camera_->append(latestCamera_->frame, output);
        lastCameraTime_ = output;
    }
}

void RecordingTake::stopAt(double host)
{
    // Unlike `pause`, this leaves `openPart_` set and the pieces open; `close` ends both.
    std::lock_guard guard(lock_);
    timeline_.pause(host);
}

bool RecordingTake::close()
{
    // A second call writes nothing and only repeats whether there was anything to record.
    if (closed_) {
        std::lock_guard guard(lock_);
        return !timeline_.parts.empty();
    }
    closed_ = true;
    bool recorded = false;
    double outputEnd = 0;
    {
        std::lock_guard guard(lock_);
        // Without a `stopAt` the part ends at the last sample taken, not at the time of this call.
        // After a `stopAt` the end is already set and is kept.
        if (timeline_.isOpen())
            timeline_.pause(lastHost_);
        openPart_.reset();
        recorded = !timeline_.parts.empty();
        outputEnd = timeline_.outputEnd();
    }
    closeWriters(outputEnd);
    latestFrame_.reset();
    latestCamera_.reset();
    if (camera_ && camera_->dropped() > 0)
        Log::info(QStringLiteral("Recording: %1 camera pictures dropped").arg(camera_->dropped()));
    int soundDropped = 0;
    for (const auto& [track, writer] : audio_)
        soundDropped += writer->dropped();
    if (video_->dropped() > 0 || soundDropped > 0)
        Log::info(QStringLiteral("Recording: %1 frames and %2 sound buffers dropped")
                      .arg(video_->dropped())
                      .arg(soundDropped));
    // After a writer failed the pieces end before the time line does: their end is the length.
    bool writerFailed = failureReported_ || video_->failed();
    for (const auto& [track, writer] : audio_)
        writerFailed = writerFailed || writer->failed();
    // A missing length leaves the manifest's own value as it is, while the state still becomes
    // stopped.
    saveProgress(true, writerFailed ? std::nullopt : std::optional<double>(outputEnd));
    return recorded;
}

double RecordingTake::recordedSeconds(double host) const
{
    std::lock_guard guard(lock_);
    return timeline_.recordedSeconds(host);
}

// No progress is saved here, so cancelling does not mark the manifest as stopped.
void RecordingTake::cancelWriters()
{
    closed_ = true;
    latestFrame_.reset();
    latestCamera_.reset();
    video_->cancel();
    if (camera_)
        camera_->cancel();
    for (auto& [track, writer] : audio_)
        writer->cancel();
}

bool RecordingTake::writersDone(std::chrono::milliseconds limit)
{
    return group_->waitEmpty(limit);
}

void RecordingTake::whenWritersDone(std::function<void()> done)
{
    group_->whenEmpty(std::move(done));
}

void RecordingTake::discard(std::chrono::milliseconds limit)
{
    cancelWriters();
    // The answer is not used: the folder is removed even when the writers did not finish within
    // the limit.
    writersDone(limit);
    QDir(store_->folder()).removeRecursively();
}

void RecordingTake::writersDone(platform::Scheduler& scheduler, double seconds,
                                std::function<void(bool)> done)
{
    RecordingDeadline::wait<bool>(
        scheduler, seconds,
        [group = group_](std::function<void(bool)> answer) {
            group->whenEmpty([answer = std::move(answer)] { answer(true); });
        },
        [done = std::move(done)](std::optional<bool> finished) {
            if (done)
                done(finished.value_or(false));
        });
}

void RecordingTake::discard(platform::Scheduler& scheduler, double seconds,
                            std::function<void()> done)
{
    cancelWriters();
    // The folder's path is copied beforehand because the take may be gone when the wait ends. As
    // above, it is removed whether or not the writers finished.
    writersDone(scheduler, seconds, [folder = store_->folder(), done = std::move(done)](bool) {
        QDir(folder).removeRecursively();
        if (done)
            done();
    });
}

RecordingTimeline RecordingTake::timeline() const
{
    std::lock_guard guard(lock_);
    return timeline_;
}

const RecordingAudioWriter* RecordingTake::audioWriter(RecordingTakeTrack track) const
{
    // Looked up with `find`, since `[]` would add an empty writer that `closeWriters` would then
    // call. The pointer belongs to the take; it is null for a track that has had no sound.
    const auto found = audio_.find(track);
    return found == audio_.end() ? nullptr : found->second.get();
}
