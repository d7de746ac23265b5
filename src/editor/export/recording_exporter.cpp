/*
 * Writes one recording to a movie, sound or GIF file, measures a short stretch for an estimate,
 * and sweeps away leftovers of earlier exports. runExport makes the source, lets writeMovie or
 * writeGif fill a temporary file beside the destination, and moves that into place once it is
 * complete. Worker threads of the frame pump compose pictures ahead while the calling thread takes
 * them in order and feeds the encoder. These threads meet in a Run, whose lock guards the waiting
 * frames and the first error. cancel and watch reach the same Run from other threads through
 * `running_`, taking watchLock_ before the Run's lock.
 */
#include "editor/export/recording_exporter.h"

#include "core/log.h"
#include "media/gif_writer.h"
#include "media/media_samples.h"
#include "media/movie_writer.h"
#include "media/picture_buffers.h"
#include "platform/file_system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int soundRate = 48000;
// Sound frames read and written in one go, about 21 ms at 48 kHz. Cancelling and stalls are looked
// at between blocks, so the size also bounds how much sound is handled after a stop.
constexpr int soundBlock = 1024;

// The temporary files of the exports running in this program, which no sweep may take.
std::mutex& runningFilesLock()
{
    // A local static is made at its first use and thread-safely, so the order in which globals are
    // constructed does not matter here.
    static std::mutex lock;
    return lock;
}
QSet<QString>& runningFiles()
{
    static QSet<QString> files;
    return files;
}

// Owns one temporary path for the length of an export: registered from before the file exists, and
// deleted on every way out. After a successful move nothing is left at the path, so the deletion
// then finds no file.
class RunningFile final {
public:
    explicit RunningFile(QString path) : path_(std::move(path))
    {
        const std::lock_guard guard(runningFilesLock());
        runningFiles().insert(path_);
    }
    ~RunningFile()
    {
        // The file goes before its name leaves the set; the other way round, a sweep could meet an
        // unregistered file that is still there.
        QFile::remove(path_);
        const std::lock_guard guard(runningFilesLock());
        runningFiles().remove(path_);
    }
    // A copy would delete the file and drop the registration while the first owner still needs
    // both.
    RunningFile(const RunningFile&) = delete;
    RunningFile& operator=(const RunningFile&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Seconds for messages, with up to three decimals and at least one: 1.5 gives "1.5", 2 gives "2.0"
// and 0.125 stays "0.125".
QString plainSeconds(double seconds)
{
    QString text = QString::number(seconds, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

// Replaces `destination` by `file` in one step, once the file is on the disk, so that the
// destination never holds a file cut off by a power cut; its folder is flushed after.
std::optional<QString> moveIntoPlace(const QString& file, const QString& destination)
{
    // The data must reach the disk before the rename; otherwise the new name could survive a power
    // cut while the contents do not.
    int code = platform::syncPathToDisk(file, false);
    if (code == 0)
        code = platform::renameReplacing(file, destination);
    if (code != 0)
        return QString::fromLocal8Bit(std::strerror(code));
    // The result is ignored on purpose of the contract: the file is already in place by now, so a
    // failed flush of the folder does not fail the export.
    platform::syncPathToDisk(QFileInfo(destination).absolutePath(), true);
    return std::nullopt;
}

// Frames needed to cover `length`, at least one. A part of a frame counts as a whole one: 2.01 s
// at 30 fps is 60.3, so 61. The tiny subtraction keeps a product a rounding error above 60 from
// becoming 61.
qint64 frameCount(double length, int fps)
{
    return std::max<qint64>(1, qint64(std::ceil(length * fps - 1e-9)));
}

} // namespace

// A composed frame, and what the encoder makes of it when the workers prepare that too.
struct ExportComposed {
    // Just one of the two is filled: `image` for a GIF, which has no prepare step, and `prepared`
    // for a movie, so that the composed picture need not wait in memory beside its converted
    // frame.
    QImage image;
    media::FramePtr prepared;
};

// One export run: the source, the composed frames waiting for the encoder, and what the
// watchdog saw.
struct RecordingExporter::Run {
    // Guards the fields marked below, and goes with `changed`, on which both the workers and the
    // consumer wait. `source` is set before the Run is published in `running_` and reset after it
    // is withdrawn, so it needs no lock of its own.
    std::mutex lock;
    std::condition_variable changed;
    std::unique_ptr<RecordingExportSource> source;
    // Finished requests to the source, pictures and sound blocks alike, failed ones included. The
    // watchdog takes a change in this count as the sign of life.
    std::atomic<qint64> reads{0};
    // Under `lock`.
    bool stalled = false;
    // Set by the pump's destructor to send its workers home; it is no failure, and `ended` of the
    // exporter does not look at it.
    bool stop = false;
    QString error;
    // Keyed by frame number, because workers may finish out of order: frame 6 can wait here while
    // 5 is still being composed.
    std::map<qint64, ExportComposed> composed;
    // The next frame a worker will claim; each number is handed out once.
    qint64 next = 0;
    // One past the last frame the consumer took. The distance between `next` and this is what the
    // pump's window limits.
    qint64 taken = 0;
    RecordingExporter::Weighing* weighing = nullptr;
    // The watchdog's own view, under `lock`.
    qint64 seenReads = -1;
    std::optional<platform::TimePoint> seenAt;
};

RecordingExporter::RecordingExporter(RecordingExportJob job) : job_(std::move(job)) {}

RecordingExporter::~RecordingExporter() = default;

// A caption file of its own needs a maker of the text, a format other than GIF, and the setting
// turned on.
bool RecordingExporter::wantsSubtitles() const
{
    return bool(job_.subtitles) && job_.settings.format != RecordingExportSettings::Format::gif &&
           job_.settings.saveSubtitles;
}

int RecordingExporter::workerCount()
{
    // Two keep ahead of the encoder; each more held 17 MB more at a 1080p export's peak.
    return 2;
}

void RecordingExporter::cancel()
{
    // Set before looking for a run, so a cancel that comes before `running_` is set is still seen
    // by the checks in runExport and the pump.
    cancelled_.store(true);
    const std::lock_guard guard(watchLock_);
    if (!running_)
        return;
    {
        // The flag is not changed under this lock, so a waiter could have tested it just before
        // and not sleep yet. Taking the lock for the notice ensures that it either sees the flag
        // or gets the wake-up.
        const std::lock_guard runGuard(running_->lock);
        running_->changed.notify_all();
    }
    // Called with watchLock_ held: runExport must take that lock to withdraw the run before it
    // destroys the source, so the source lives through this call.
    if (running_->source)
        running_->source->cancel();
}

void RecordingExporter::watch(platform::TimePoint now)
{
    const std::lock_guard guard(watchLock_);
    if (!running_)
        return;
    bool stalling = false;
    {
        const std::lock_guard runGuard(running_->lock);
        const qint64 reads = running_->reads.load();
        // The first look, or any new read, restarts the clock. With a limit of 10 s and the last
        // change seen at 4.0 s, the export counts as stalled at the first look after 14.0 s.
        if (!running_->seenAt || reads != running_->seenReads) {
            running_->seenReads = reads;
            running_->seenAt = now;
        } else if (!running_->stalled && platform::toSeconds(now - *running_->seenAt) > stallLimit_.load()) {
            running_->stalled = true;
            stalling = true;
            running_->changed.notify_all();
        }
    }
    // Outside the run's lock, so that workers can go on recording their results, but still under
    // watchLock_, which keeps the source alive. `stalled` is set once per run, so this happens
    // once too.
    if (stalling && running_->source)
        running_->source->cancel();
}

QString RecordingExporter::temporaryName(const QString& extension)
{
    // The leading dot hides the file on Unix, and the random identifier keeps exports into one
    // folder apart. isTemporaryName must keep matching what is made here, including the extension
    // of one to eight letters or digits.
    return QStringLiteral(".exporting-%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), extension);
}

bool RecordingExporter::isTemporaryName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\.exporting-[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\.[A-Za-z0-9]{1,8}$"));
    return pattern.match(name).hasMatch();
}

bool RecordingExporter::isRunningTemporary(const QString& path)
{
    const std::lock_guard guard(runningFilesLock());
    // The set holds absolute paths, as runExport registers them, so a relative path is made
    // absolute before the lookup.
    return runningFiles().contains(QFileInfo(path).absoluteFilePath());
}

std::optional<RecordingExportError> RecordingExporter::exportTo(const QString& destination,
                                                                const std::optional<Span>& range,
                                                                const Progress& progress)
{
    return runExport(destination, range, progress, nullptr);
}

std::optional<RecordingExporter::Sample> RecordingExporter::sample(const QString& file, Span span, double leadIn)
{
    // The lead-in is cut at the start of the recording: a span from 10 s with 1 s of lead-in
    // starts at 9 s, one from 0.4 s starts at 0.
    const double from = std::clamp(span.first - std::max(leadIn, 0.0), 0.0, std::max(span.first, 0.0));
    const double lead = span.first - from;
    const int fps = std::max(1, job_.settings.pictureRate());
    const qint64 leadFrames = qint64(std::llround(lead * fps));
    // Counts lead-in and span together. For 10 to 12 s with 1 s before it at 30 fps, that is 90
    // frames, 30 of them lead-in; the time then runs from call 30 to call 90, and the closing call
    // 91 is ignored.
    const qint64 frames = frameCount(span.second - from, fps);
    // The progress comes once a frame is handed to the encoder and once more at the end; the
    // encoder takes a frame once it has room, so in its stride the span's frames take from the
    // last lead-in frame's handing to the last frame's.
    QElapsedTimer timer;
    timer.start();
    qint64 calls = 0;
    double spanStart = 0;
    double spanEnd = -1;
    // The weighing starts at `lead`, counted from the start of the file written, not of the
    // recording. writeMovie fills in the bytes; a GIF run leaves them at zero.
    Weighing weighing{lead, 0, 0};
    const std::optional<RecordingExportError> failure =
        runExport(file, Span{from, span.second}, [&](double) {
            const double now = double(timer.nsecsElapsed()) / 1e9;
            ++calls;
            if (calls == leadFrames)
                spanStart = now;
            if (calls == frames)
                spanEnd = now;
        }, &weighing);
    if (failure)
        return std::nullopt;
    const double whole = double(timer.nsecsElapsed()) / 1e9;
    Sample sample;
    sample.bytes = weighing.bytes;
    sample.openingKeyBytes = weighing.openingKey;
    // Without a lead-in (or a picture), the span's time is the whole export's.
    sample.seconds = leadFrames > 0 && spanEnd > spanStart ? spanEnd - spanStart : whole;
    return sample;
}

std::optional<RecordingExportError> RecordingExporter::runExport(const QString& destination,
                                                                 const std::optional<Span>& range,
                                                                 const Progress& progress, Weighing* weighing)
{
    const RecordingExportSettings& settings = job_.settings;
    // The export's threads hand large picture buffers to one another: with an arena of the
    // allocator each, a 9 s 1080p export peaked at 680 MB, with one at 550-590 MB. The program
    // sets the allocator up at its start; this covers programs that did not.
    media::setUpAllocator();
    // What the export's threads freed goes back to the system once it ends, whichever way.
    const auto giveBack = qScopeGuard([] { media::returnFreedMemory(); });
    // The pictures of its frames reuse the same buffers, frame after frame.
    const media::PictureBuffers::Use pictureBuffers;
    const QFileInfo target(destination);
    const QDir folder = target.absoluteDir();
    // In the destination's own folder, since a rename replaces a file in one step only within one
    // file system.
    const RunningFile file(folder.absoluteFilePath(temporaryName(RecordingExportSettings::name(settings.format))));
    const RunningFile captionFile(folder.absoluteFilePath(temporaryName(QStringLiteral("srt"))));

    Span span{0, job_.duration};
    bool captions = false;
    if (!range) {
        // Written as a negation so that a duration that is not a number fails as well, not just
        // zero or less.
        if (!(job_.duration > 0))
            return RecordingExportError::failed();
        if (wantsSubtitles()) {
            QFile out(captionFile.path());
            // The caption maker is given the length of one frame, 1/30 s at 30 fps. The text is
            // written before the movie, so a full disk or a refused folder shows before any
            // encoding.
            const QByteArray text = job_.subtitles(1.0 / std::max(1, settings.pictureRate())).toUtf8();
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush())
                return RecordingExportError::failed(out.errorString());
            captions = true;
        }
    } else {
        // A range is clipped to the recording; one that lies wholly outside comes out empty or
        // reversed and fails. Exports of a range write no captions.
        span = {std::max(range->first, 0.0), std::min(range->second, job_.duration)};
        if (!(span.second > span.first))
            return RecordingExportError::failed();
    }
    if (isCancelled())
        return RecordingExportError::cancelled();

    Run run;
    run.weighing = weighing;
    const QSizeF size = outputSize();
    QString why;
    run.source = job_.source ? job_.source(QSize(int(size.width()), int(size.height())), settings.pictureRate(), &why)
                             : nullptr;
    if (!run.source)
        return RecordingExportError::failed(why);
    {
        const std::lock_guard guard(watchLock_);
        running_ = &run;
    }
    std::optional<RecordingExportError> outcome = settings.format == RecordingExportSettings::Format::gif
                                                      ? writeGif(run, file.path(), span, progress)
                                                      : writeMovie(run, file.path(), span, progress);
    {
        // Withdrawn before `source` and `run` go away: once this lock has been held, cancel and
        // watch can no longer reach either.
        const std::lock_guard guard(watchLock_);
        running_ = nullptr;
    }
    run.source.reset();
    if (outcome)
        return outcome;
    // A cancel that came after the writer's last check still leaves the destination as it was.
    if (isCancelled())
        return RecordingExportError::cancelled();
    if (const std::optional<QString> failure = moveIntoPlace(file.path(), target.absoluteFilePath()))
        return RecordingExportError::failed(*failure);
    if (captions) {
        // Only the last extension is replaced, so "talk.v2.mp4" gets "talk.v2.srt". The captions
        // follow the movie, so a failed move of the movie leaves no new caption file behind.
        const QString srt = folder.absoluteFilePath(target.completeBaseName() + QStringLiteral(".srt"));
        if (const std::optional<QString> failure = moveIntoPlace(captionFile.path(), srt))
            return RecordingExportError::failed(*failure);
    }
    return std::nullopt;
}

namespace {

// Composes frames 0..count-1 of a span ahead of their consumer on a few worker threads, at most
// `window` of them at once, and hands them over in order.
template <typename RunType>
class ExportFramePump final {
public:
    using Prepare = std::function<media::FramePtr(const QImage&)>;
    ExportFramePump(RunType& run, const std::atomic<bool>& cancelled, double start, int fps, qint64 count,
                    QSize size, int workers, int window, Prepare prepare = {})
        : run_(run), cancelled_(cancelled), start_(start), fps_(fps), count_(count), size_(size), window_(window),
          prepare_(std::move(prepare))
    {
        // Started in the body, once all members are initialised, because the workers use them at
        // once. Without frames, as for sound alone, no thread is started.
        for (int i = 0; i < workers && count > 0; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~ExportFramePump()
    {
        {
            // Wakes workers that wait for room in the window, then joins them. A worker inside
            // `frame` finishes that call first, so the source and whatever `prepare` uses must
            // outlive the pump.
            const std::lock_guard guard(run_.lock);
            run_.stop = true;
            run_.changed.notify_all();
        }
        for (std::thread& thread : threads_)
            thread.join();
    }
    ExportFramePump(const ExportFramePump&) = delete;
    ExportFramePump& operator=(const ExportFramePump&) = delete;

    // Frame `index`, or nothing when the run ends first (stalled, cancelled, failed).
    std::optional<ExportComposed> take(qint64 index)
    {
        // Frames must be asked for in order from 0, since the window moves with them. One that is
        // already composed is still handed over after the run has ended.
        std::unique_lock lock(run_.lock);
        run_.changed.wait(lock, [&] { return run_.composed.count(index) || ended(); });
        const auto found = run_.composed.find(index);
        if (found == run_.composed.end())
            return std::nullopt;
        ExportComposed image = std::move(found->second);
        run_.composed.erase(found);
        // Makes room for the workers: with a window of 4, taking frame 9 sets this to 10 and lets
        // them claim up to frame 13.
        run_.taken = index + 1;
        run_.changed.notify_all();
        return image;
    }

private:
    bool ended() const { return run_.stop || run_.stalled || cancelled_.load() || !run_.error.isEmpty(); }

    void work()
    {
        for (;;) {
            qint64 index = 0;
            {
                std::unique_lock lock(run_.lock);
                run_.changed.wait(lock, [&] {
                    return ended() || run_.next >= count_ || run_.next < run_.taken + window_;
                });
                if (ended() || run_.next >= count_)
                    return;
                index = run_.next++;
                // Told under the lock, so that the source hears of the frames in their order.
                run_.source->coming(start_ + double(index) / fps_);
            }
            QString why;
            // Without the lock, so that the workers compose at the same time and the consumer can
            // take frames meanwhile.
            QImage image = run_.source->frame(start_ + double(index) / fps_, &why);
            run_.reads.fetch_add(1);
            // The encoder was set up for one size, so a picture of another is stretched to it
            // without keeping its proportions.
            if (!image.isNull() && image.size() != size_)
                image = image.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            ExportComposed composed;
            if (!image.isNull() && prepare_) {
                // Converting here moves that work off the consumer's thread; it runs on several
                // workers at once.
                composed.prepared = prepare_(image);
                if (!composed.prepared)
                    why = QStringLiteral("the picture at %1 s cannot be converted").arg(plainSeconds(start_ + double(index) / fps_));
            } else {
                composed.image = image;
            }
            const std::lock_guard guard(run_.lock);
            if (image.isNull() || (prepare_ && !composed.prepared)) {
                // The first reason is kept. Later failures are often just its consequence, such as
                // frames refused after the source was cancelled.
                if (run_.error.isEmpty())
                    run_.error = why.isEmpty() ? QStringLiteral("no picture at %1 s").arg(plainSeconds(start_ + double(index) / fps_))
                                               : why;
            } else {
                run_.composed.emplace(index, std::move(composed));
            }
            run_.changed.notify_all();
        }
    }

    RunType& run_;
    const std::atomic<bool>& cancelled_;
    double start_;
    int fps_;
    qint64 count_;
    QSize size_;
    int window_;
    Prepare prepare_;
    std::vector<std::thread> threads_;
};

double spanProgress(double at, RecordingExporter::Span span)
{
    // The floor of 0.001 s avoids dividing by zero. In a span from 2 to 6 s, the moment 3 s gives
    // 0.25.
    return std::clamp((at - span.first) / std::max(span.second - span.first, 0.001), 0.0, 1.0);
}

} // namespace

media::MoviePictures RecordingExporter::moviePictures(const RecordingExportSettings& settings, QSizeF size,
                                                      bool transparent, bool hevcEncodes)
{
    media::MoviePictures chosen;
    chosen.width = int(size.width());
    chosen.height = int(size.height());
    chosen.fps = settings.fps;
    chosen.bitRate = settings.videoBitRate(size);
    // Transparency comes before the chosen codec: with it, an HEVC setting still gives ProRes
    // 4444.
    if (transparent) {
        chosen.codec = media::MovieCodec::prores4444;
    } else if (settings.codec == RecordingExportSettings::Codec::hevc) {
        // Without an HEVC encoder only the codec changes: the HEVC bit rate, no profile asked.
        chosen.codec = hevcEncodes ? media::MovieCodec::hevc : media::MovieCodec::h264;
        chosen.h264High = false;
    } else {
        chosen.codec = media::MovieCodec::h264;
    }
    return chosen;
}

std::optional<RecordingExportError> RecordingExporter::ended(Run& run, Span span)
{
    // The order matters: cancelling and a stall both cancel the source, whose requests then fail
    // and may leave an error. Asking for that error first would report a stopped export as a
    // reading failure.
    if (isCancelled())
        return RecordingExportError::cancelled();
    const std::lock_guard guard(run.lock);
    if (run.stalled) {
        Log::error(QStringLiteral("Export: nothing read for %1 s (%2%3…%4 s of %5 s), stopped")
                       .arg(qint64(stallLimit()))
                       .arg(job_.settings.format == RecordingExportSettings::Format::gif ? QStringLiteral("GIF, ") : QString(),
                            plainSeconds(span.first), plainSeconds(span.second), plainSeconds(job_.duration)));
        return RecordingExportError::failed();
    }
    if (!run.error.isEmpty()) {
        Log::error(QStringLiteral("Export: reading failed: %1").arg(run.error));
        return RecordingExportError::failed(run.error);
    }
    return std::nullopt;
}

std::optional<RecordingExportError> RecordingExporter::writeMovie(Run& run, const QString& file, Span span,
                                                                  const Progress& progress)
{
    using Format = RecordingExportSettings::Format;
    const RecordingExportSettings& settings = job_.settings;
    const bool pictures = settings.format != Format::m4a;
    if (pictures && !run.source->hasPicture())
        return RecordingExportError::failed(QStringLiteral("the recording has no picture"));
    const bool sound = run.source->hasSound();
    if (!pictures && !sound)
        return RecordingExportError::failed(QStringLiteral("the recording has no sound"));

    const QSizeF size = outputSize();
    std::optional<media::MoviePictures> pictureSettings;
    if (pictures)
        pictureSettings = moviePictures(settings, size, transparent(),
                                        media::MovieWriter::canEncode(media::MovieCodec::hevc));
    std::optional<media::MovieSound> soundSettings;
    if (sound)
        soundSettings = media::MovieSound{settings.audioBitRate()};
    const media::MovieContainer container = settings.format == Format::mp4   ? media::MovieContainer::mp4
                                            : settings.format == Format::mov ? media::MovieContainer::mov
                                                                             : media::MovieContainer::m4a;
    QString why;
    std::unique_ptr<media::MovieWriter> writer =
        media::MovieWriter::create(file, container, pictureSettings, soundSettings, &why);
    if (!writer)
        return RecordingExportError::failed(why);
    // Has to be set before anything is written, so that the lead-in is kept out of the count.
    if (run.weighing)
        writer->weighFrom(run.weighing->from);

    const double length = span.second - span.first;
    const int fps = std::max(1, settings.fps);
    const qint64 frames = pictures ? frameCount(length, fps) : 0;
    // Sound follows the exact length, pictures whole frames: 2.01 s at 30 fps has 96480 sound
    // frames and 61 pictures, the last of which ends slightly later.
    const qint64 soundFrames = sound ? qint64(std::llround(length * soundRate)) : 0;
    std::vector<float> block(static_cast<std::size_t>(2 * soundBlock));
    qint64 soundAt = 0;
    bool failedWrite = false;
    // Sound up to `until` frames, in blocks.
    const auto soundUntil = [&](qint64 until) {
        until = std::min(until, soundFrames);
        while (soundAt < until && !failedWrite) {
            if (isCancelled())
                return false;
            const int count = int(std::min<qint64>(soundBlock, until - soundAt));
            QString soundWhy;
            const bool read = run.source->sound(span.first + double(soundAt) / soundRate, count, block.data(), &soundWhy);
            // Counted before the result is looked at, so the watchdog sees sound reads as activity
            // just like pictures.
            run.reads.fetch_add(1);
            if (!read) {
                const std::lock_guard guard(run.lock);
                if (run.error.isEmpty())
                    run.error = soundWhy.isEmpty() ? QStringLiteral("no sound") : soundWhy;
                return false;
            }
            if (!writer->writeSound(block.data(), count, &why)) {
                failedWrite = true;
                return false;
            }
            soundAt += count;
            // With pictures, the frame loop reports the progress; reporting here too would also
            // upset the calls that `sample` counts.
            if (!pictures && progress)
                progress(spanProgress(span.first + double(soundAt) / soundRate, span));
            const std::lock_guard guard(run.lock);
            if (run.stalled)
                return false;
        }
        return true;
    };

    {
        media::MovieWriter* encoder = writer.get();
        // In a scope of its own, so that the workers are joined before `ended` reads the result
        // and before the writer, which they use for converting, is finished.
        ExportFramePump<Run> pump(run, cancelled_, span.first, fps, frames, QSize(int(size.width()), int(size.height())),
                                  workerCount(), framesInFlight(),
                                  [encoder](const QImage& image) { return encoder->prepared(image); });
        bool going = true;
        for (qint64 index = 0; index < frames && going; ++index) {
            // Each picture is preceded by the sound up to its end, which keeps both tracks side by
            // side. At 30 fps, frame 0 needs 1600 sound frames, written as blocks of 1024 and 576.
            going = soundUntil(qint64(std::llround(double(index + 1) * soundRate / fps)));
            if (!going)
                break;
            std::optional<ExportComposed> frame = pump.take(index);
            if (!frame)
                break;
            if (!writer->writePrepared(std::move(frame->prepared), index, &why)) {
                failedWrite = true;
                break;
            }
            if (progress)
                progress(spanProgress(span.first + double(index) / fps, span));
        }
        // Sound alone is written entirely here, as the loop above has no frames. With pictures, a
        // full run of the loop has already brought the sound to its end.
        if (!failedWrite)
            soundUntil(soundFrames);
    }
    // Asked before finishing: a stopped run leaves the loop without `failedWrite`, and would
    // otherwise be completed as a shortened movie.
    if (std::optional<RecordingExportError> stopped = ended(run, span))
        return stopped;
    if (failedWrite || !writer->finish(&why)) {
        Log::error(QStringLiteral("Export: writing failed: %1").arg(why.isEmpty() ? QStringLiteral("unknown") : why));
        return RecordingExportError::failed(why);
    }
    if (run.weighing) {
        run.weighing->bytes = writer->weighed();
        run.weighing->openingKey = writer->openingKeyBytes();
    }
    if (progress)
        progress(1);
    return std::nullopt;
}

std::optional<RecordingExportError> RecordingExporter::writeGif(Run& run, const QString& file, Span span,
                                                                const Progress& progress)
{
    if (!run.source->hasPicture())
        return RecordingExportError::failed(QStringLiteral("the recording has no picture"));
    const QSizeF size = outputSize();
    const QSize pixels(int(size.width()), int(size.height()));
    const int fps = std::max(1, job_.settings.gifFps);
    const qint64 frames = frameCount(span.second - span.first, fps);
    media::GifWriter writer(file, fps, frames);
    bool failedWrite = false;
    {
        ExportFramePump<Run> pump(run, cancelled_, span.first, fps, frames, pixels, workerCount(), framesInFlight());
        for (qint64 index = 0; index < frames; ++index) {
            const std::optional<ExportComposed> composed = pump.take(index);
            if (!composed)
                break;
            const QImage& frame = composed->image;
            // Both formats kept as they are lie in memory as blue, green, red, alpha on
            // little-endian machines, which is what the BGRA view below expects.
            const QImage opaque = frame.format() == QImage::Format_ARGB32_Premultiplied ||
                                          frame.format() == QImage::Format_RGB32
                                      ? frame
                                      : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            media::FramePtr view = media::allocateFrame();
            if (!view) {
                failedWrite = true;
                break;
            }
            view->width = opaque.width();
            view->height = opaque.height();
            view->format = AV_PIX_FMT_BGRA;
            // The view borrows the pixels and owns none, so `opaque` must stay until `add`
            // returns. The cast is needed because the frame's pointer is not const; constBits
            // avoids a deep copy of a shared image.
            view->data[0] = const_cast<uint8_t*>(opaque.constBits());
            view->linesize[0] = int(opaque.bytesPerLine());
            // The writer is started with the first frame, as its format and size are known only
            // then.
            if ((index == 0 && !writer.start(*view, AVRational{1, 1}, pixels.width())) || !writer.add(*view, index)) {
                failedWrite = true;
                break;
            }
            if (progress)
                progress(spanProgress(span.first + double(index) / fps, span));
        }
    }
    if (std::optional<RecordingExportError> stopped = ended(run, span))
        return stopped;
    // `finish` is skipped after a failed write, and a GIF without frames counts as a failure too.
    if (failedWrite || !writer.finish() || writer.frames() == 0) {
        const QString why = writer.error().isEmpty() ? QStringLiteral("no frame written") : writer.error();
        Log::error(QStringLiteral("Export: writing failed: %1").arg(why));
        return RecordingExportError::failed(why);
    }
    if (progress)
        progress(1);
    return std::nullopt;
}

RecordingExportWatchdog::RecordingExportWatchdog(platform::Scheduler& scheduler,
                                                 std::weak_ptr<RecordingExporter> exporter)
    : scheduler_(scheduler)
{
    // Looks five times a second on the scheduler. The weak pointer keeps the timer from prolonging
    // the exporter's life; ticks after its end do nothing.
    timer_ = scheduler_.every(platform::seconds(0.2), [this, exporter = std::move(exporter)] {
        if (const std::shared_ptr<RecordingExporter> alive = exporter.lock())
            alive->watch(scheduler_.clock().now());
    });
}

RecordingExportWatchdog::~RecordingExportWatchdog()
{
    // The timer's callback refers to this object, so it must not outlast it.
    scheduler_.cancel(timer_);
}

namespace {

int sweepExportFolder(const QString& folder, const QDateTime& now, qint64 ageSeconds,
                      const std::function<bool(const QFileInfo&)>& wanted)
{
    int removed = 0;
    // Hidden entries have to be asked for, since the temporary names start with a dot. A folder
    // that does not exist gives an empty list, so nothing is removed.
    const QFileInfoList items =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& item : items) {
        if (!wanted(item))
            continue;
        // Age counts from creation where the file system records it, else from the last change. An
        // item exactly `ageSeconds` old stays: with 3600, one of 3601 s goes. Without any date it
        // is kept.
        const QDateTime born = item.birthTime().isValid() ? item.birthTime() : item.lastModified();
        if (!born.isValid() || born.secsTo(now) <= ageSeconds)
            continue;
        // A link to a folder is removed as a link; going into it would delete files outside the
        // swept folder.
        const bool gone = item.isDir() && !item.isSymLink() ? QDir(item.absoluteFilePath()).removeRecursively()
                                                            : QFile::remove(item.absoluteFilePath());
        removed += gone ? 1 : 0;
    }
    return removed;
}

} // namespace

int sweepUnfinishedExports(const QString& folder, const QDateTime& now)
{
    // Takes plain files with a temporary name that are over an hour old. The set of running files
    // covers this process alone; an export of another process is spared by its age only.
    return sweepExportFolder(folder, now, 3600, [](const QFileInfo& item) {
        return item.isFile() && !item.isSymLink() && RecordingExporter::isTemporaryName(item.fileName()) &&
               !RecordingExporter::isRunningTemporary(item.absoluteFilePath());
    });
}

int sweepOldItems(const QString& folder, const QDateTime& now, qint64 ageSeconds)
{
    // Everything old enough goes, subfolders with their contents included, so `folder` must be one
    // that holds nothing to keep.
    return sweepExportFolder(folder, now, ageSeconds, [](const QFileInfo&) { return true; });
}
