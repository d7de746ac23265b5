#pragma once

#include "editor/recording_export_settings.h"
#include "editor/export/recording_export_source.h"
#include "media/movie_writer.h"
#include "platform/clock.h"
#include "platform/scheduler.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// What an export needs of one edit state: where its pictures and sound come from, the length
// of the cut, the canvas, the settings, and the captions as SRT text when a caption file is
// wanted.
struct RecordingExportJob {
    RecordingExportSourceMaker source;
    // Output seconds of the whole cut.
    double duration = 0;
    // The canvas layout's size in pixels.
    QSizeF canvas;
    bool canvasHasBackground = true;
    RecordingExportSettings settings;
    // The SRT text for a frame duration (seconds); unset: no caption file.
    std::function<QString(double frame)> subtitles;
};

// One export from the edited recording to a finished file: MP4 or MOV (H.264 or HEVC, ProRes
// 4444 with its alpha where transparency is kept), sound-only M4A, or a looping GIF, with an
// SRT file beside a whole-cut export when asked. Everything is written to a hidden
// ".exporting-<UUID>.<ext>" file in the destination's folder, which replaces the destination in
// one rename once it is complete; on every other way out it is removed and the destination is
// left as it was.
//
// Pictures are composed by two worker threads ahead of the encoder; at most
// `framesInFlight()` composed frames (3) exist at once, however long the export, and the
// encoder's threads (five at 1080p on ten cores or more) hold their own few. What an export
// freed is given back when it ends.
//
// A stall watchdog (`watch`, called every 200 ms, see RecordingExportWatchdog) stops an export
// that reads nothing for `stallLimit` seconds.
class RecordingExporter final {
public:
    using Progress = std::function<void(double)>;
    using Span = std::pair<double, double>;

    explicit RecordingExporter(RecordingExportJob job);
    RecordingExporter(const RecordingExporter&) = delete;
    RecordingExporter& operator=(const RecordingExporter&) = delete;
    ~RecordingExporter();

    const RecordingExportJob& job() const { return job_; }
    // The export's frame size in pixels (0 × 0 for sound only).
    QSizeF outputSize() const { return job_.settings.size(job_.canvas); }
    bool transparent() const { return job_.settings.transparent(job_.canvasHasBackground); }
    bool wantsSubtitles() const;

    // Stops the running export and every later one (the flag stays set). Any thread.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }
    double stallLimit() const { return stallLimit_.load(); }
    void setStallLimit(double seconds) { stallLimit_.store(seconds); }
    // Frames composed or being composed ahead of the encoder: one waiting besides each worker's
    // own kept the encoder as busy as two did, 3 MB a frame less at 1080p.
    int framesInFlight() const { return workerCount() + 1; }

    // Runs one export on the calling thread: the whole cut, or `range` clamped to it (then
    // without a caption file). `progress` is called from this thread with values from 0 to 1;
    // the last 1 comes before the file is moved into place. None on success.
    std::optional<RecordingExportError> exportTo(const QString& destination, const std::optional<Span>& range = {},
                                                 const Progress& progress = {});

    // One sample of a size estimate, a movie's: `span` (within the cut) exported into `file`
    // after the `leadIn` seconds before it (as far as the cut has them), which are encoded but
    // not weighed, so that the encoder is under way in the span as it is in a whole export.
    // What the span's pictures and sound weigh, the bytes of the file's opening key picture,
    // and the seconds the span's own frames took; none when the export fails.
    struct Sample {
        qint64 bytes = 0;
        qint64 openingKeyBytes = 0;
        double seconds = 0;
    };
    std::optional<Sample> sample(const QString& file, Span span, double leadIn);

    // The stall check, with the time of the watchdog's clock. Any thread.
    void watch(platform::TimePoint now);

    // The pictures' encoding of an export of `size` pixels, when the build can encode HEVC or not.
    static media::MoviePictures moviePictures(const RecordingExportSettings& settings, QSizeF size,
                                              bool transparent, bool hevcEncodes);

    // The name of a temporary export file with extension `extension`.
    static QString temporaryName(const QString& extension);
    // Whether `name` is exactly such a name.
    static bool isTemporaryName(const QString& name);
    // Whether `path` is the temporary file of an export running in this program.
    static bool isRunningTemporary(const QString& path);

private:
    struct Run;
    // What a sample's movie weighs from `from` seconds of its run on.
    struct Weighing {
        double from = 0;
        qint64 bytes = 0;
        qint64 openingKey = 0;
    };
    static int workerCount();
    std::optional<RecordingExportError> runExport(const QString& destination, const std::optional<Span>& range,
                                                  const Progress& progress, Weighing* weighing);
    std::optional<RecordingExportError> writeMovie(Run& run, const QString& file, Span span,
                                                   const Progress& progress);
    std::optional<RecordingExportError> writeGif(Run& run, const QString& file, Span span,
                                                 const Progress& progress);
    std::optional<RecordingExportError> ended(Run& run, Span span);

    RecordingExportJob job_;
    std::atomic<bool> cancelled_{false};
    std::atomic<double> stallLimit_{30};

    // The run under way, as the watchdog sees it.
    std::mutex watchLock_;
    Run* running_ = nullptr;
};

// Calls `watch` of an exporter every 200 ms on a scheduler's thread while it lives; holds the
// exporter weakly.
class RecordingExportWatchdog final {
public:
    RecordingExportWatchdog(platform::Scheduler& scheduler, std::weak_ptr<RecordingExporter> exporter);
    RecordingExportWatchdog(const RecordingExportWatchdog&) = delete;
    RecordingExportWatchdog& operator=(const RecordingExportWatchdog&) = delete;
    ~RecordingExportWatchdog();

private:
    platform::Scheduler& scheduler_;
    platform::TimerId timer_ = platform::TimerId::none;
};

// Removes from `folder` the temporary files of exports that never ended: exact temporary names
// created more than an hour before `now`, never those of exports running in this program.
// Returns how many went; failures are passed over.
int sweepUnfinishedExports(const QString& folder, const QDateTime& now);
// Removes every item of `folder` created more than a day before `now`.
int sweepOldItems(const QString& folder, const QDateTime& now, qint64 ageSeconds);
