// The editor model's loading and life: reading and checking the package off the main thread,
// the repair of a damaged one, showing what was read, and the name shown.
#include "editor/recording_editor_model.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "editor/recording_track_repairs.h"
#include "platform/file_reference.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "recorder/recording_clock.h"
#include "recorder/recording_package.h"
#include "recorder/recording_project_import.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

QString RecordingEditorModel::text(LoadProblem problem)
{
    if (problem == LoadProblem::unplayable)
        return tr("This project can't be played: its recording is missing or damaged.");
    return tr("This project can't be opened: it is damaged or incomplete.");
}

std::optional<QString> RecordingEditorModel::damageLine() const
{
    // None both before a recording is loaded and when its media reports no damage.
    if (!media_ || !media_->damage)
        return std::nullopt;
    const RecordingMedia::Damage& damage = *media_->damage;
    return tr("“%1” is damaged: it ends at %2 of %3. The rest of the recording can't be played or exported.")
        .arg(damage.file, RecordingClock::text(damage.end), RecordingClock::text(damage.expected));
}

RecordingEditorModel::Prepared RecordingEditorModel::prepare(const QString& package)
{
    // Runs in steps that each need the one before: the project file, its edits, then the media.
    // Exactly one of `ready` and `problem` is set on return, and `load` relies on that when it
    // reads `problem` without checking it.
    Prepared result;
    RecordingEditorFiles::sweepSaveLeftovers(package);
    // Read, decoded over the defaults, complete and naming only plain files in the package.
    QString damage;
    const std::optional<RecordingProject> project = RecordingPackage::read(package, &damage);
    std::optional<RecordingEditState> state;
    if (project) {
        // `damage` is filled by whichever check fails first. fromEdits writes its bare reason
        // there, and the next line wraps that reason with the project file's name; when the read
        // itself fails, its text is used as it came.
        if (const std::optional<QString> incomplete = project->incompleteness())
            damage = QStringLiteral("“%1”: %2").arg(QLatin1String(RecordingPackage::projectFile), *incomplete);
        else if (!(state = RecordingEditState::fromEdits(project->edits, &damage)))
            damage = QStringLiteral("“%1”: %2").arg(QLatin1String(RecordingPackage::projectFile), damage);
    }
    if (!state) {
        // The notice says only that the project is damaged; the log says where.
        Log::error(QStringLiteral("Editor: project not opened: %1 in “%2”").arg(damage, package));
        result.problem = LoadProblem::damaged;
        result.why = damage;
        return result;
    }
    QString why;
    std::optional<RecordingMedia> media = RecordingMedia::load(*project, package, &why);
    if (!media) {
        Log::error(QStringLiteral("Editor: project not loaded: ") + why);
        result.problem = LoadProblem::unplayable;
        result.why = why;
        return result;
    }
    // The edits were decoded without knowing the movie's length, so the clips are fitted to it
    // only now that the media is loaded.
    state->clips = RecordingClipEdits::clips(state->clips, media->length);
    result.ready = Ready{*project, *media, std::move(*state)};
    return result;
}

void RecordingEditorModel::onMainThread(const std::shared_ptr<Ticket>& ticket,
                                        std::function<void(RecordingEditorModel&)> work)
{
    // A write that ends as the program goes (its queue drains at exit) has nobody to tell.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // Posted to the application, not to the model, because the model may be gone by now. The
    // QPointer is looked at only inside the queued call, on the main thread where the model lives
    // and dies, so it can't vanish between the check and the work.
    QMetaObject::invokeMethod(
        application,
        [ticket, work = std::move(work)] {
            if (RecordingEditorModel* model = ticket->model.data())
                work(*model);
        },
        Qt::QueuedConnection);
}


RecordingEditorModel::RecordingEditorModel(const QString& package, QObject* parent)
    : QObject(parent), url_(package), name_(RecordingEditorFiles::packageName(package)),
      reference_(std::make_unique<platform::FileReference>(package)),
      loadCancelled_(std::make_shared<bool>(false))
{
    connect(clock_.get(), &RecordingEditorClock::timeChanged, this, &RecordingEditorModel::playheadChanged);
    // Without an installed engine there is no player, and `player_` stays null for the model's
    // whole life; code that uses it has to allow for that.
    if (engine_)
        player_ = engine_->player();
    if (player_) {
        connect(player_.get(), &RecordingPreviewPlayer::playingChanged, this,
                &RecordingEditorModel::playerPlayingChanged);
        connect(player_.get(), &RecordingPreviewPlayer::failed, this, &RecordingEditorModel::playerFailed);
    }
}

RecordingEditorModel::~RecordingEditorModel()
{
    *loadCancelled_ = true;
    // Pending timers can be withdrawn only while a platform is installed; a model that outlives it
    // skips this.
    if (platform::Platform::currentIfInstalled()) {
        platform::Scheduler& scheduler = platform::Platform::current().scheduler();
        if (saveWork_ != platform::TimerId::none)
            scheduler.cancel(saveWork_);
        if (clockWork_ != platform::TimerId::none)
            scheduler.cancel(clockWork_);
        if (wheelWork_ != platform::TimerId::none)
            scheduler.cancel(wheelWork_);
    }
    // The player goes first, telling nobody.
    if (player_)
        player_->disconnect(this);
    // Destroyed only after the disconnect above, so a signal sent while the player is torn down
    // can't reach a model that is itself half destroyed.
    player_.reset();
}

void RecordingEditorModel::load()
{
    *loadCancelled_ = true;
    // Each load owns a flag. If load A is followed by load B, A's flag is already true and its
    // result is dropped even when it lands after B's.
    loadCancelled_ = std::make_shared<bool>(false);
    auto ticket = this->ticket();
    QThreadPool::globalInstance()->start([package = url_, ticket, cancelled = loadCancelled_] {
        Prepared prepared = prepare(package);
        onMainThread(ticket, [prepared = std::move(prepared), cancelled](RecordingEditorModel& model) mutable {
            // The flag is set and read on the main thread only, so a plain bool is enough. A
            // cancelled load changes nothing and doesn't send loadEnded.
            if (*cancelled)
                return;
            if (prepared.ready) {
                model.show(std::move(*prepared.ready));
            } else {
                // A failure sets the problem and sends loadEnded alone, whereas `show` also sends
                // stateChanged before loadEnded follows.
                model.problemKind_ = prepared.problem;
                model.problem_ = text(*prepared.problem);
            }
            emit model.loadEnded();
        });
    });
}

void RecordingEditorModel::repair()
{
    // An unset problemKind_ also differs from `damaged`, so nothing starts before a load has
    // failed.
    if (project_ || closed_ || repairing_ || problemKind_ != LoadProblem::damaged)
        return;
    repairing_ = true;
    emit stateChanged();
    // The movie is read and the project file written on the save queue, as every write of the
    // package is; a project file is kept only when this editor opens it, edits included.
    RecordingEditorFiles::saveQueue().async([package = url_, ticket = ticket()] {
        // The check uses the same fromEdits that `prepare` runs, so a project file accepted here
        // won't be refused for its edits by the load that follows. It runs on the save queue and
        // must not touch the model.
        RecordingProjectImport::Result result = RecordingProjectImport::repair(
            package, [](const RecordingProject& project, QString* why) {
                return RecordingEditState::fromEdits(project.edits, why).has_value();
            });
        onMainThread(ticket, [result = std::move(result)](RecordingEditorModel& model) {
            model.repairEnded(result);
        });
    });
}

void RecordingEditorModel::repairEnded(const RecordingProjectImport::Result& result)
{
    repairing_ = false;
    // After a failure the problem is left in place, so canRepair stays true and the user can try
    // again. A link is named first, whatever the error is.
    if (result.error) {
        Log::error(QStringLiteral("Editor: project not repaired: ") + result.why);
        CaptureToast::shared().show(
            result.linked ? tr("The project couldn't be repaired: its folder or its recording is a link, and links aren't followed.")
            : *result.error == RecordingError::noVideo
                ? tr("The project couldn't be repaired: its recording is missing or damaged.")
                : tr("The project couldn't be repaired: its files can't be written."));
        emit stateChanged();
        return;
    }
    if (result.keptAs)
        CaptureToast::shared().show(QImage(), tr("Damaged project kept as “%1”").arg(*result.keptAs),
                                    tr("Repaired with default edits"));
    // The toasts above are shown even when the window was closed meanwhile; only the reload is
    // skipped.
    if (closed_)
        return;
    // Cleared before loading, so canRepair is false until the new load ends.
    problem_.reset();
    problemKind_.reset();
    load();
}

void RecordingEditorModel::show(Ready ready)
{
    // isLoaded is true from here on, though the cut and the preview follow further down. The
    // observers are told at the end, when all of it agrees.
    project_ = std::move(ready.project);
    media_ = std::move(ready.media);
    // A separate copy that can't change, which builds on other threads can hold while `media_`
    // stays with the model.
    sharedMedia_ = std::make_shared<const RecordingMedia>(*media_);
    problem_.reset();
    problemKind_.reset();
    state_ = std::move(ready.state);
    // The canvas is edited from its values in range.
    state_.canvas = state_.canvas.cleaned();
    // The families' tracks too; what one had to leave out is told.
    for (const QString& told : RecordingTrackRepairs::run(state_, media_->length)) {
        Log::error(QStringLiteral("Editor: ") + told);
        CaptureToast::shared().show(told);
    }
    // Computed after the repairs, since a cut made from clips or cards that they then changed
    // would no longer match the state.
    cut_ = RecordingCut(state_.clips, state_.effects.cards());
    // Written directly, so looksChanged isn't sent here.
    if (lookServices_.looksSetting)
        looks_ = lookServices_.looksSetting();
    // Emptied first, so a second load doesn't add to the old times. Releases are skipped: down at
    // 1.2, up at 1.3 and down at 0.5 give 0.5, 1.2 once sorted, the ascending order that
    // pressTimes promises.
    pressTimes_.clear();
    if (media_->pointer)
        for (const RecordingPointerTrack::Click& click : media_->pointer->clicks)
            if (click.down)
                pressTimes_.push_back(click.t);
    std::sort(pressTimes_.begin(), pressTimes_.end());
    // The callback holds a QPointer, so frames that arrive after the model is gone are dropped.
    filmstripJob_ = std::make_unique<RecordingFilmstrip::Job>(
        *media_, 48, [model = QPointer(this)](std::vector<RecordingFilmstrip::Frame> frames) {
            if (model) {
                model->filmstrip_ = std::move(frames);
                emit model->filmstripChanged();
            }
        });
    rebuild();
    // The request is used up before it is acted on, so a later load doesn't open the export tab
    // again.
    if (exportWhenLoaded_) {
        exportWhenLoaded_ = false;
        showExport();
    }
    emit stateChanged();
}

void RecordingEditorModel::setName(const QString& name)
{
    // Changes only the name shown and always signals; moving the package on disk is left to
    // `rename`.
    name_ = name;
    emit nameChanged();
}

void RecordingEditorClock::setTime(double time)
{
    time_ = time;
    emit timeChanged();
}
