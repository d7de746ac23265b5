/*
 * Keeps the export settings and derives three things from them: an estimate, a sample picture and
 * the export itself. Each runs on a worker thread and posts its result to the application's
 * thread, where the panel's state is changed. The posted calls check that the panel still exists,
 * and those of the estimate and the sample also compare a generation number, so that an answer to
 * an older question is dropped. Changed settings or edits start the estimate and sample anew,
 * while start, progressed and ended carry the export through its phases.
 */
#include "editor/export/recording_export_panel.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "editor/recording_editor_model.h"
#include "media/media_samples.h"
#include "platform/platform.h"
#include "platform/volumes.h"
#include "platform/pasteboard.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "recorder/recording_after_save.h"
#include "recorder/recording_library.h"
#include "recorder/recording_preview.h"
#include "recorder/recording_reveal.h"
#include "recorder/recording_thumbnail.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <cmath>

namespace {

const QString folderKey = QStringLiteral("TavelinCaptureExportFolder");
// Bytes asked for on top of the scaled estimate, so even a tiny export needs this much free space.
constexpr qint64 spaceMargin = 50'000'000;

// Looks the text up at run time; callers wrap their literals in QT_TRANSLATE_NOOP so that the
// translation tools find them under the same context.
QString panelText(const char* text)
{
    return QCoreApplication::translate("RecordingExportPanel", text);
}

platform::TimePoint panelNow()
{
    return platform::Platform::current().scheduler().clock().now();
}

// The first name in `folder` that clashes with nothing: "Base.ext", "Base 2.ext"…, with its
// caption file's name free too when `subtitles`.
QString freeExportName(const QDir& folder, const QString& base, const QString& extension, bool subtitles)
{
    // With "Demo.mp4" and "Demo 2.srt" in the folder and subtitles wanted, the answer is "Demo
    // 3.mp4", because movie and captions must share one stem.
    for (int number = 1;; ++number) {
        const QString stem = number == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(number);
        const QString file = folder.filePath(stem + QLatin1Char('.') + extension);
        if (!QFileInfo::exists(file) && !(subtitles && QFileInfo::exists(folder.filePath(stem + QStringLiteral(".srt")))))
            return file;
    }
}

} // namespace

RecordingExportPanel::RecordingExportPanel(RecordingEditorModel* editor, JobMaker jobs, QObject* parent)
    : QObject(parent), editor_(editor), jobs_(std::move(jobs)), folder_(initialFolder())
{
    started_ = panelNow();
    const RecordingExportMemory memory = editor_ ? editor_->exportMemory() : RecordingExportMemory();
    // Opens with the settings remembered for the format used last.
    settings_ = memory.settingsFor(memory.last);
}

RecordingExportPanel::~RecordingExportPanel()
{
    // The estimate and the export stop at their next picture; a still is one picture.
    closed();
    // Blocks until each worker returns, so the cancelling above has to come first. Results they
    // posted meanwhile run later and find their guard null. Threads that have already deleted
    // themselves are null here.
    for (const QPointer<QThread>& worker : std::as_const(workers_))
        if (worker)
            worker->wait();
}

// A folder chosen earlier wins if it is a non-empty string. Otherwise the recording folder of the
// preferences is used, with a leading "~" replaced: "~/Videos" under the home /home/me becomes
// "/home/me/Videos".
QString RecordingExportPanel::initialFolder()
{
    const QVariant stored = platform::Platform::current().defaults().value(folderKey);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    QString folder = PrefsStore::shared().config().recording.folder;
    if (folder.startsWith(QLatin1Char('~')))
        folder = QDir::homePath() + folder.mid(1);
    return folder;
}

// Kept apart from the user's own folder because start sweeps old items out of it before a
// clipboard export.
QString RecordingExportPanel::clipboardFolder()
{
    return QDir(PrefsStore::supportDirectory()).filePath(QStringLiteral("Exports for the clipboard"));
}

// A sound has no picture to draw captions on, so the flag counts for nothing with m4a although it
// stays set in the settings.
bool RecordingExportPanel::burnsCaptions(const RecordingExportSettings& settings)
{
    return settings.format != RecordingExportSettings::Format::m4a && settings.burnCaptions;
}

void RecordingExportPanel::setSettings(const RecordingExportSettings& settings)
{
    if (settings == settings_)
        return;
    const RecordingExportSettings previous = settings_;
    settings_ = settings;
    // A new format brings back everything last remembered for it. Of the settings passed in, only
    // the format and the destination survive, so other changes made in the same call are dropped.
    if (settings.format != previous.format && editor_ && editor_->project()) {
        RecordingExportSettings restored = editor_->exportMemory().settingsFor(settings.format);
        restored.destination = settings.destination;
        settings_ = restored;
    }
    if (editor_)
        editor_->rememberExport(settings_);
    // A result or an error belongs to the settings before the change; a running export keeps its
    // phase. Set directly rather than through setPhase, so that the one signal below covers both
    // changes.
    if (phase_.kind == Phase::Kind::done || phase_.kind == Phase::Kind::failed)
        phase_ = Phase();
    emit changed();
    measure();
    // The sample has a fixed format and resolution, so it is drawn again only when burned captions
    // appear or vanish. Going from mp4 with burned captions to m4a counts as such a change.
    if (burnsCaptions(previous) != burnsCaptions(settings_))
        makeSample();
}

void RecordingExportPanel::setFolder(const QString& folder)
{
    folder_ = folder;
    platform::Platform::current().defaults().setValue(folderKey, folder);
    emit changed();
}

// Builds a whole job just to learn the canvas; without a project or a job the settings work from
// an empty one.
QSizeF RecordingExportPanel::outputSize() const
{
    if (!editor_ || !editor_->project())
        return settings_.size(QSizeF(0, 0));
    const std::optional<RecordingExportJob> job = jobs_(*editor_, settings_);
    return settings_.size(job ? job->canvas : QSizeF(0, 0));
}

// Measures the cut, not the whole recording, and a cut of exactly longestGif still passes. start
// refuses to run while this is true.
bool RecordingExportPanel::gifTooLong() const
{
    return settings_.format == RecordingExportSettings::Format::gif && editor_ && editor_->cut().duration > longestGif;
}

bool RecordingExportPanel::canBeTransparent() const
{
    if (!editor_ || !editor_->project())
        return false;
    const std::optional<RecordingExportJob> job = jobs_(*editor_, settings_);
    return job && !job->canvasHasBackground;
}

bool RecordingExportPanel::hasCaptions() const
{
    return editor_ && !editor_->effects().captions.hidden && !editor_->effects().captions.items.isEmpty();
}

// The clipboard gets a single file, so a caption file beside it would be lost. Changed in a copy,
// which leaves the user's choice in settings_ for the next export to a folder.
RecordingExportSettings RecordingExportPanel::exported() const
{
    RecordingExportSettings settings = settings_;
    if (settings.destination == RecordingExportSettings::Destination::clipboard)
        settings.saveSubtitles = false;
    return settings;
}

void RecordingExportPanel::runOff(std::function<void()> work)
{
    // Drops the workers that are done, so the list doesn't grow with each estimate and sample.
    workers_.removeIf([](const QPointer<QThread>& worker) { return !worker || worker->isFinished(); });
    QThread* thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    workers_.append(thread);
    thread->start();
}

// Calls off an estimate at whatever stage it is: waiting for its timer, exporting samples, or
// finished with its result still queued. estimating_ is left to the caller.
void RecordingExportPanel::cancelEstimate()
{
    if (estimateTimer_ != platform::TimerId::none) {
        platform::Platform::current().scheduler().cancel(estimateTimer_);
        estimateTimer_ = platform::TimerId::none;
    }
    // Set before the exporter is cancelled: the sample then fails with the flag already up, and is
    // not tried a second time.
    if (estimateCancelled_)
        estimateCancelled_->store(true);
    if (estimateExporter_)
        estimateExporter_->cancel();
    // The worker holds shared pointers of its own, so letting go here frees nothing it still uses.
    estimateCancelled_.reset();
    estimateExporter_.reset();
    estimateWatchdog_.reset();
    // Makes a result that is already queued count as out of date.
    ++estimateGeneration_;
}

void RecordingExportPanel::measure()
{
    cancelEstimate();
    if (phase_.kind == Phase::Kind::exporting || !editor_ || !editor_->media())
        return;
    std::optional<RecordingExportJob> job = jobs_(*editor_, settings_);
    if (!job)
        return;
    estimating_ = true;
    // Until a new result arrives, start falls back on the guess from the bit rates.
    estimate_.reset();
    emit changed();
    // Read after cancelEstimate has raised it, so this number belongs to the new estimate alone.
    const quint64 generation = estimateGeneration_;
    QPointer<RecordingExportPanel> guard(this);
    // Each call restarts the delay, so a quick run of changes is measured once, after the last of
    // them.
    estimateTimer_ = platform::Platform::current().scheduler().after(
        platform::seconds(estimateDelay), [guard, generation, job = std::move(*job)] {
            if (!guard || guard->estimateGeneration_ != generation)
                return;
            guard->estimateTimer_ = platform::TimerId::none;
            auto exporter = std::make_shared<RecordingExporter>(job);
            auto cancelled = std::make_shared<std::atomic<bool>>(false);
            // Stored before the worker starts, so that cancelEstimate can reach the samples from
            // their first moment.
            guard->estimateExporter_ = exporter;
            guard->estimateCancelled_ = cancelled;
            guard->estimateWatchdog_ =
                std::make_unique<RecordingExportWatchdog>(platform::Platform::current().scheduler(), exporter);
            guard->runOff([guard, generation, exporter, cancelled] {
                const std::optional<RecordingExportEstimate::Result> result =
                    RecordingExportEstimate::measure(*exporter, *cancelled);
                // Posted to the application and not to the panel, which may be gone by then; the
                // guard is looked at only on the thread that owns the panel.
                QMetaObject::invokeMethod(
                    qApp,
                    [guard, generation, result] {
                        if (!guard || guard->estimateGeneration_ != generation)
                            return;
                        guard->estimateWatchdog_.reset();
                        guard->estimateExporter_.reset();
                        guard->estimateCancelled_.reset();
                        guard->estimate_ = result;
                        guard->estimating_ = false;
                        emit guard->changed();
                    },
                    Qt::QueuedConnection);
            });
        });
}

void RecordingExportPanel::makeSample()
{
    // Raised before the early returns, so a sample still being drawn is dropped even when no new
    // one follows.
    const quint64 generation = ++sampleGeneration_;
    if (!editor_ || !editor_->media())
        return;
    RecordingExportSettings look = settings_;
    look.format = RecordingExportSettings::Format::mp4;
    look.resolution = RecordingExportSettings::Resolution::original;
    // Judged by the real settings, as look is already an mp4 here: an m4a export shows no captions
    // in its sample.
    look.burnCaptions = burnsCaptions(settings_);
    std::optional<RecordingExportJob> job = jobs_(*editor_, look);
    if (!job)
        return;
    const double duration = job->duration;
    // Keeps the moment inside the output, at least 0.05 s before its end: with a duration of 10
    // and the playhead at 12 it is 9.95, and with a duration of 0.02 it is 0.
    const double at = std::min(std::max(duration - 0.05, 0.0), std::max(editor_->playhead(), 0.0));
    QPointer<RecordingExportPanel> guard(this);
    runOff([guard, generation, job = std::move(*job), at] {
        QImage picture;
        const QSizeF canvas = job.canvas;
        // Shrinks the longer side to 640 and never enlarges: 1920×1080 becomes 640×360, while
        // 320×200 stays. The 1.0 in the divisor keeps an empty canvas from dividing by zero.
        const double scale = std::min(1.0, 640.0 / std::max({canvas.width(), canvas.height(), 1.0}));
        const QSize size(std::max(2, int(std::lround(canvas.width() * scale))),
                         std::max(2, int(std::lround(canvas.height() * scale))));
        QString why;
        if (std::unique_ptr<RecordingExportSource> source = job.source ? job.source(size, 30, &why) : nullptr)
            picture = source->frame(at, &why);
        QMetaObject::invokeMethod(
            qApp,
            [guard, generation, picture] {
                if (!guard || guard->sampleGeneration_ != generation)
                    return;
                // A null picture, from a source that could not be made or drawn, replaces the
                // earlier sample too.
                guard->sample_ = picture;
                emit guard->changed();
            },
            Qt::QueuedConnection);
    });
}

// A finished export no longer matches the edits, so its result is cleared, while an error stays.
// Nothing is measured or drawn while another sidebar shows; opened does that on return.
void RecordingExportPanel::editsChanged()
{
    if (phase_.kind == Phase::Kind::done)
        setPhase(Phase());
    if (editor_ && editor_->sidebar() == RecordingEditorSidebar::exportPanel) {
        measure();
        makeSample();
    }
}

void RecordingExportPanel::opened()
{
    if (phase_.kind == Phase::Kind::done || phase_.kind == Phase::Kind::failed)
        setPhase(Phase());
    measure();
    makeSample();
}

// A running export goes on while the panel is hidden; only the estimate and the sample are called
// off.
void RecordingExportPanel::hidden()
{
    cancelEstimate();
    if (estimating_) {
        estimating_ = false;
        emit changed();
    }
    ++sampleGeneration_;
}

void RecordingExportPanel::closed()
{
    cancelEstimate();
    ++sampleGeneration_;
    if (exporter_)
        exporter_->cancel();
}

// Only asks the exporter to end. The phase stays at exporting until ended receives the cancelled
// outcome, so start is refused until then.
void RecordingExportPanel::stop()
{
    if (exporter_)
        exporter_->cancel();
}

void RecordingExportPanel::openExported()
{
    if (phase_.kind != Phase::Kind::done)
        return;
    RecordingOpener opener(platform::Platform::current().workspace());
    opener.open(QUrl::fromLocalFile(phase_.file));
}

void RecordingExportPanel::revealExported()
{
    if (phase_.kind == Phase::Kind::done)
        RecordingReveal::show(phase_.file);
}

void RecordingExportPanel::setPhase(Phase phase)
{
    if (phase == phase_)
        return;
    phase_ = std::move(phase);
    emit changed();
}

void RecordingExportPanel::start()
{
    if (phase_.kind == Phase::Kind::exporting || gifTooLong() || !editor_ || !editor_->media())
        return;
    cancelEstimate();
    // Only the running measurement is called off; a result that has already arrived stays in
    // estimate_ and serves the space check below.
    estimating_ = false;
    const RecordingExportSettings settings = exported();
    std::optional<RecordingExportJob> job = jobs_(*editor_, settings);
    if (!job)
        return;
    // The name made safe for a file as the library makes it.
    const QString base = RecordingLibrary::cleanName(editor_->name())
                             .value_or(panelText(QT_TRANSLATE_NOOP("RecordingExportPanel", "Recording")));
    const bool clipboard = settings.destination == RecordingExportSettings::Destination::clipboard;
    const QString target = clipboard ? clipboardFolder() : folder_;
    exporter_ = std::make_shared<RecordingExporter>(*job);
    const bool subtitles = exporter_->wantsSubtitles();
    const qint64 bytes = estimate_ ? estimate_->bytes : RecordingExportEstimate::guess(*job).bytes;
    // An estimate of 100 MB asks for 180 MB: 130 with the allowance for a low estimate, plus the
    // margin of 50.
    const qint64 needed = qint64(double(bytes) * 1.3) + spaceMargin;
    started_ = panelNow();
    // Lets the first progress report through, whatever time the previous export last showed one.
    shownAt_.reset();
    // Set before the worker starts, because progressed ignores reports in any other phase.
    setPhase(Phase{Phase::Kind::exporting, 0, std::nullopt, {}, false, std::nullopt, {}});
    watchdog_ = std::make_unique<RecordingExportWatchdog>(platform::Platform::current().scheduler(), exporter_);

    // The folder, the space, the sweeps and the name are the export's own work, off the main
    // thread: a slow or stalled volume holds the export back, never the window.
    QPointer<RecordingExportPanel> guard(this);
    const QString extension = RecordingExportSettings::name(settings.format);
    const platform::Volumes& volumes = platform::Platform::current().volumes();
    runOff([guard, exporter = exporter_, target, clipboard, base, extension, subtitles, settings, needed, &volumes] {
        // Each way out of the work must call this once: only ended lets go of the exporter and
        // takes the panel out of the exporting phase. The settings travel along because the
        // panel's own may change during the export.
        const auto end = [guard, settings, subtitles](const Outcome& outcome) {
            QMetaObject::invokeMethod(
                qApp, [guard, outcome, settings, subtitles] { if (guard) guard->ended(outcome, settings, subtitles); },
                Qt::QueuedConnection);
        };
        Outcome refused;
        if (!QDir().mkpath(target)) {
            Log::error(QStringLiteral("Export: folder not made: %1").arg(target));
            refused.error = RecordingExportError::failed();
            end(refused);
            return;
        }
        // A volume that can't tell its free space doesn't hold the export back.
        if (const std::optional<qint64> free = volumes.availableCapacity(target); free && *free < needed) {
            refused.error = RecordingExportError::noSpace(needed, *free);
            end(refused);
            return;
        }
        const QDateTime now = QDateTime::currentDateTime();
        if (clipboard)
            sweepOldItems(target, now, 86'400);
        // Done before the name is chosen, so a name that the sweep frees can be used again.
        sweepUnfinishedExports(target, now);
        const QString file = freeExportName(QDir(target), base, extension, subtitles);
        // The progress function only posts, so the export never waits for the window to redraw.
        const std::optional<RecordingExportError> failure = exporter->exportTo(file, std::nullopt, [guard](double p) {
            QMetaObject::invokeMethod(
                qApp, [guard, p] { if (guard) guard->progressed(p); }, Qt::QueuedConnection);
        });
        Outcome outcome;
        if (failure) {
            outcome.error = *failure;
        } else {
            outcome.file = file;
            // Read here because decoding is slow work. A clipboard export shows just a toast and a
            // sound has no picture, so neither needs one.
            if (!clipboard && settings.format != RecordingExportSettings::Format::m4a)
                outcome.thumbnail = RecordingThumbnail::of(file, previewThumbnailPixels);
        }
        // The export gave back what it freed when it ended; what reading the thumbnail freed
        // goes back too (30 MB of a 1080p movie's decoding otherwise stays resident).
        media::returnFreedMemory();
        end(outcome);
    });
}

void RecordingExportPanel::progressed(double progress)
{
    // A report that arrives once the export is over must not bring the exporting phase back.
    if (phase_.kind != Phase::Kind::exporting)
        return;
    const platform::TimePoint now = panelNow();
    // At most one change every 0.1 s, but the final report is shown whatever the time since the
    // last.
    if (shownAt_ && platform::toSeconds(now - *shownAt_) <= 0.1 && progress < 1)
        return;
    shownAt_ = now;
    const double elapsed = platform::toSeconds(now - started_);
    std::optional<double> left;
    // Assumes the rest goes at the pace so far: 25% after 10 s leaves 0.75 × 10 / 0.25 = 30 s. Up
    // to 3% there is too little to go by, and no time is given.
    if (progress > 0.03)
        left = (1 - progress) * elapsed / progress;
    setPhase(Phase{Phase::Kind::exporting, progress, left, {}, false, std::nullopt, {}});
}

void RecordingExportPanel::ended(const Outcome& outcome, const RecordingExportSettings& settings, bool subtitles)
{
    exporter_.reset();
    watchdog_.reset();
    if (!outcome.file) {
        // Cancelling is no failure: the panel returns to its default phase and a toast says so.
        if (outcome.error.kind == RecordingExportError::Kind::cancelled) {
            setPhase(Phase());
            CaptureToast::shared().show(panelText(QT_TRANSLATE_NOOP("RecordingExportPanel", "Export cancelled")));
        } else {
            setPhase(Phase{Phase::Kind::failed, 0, std::nullopt, {}, false, std::nullopt, outcome.error.description()});
        }
        return;
    }
    std::optional<QString> captionFile;
    if (subtitles) {
        const QFileInfo info(*outcome.file);
        // Rebuilds the caption name that freeExportName kept free. The complete base name cuts
        // only the last suffix, so "Talk 1.2.mp4" gives "Talk 1.2.srt".
        captionFile = info.dir().filePath(info.completeBaseName() + QStringLiteral(".srt"));
    }
    finished(*outcome.file, settings, captionFile, outcome.thumbnail);
}

void RecordingExportPanel::finished(const QString& file, const RecordingExportSettings& settings,
                                    const std::optional<QString>& subtitles,
                                    const std::optional<QImage>& thumbnail)
{
    if (settings.destination == RecordingExportSettings::Destination::clipboard) {
        // Percent-encoded, as both clipboard formats hold a URI: "Demo 2.mp4" ends up as
        // "Demo%202.mp4".
        const QByteArray uri = QUrl::fromLocalFile(file).toEncoded();
        // The first format is the general list of URIs, each line ended by CR LF. The second is
        // the one GNOME's file manager uses, with the action on a line before the URI and no line
        // break at the end.
        platform::Platform::current().pasteboard().setData({{QStringLiteral("text/uri-list"), uri + "\r\n"},
                                                             {QStringLiteral("x-special/gnome-copied-files"), "copy\n" + uri}});
        setPhase(Phase{Phase::Kind::done, 1, std::nullopt, file, true, std::nullopt, {}});
        CaptureToast::shared().show(panelText(QT_TRANSLATE_NOOP("RecordingExportPanel", "Exported and copied")));
        return;
    }
    setPhase(Phase{Phase::Kind::done, 1, std::nullopt, file, false, subtitles, {}});
    // Only exports to a folder get this far; a clipboard export has returned above and is not
    // added to the library.
    RecordingLibrary::shared().remember(file);
    RecordingLibrary::shared().refresh();
    const bool sound = settings.format == RecordingExportSettings::Format::m4a;
    const QString title = sound ? panelText(QT_TRANSLATE_NOOP("RecordingExportPanel", "Sound exported"))
                                : panelText(QT_TRANSLATE_NOOP("RecordingExportPanel", "Video exported"));
    // The exported file's card, on the main screen and without "Edit"; a sound has no picture.
    // Where nothing presents cards, the toast says it instead.
    if (!RecordingPreview::show({file, thumbnail, title, std::nullopt, false}))
        CaptureToast::shared().show(title);
}
