// The editor model's saving on the save queue (soon after a change, or now and waited for),
// a copy saved elsewhere, closing, the Trash, renaming and following a moved package.
#include "editor/recording_editor_model.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "platform/file_reference.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "recorder/recording_library.h"
#include "recorder/recording_package.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <variant>

namespace {

// Each further change restarts this wait, so a run of quick edits ends in one write, 500 ms after
// the last of them.
constexpr auto saveDelay = std::chrono::milliseconds(500);
// The longest saveNow(true) blocks its caller. The write itself isn't stopped when this runs out.
constexpr int savingWaitMs = 2000;

// Shared by the save job, its callback on the main thread and a waiting caller. The job fills
// `written`, `error` and `told` before it releases `done`, so whoever acquires `done` reads
// finished values. `taken` is claimed by whichever side reports the result first.
struct SaveOutcome {
    QSemaphore done;
    std::atomic<bool> taken{false};
    bool written = false;
    QString error;
    QString told;
};

} // namespace

void RecordingEditorModel::scheduleSave()
{
    if (closed_ || !platform::Platform::currentIfInstalled())
        return;
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    if (saveWork_ != platform::TimerId::none)
        scheduler.cancel(saveWork_);
    // The timer can fire after the model is gone, so it holds a guarded pointer, not `this`.
    QPointer<RecordingEditorModel> guard(this);
    saveWork_ = scheduler.after(saveDelay, [guard] {
        if (guard) {
            // Cleared first, as this timer has already fired and saveNow would otherwise try to
            // cancel it.
            guard->saveWork_ = platform::TimerId::none;
            guard->saveNow(false);
        }
    });
    emit saveStateChanged();
}

// Returns whether the package was written, or nothing when there is no project, when the caller
// doesn't wait, or when the wait runs out. Nothing therefore means "not known yet", not "failed".
std::optional<bool> RecordingEditorModel::saveNow(bool waiting)
{
    if (saveWork_ != platform::TimerId::none) {
        if (platform::Platform::currentIfInstalled())
            platform::Platform::current().scheduler().cancel(saveWork_);
        saveWork_ = platform::TimerId::none;
    }
    if (!project_)
        return std::nullopt;
    // The edits live in `state_` while the user works; they are folded into `project_` here, just
    // before it is copied for the job.
    project_->edits = state_.intoEdits(project_->edits);
    // A package moved or renamed meanwhile is written where it now is.
    if (reference_) {
        const std::optional<QString> now = reference_->resolve();
        // Both paths are standardised first, so two spellings of one path don't count as a move.
        // This has to come before the job below, which takes its target from `url_`.
        if (now && RecordingLibrary::standardised(*now) != RecordingLibrary::standardised(url_)) {
            if (movedHandler_)
                movedHandler_(url_, *now);
            else
                moved(*now);
        }
    }
    auto outcome = std::make_shared<SaveOutcome>();
    auto ticket = this->ticket();
    // The job works on its own copies of the project and the path, so edits made while it is
    // queued or writing can't reach it.
    RecordingEditorFiles::saveQueue().async([project = *project_, target = url_, outcome, ticket] {
        QString error;
        outcome->written = RecordingPackage::write(project, target, &error);
        if (!outcome->written) {
            outcome->error = error;
            outcome->told = RecordingEditorFiles::saveFailureText(target, error);
        }
        // Released on the queue itself: when the main thread is the one waiting, the callback
        // posted below can't run until that wait is over.
        outcome->done.release();
        onMainThread(ticket, [outcome](RecordingEditorModel& model) {
            if (!outcome->taken.exchange(true))
                model.saveEnded(outcome->written, outcome->told, outcome->error);
        });
    });
    emit saveStateChanged();
    if (!waiting)
        return std::nullopt;
    // After a timeout `taken` is still unset, so the posted callback reports the result once the
    // write ends.
    if (!outcome->done.tryAcquire(1, savingWaitMs))
        return std::nullopt;
    // The callback still arrives after a wait that succeeded; it finds `taken` set and does
    // nothing, so saveEnded runs once for each write.
    if (!outcome->taken.exchange(true))
        saveEnded(outcome->written, outcome->told, outcome->error);
    return outcome->written;
}

void RecordingEditorModel::saveEnded(bool written, const QString& told, const QString& why)
{
    if (written) {
        const bool was = failure_.has_value();
        failure_.reset();
        if (was)
            emit saveStateChanged();
        emit saved(true);
        return;
    }
    Log::error(QStringLiteral("Editor: project not saved: ") + why);
    failure_ = told;
    // The toast is shown for the first failure only. A later success clears `failure_` but not
    // this flag, so further failures show through the save state alone.
    if (!saveFailedSaid_) {
        saveFailedSaid_ = true;
        CaptureToast::shared().show(told);
    }
    emit saveStateChanged();
    emit saved(false);
}

// Without a project `done` is called before this returns; otherwise it is called later on the main
// thread, so callers must cope with both.
void RecordingEditorModel::saveCopy(const QString& folder, CopyDone done)
{
    if (!project_) {
        done(std::nullopt, text(LoadProblem::damaged));
        return;
    }
    // The copy gets the edits not yet saved, while `project_` stays as it was.
    RecordingProject copy = *project_;
    copy.edits = state_.intoEdits(copy.edits);
    // The package's movies are copied whole: on the save queue, which also keeps the copy
    // from overlapping a write of the package.
    RecordingEditorFiles::saveQueue().async(
        [copy = std::move(copy), package = url_, folder, done = std::move(done), ticket = ticket()] {
            QString error;
            std::optional<QString> path = RecordingEditorFiles::saveCopy(copy, package, folder, &error);
            onMainThread(ticket, [path = std::move(path), error, done](RecordingEditorModel&) {
                done(path, error);
            });
        });
}

void RecordingEditorModel::close()
{
    // A save still waiting for its timer is queued now, without blocking. It has to come before
    // `closed_` is set and the editor lets go.
    if (saveWork_ != platform::TimerId::none)
        saveNow(false);
    *loadCancelled_ = true;
    ++buildGeneration_;
    ++pictureGeneration_;
    // From here scheduleSave does nothing and media loaded after a move is dropped.
    closed_ = true;
    resumeAfterSeek_ = false;
    resumeAfterScrub_ = false;
    if (player_)
        player_->pause();
}

void RecordingEditorModel::moveToTrash()
{
    // The delayed save is dropped, not run. Clearing `saveWork_` also keeps close() from queueing
    // a write to a package that is on its way to the Trash.
    if (saveWork_ != platform::TimerId::none) {
        platform::Platform::current().scheduler().cancel(saveWork_);
        saveWork_ = platform::TimerId::none;
    }
    // Whatever is still queued for this package is written before it moves.
    RecordingEditorFiles::saveQueue().drain();
    // Set before the library is called, so that a change made meanwhile can't schedule another
    // save.
    closed_ = true;
    // The library closes this editor, moves the package and tells of a refusal.
    RecordingLibrary::shared().moveToTrash(url_);
}

void RecordingEditorModel::rename()
{
    if (renaming_ || name_ == RecordingEditorFiles::packageName(url_))
        return;
    renaming_ = true;
    const QPointer<RecordingEditorModel> self(this);
    const QString from = url_;
    // The library claims the name, keeps its index and tells the windows controller of the
    // move before the result comes back.
    RecordingLibrary::shared().rename(url_, name_, [self, from](RecordingLibrary::RenameResult result) {
        if (!self)
            return;
        const QString* to = std::get_if<QString>(&result);
        // The move is applied only if nobody has done so yet. After a rename from A to B, `url_`
        // may already be B, or C if the package moved again; only while it is still A is there
        // something to do.
        if (to && RecordingLibrary::standardised(*to) != RecordingLibrary::standardised(self->url_) &&
            RecordingLibrary::standardised(from) == RecordingLibrary::standardised(self->url_)) {
            if (self->movedHandler_)
                self->movedHandler_(self->url_, *to);
            else
                self->moved(*to);
        }
        self->finishRename(result);
    });
}

void RecordingEditorModel::finishRename(const RecordingLibrary::RenameResult& result)
{
    renaming_ = false;
    using Problem = RecordingLibrary::RenameError;
    if (std::holds_alternative<QString>(result)) {
        renameProblem_.reset();
    } else {
        // The refused name is replaced by the one the package still has. Problems other than the
        // two named below go back without a message.
        name_ = RecordingEditorFiles::packageName(url_);
        const Problem problem = std::get<Problem>(result);
        if (problem == Problem::taken)
            renameProblem_ = tr("Another recording already has this name.");
        else if (problem == Problem::failed)
            renameProblem_ = tr("It couldn't be renamed.");
        else
            renameProblem_.reset();
        emit nameChanged();
    }
    emit renameProblemChanged();
}

void RecordingEditorModel::moved(const QString& to)
{
    // Path, name and reference change together: saveNow compares `url_` with what `reference_`
    // resolves to, and rename compares `name_` with the name in `url_`.
    url_ = to;
    name_ = RecordingEditorFiles::packageName(to);
    reference_ = std::make_unique<platform::FileReference>(to);
    emit nameChanged();
    if (!project_)
        return;
    auto ticket = this->ticket();
    // Loading runs on a pool thread with a copy of the project. If it fails, the model keeps the
    // media it has.
    QThreadPool::globalInstance()->start([project = *project_, to, ticket] {
        QString why;
        std::optional<RecordingMedia> media = RecordingMedia::load(project, to, &why);
        if (!media)
            return;
        onMainThread(ticket, [media = std::move(*media), to](RecordingEditorModel& model) {
            // After two quick moves, to B and then to C, the media loaded for B arrives while
            // `url_` is C and is dropped.
            if (model.url_ != to || model.closed_)
                return;
            model.media_ = media;
            model.sharedMedia_ = std::make_shared<const RecordingMedia>(media);
            model.rebuild();
        });
    });
}
