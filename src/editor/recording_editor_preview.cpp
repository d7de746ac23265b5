// The editor model's preview: the quality chosen, the builds made off the main thread and
// installed in the player, the still picture restyled for a look, the transport (seeks,
// playback, scrubbing, edit points) and the canvas's layout and zoom.
#include "editor/recording_editor_model.h"

#include "core/log.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

using Selection = RecordingEditorModel::Selection;

// How often the playhead follows the playing preview.
constexpr platform::Duration clockStep = platform::seconds(1.0 / 30);
// The preview's longer side at most, pixels (half of it in half quality).
constexpr double previewSideLimit = 2560;
// A playhead this near the end plays from the start.
constexpr double endMargin = 0.05;
// The least distance between the playhead and the edit point it jumps to.
constexpr double editPointMargin = 0.001;
// The key that setQuality writes and saved reads; changing it would make a stored choice
// unreadable, and the quality would fall back to full.
const QString qualityKey = QStringLiteral("TavelinCaptureEditorQuality");

} // namespace

namespace RecordingPreviewQualities {

// These words are what gets stored, so they stay untranslated and must match the "half" that saved
// compares against.
QString raw(RecordingPreviewQuality quality)
{
    return quality == RecordingPreviewQuality::half ? QStringLiteral("half") : QStringLiteral("full");
}

QString label(RecordingPreviewQuality quality)
{
    return quality == RecordingPreviewQuality::half ? RecordingEditorModel::tr("Half")
                                                    : RecordingEditorModel::tr("Full");
}

// Only a stored "half" gives half quality. A missing value, another word or no installed platform
// gives full.
RecordingPreviewQuality saved()
{
    platform::Platform* system = platform::Platform::currentIfInstalled();
    if (system && system->defaults().value(qualityKey).toString() ==
                      QLatin1String("half"))
        return RecordingPreviewQuality::half;
    return RecordingPreviewQuality::full;
}

} // namespace RecordingPreviewQualities

// ---- Preview: builds ----

RecordingEffects RecordingEditorModel::previewEffects() const
{
    // Works on a copy, so hiding the zooms and scenes for placement never reaches the edit state.
    // The result changes with placement, which is why playerPlayingChanged refreshes the picture
    // when that starts or ends.
    RecordingEffects effects = state_.effects;
    // The whole frame shows while a zoom's point is placed.
    if (placingZoom()) {
        effects.zoom.hidden = true;
        effects.scenes.hidden = true;
    }
    return effects;
}

// A snapshot taken on the main thread. The workers read this copy instead of the model, and land
// later compares it with the state to find what changed meanwhile.
RecordingPreviewRequest RecordingEditorModel::previewRequest() const
{
    RecordingPreviewRequest request;
    request.media = sharedMedia_;
    request.clips = state_.clips;
    request.canvas = state_.canvas;
    request.effects = previewEffects();
    request.maxSide = previewSide();
    return request;
}

void RecordingEditorModel::rebuild()
{
    if (closed_ || !media_ || !project_)
        return;
    // Numbers the build so that land accepts only the latest: with builds 4 and 5 under way, 4 is
    // dropped whichever finishes first.
    const int number = ++buildGeneration_;
    // Outdates a restyle in flight, whose result restyled then discards. refreshPicture doesn't
    // advance this number while one is running, so a mismatch there means a rebuild began.
    ++pictureGeneration_;
    RecordingPreviewRequest request = previewRequest();
    builtAudio_ = request.effects.audio;
    if (!engine_)
        return;
    auto ticket = this->ticket();
    QThreadPool::globalInstance()->start([engine = engine_, request = std::move(request), number, ticket] {
        // The media is prepared for this audio mix on the worker, before the engine builds from
        // it.
        request.media->prepare(RecordingAudioMix::fromJson(request.effects.audio));
        QString error;
        std::shared_ptr<const RecordingPreviewBuild> build = engine->build(request, &error);
        if (!build)
            Log::error(QStringLiteral("Editor: composition not made: ") + error);
        onMainThread(ticket, [build = std::move(build), error, request, number](RecordingEditorModel& model) {
            model.land(number, build, error, request);
        });
    });
}

void RecordingEditorModel::land(int number, const std::shared_ptr<const RecordingPreviewBuild>& build,
                                const QString& error, const RecordingPreviewRequest& request)
{
    if (closed_ || number != buildGeneration_)
        return;
    // A failed build leaves made_ alone, so later looks can still be restyled on the previous
    // build.
    if (!build) {
        // The installed build and its picture stay.
        stopOnProblem(tr("The preview can't be made: %1").arg(error));
        return;
    }
    install(build);

    const RecordingAudioMix mix = RecordingAudioMix::fromJson(request.effects.audio);
    std::optional<RecordingMedia::Music::Problem> music;
    if (mix.music)
        if (const std::optional<RecordingMedia::Music> read = request.media->music(mix.music->file))
            music = read->problem;
    // Stays empty when the mix has no music or no music could be had for its file, so an earlier
    // problem clears then. The signal goes out only on a real change.
    if (music != musicProblem_) {
        musicProblem_ = music;
        emit musicProblemChanged();
    }

    // What the edit state became while the build was made.
    const RecordingEffects effects = previewEffects();
    // A camera that came into or went out of use since the request takes a new build; a restyle is
    // not tried. The return leaves the remaining differences to that build's own landing.
    if (effects.usesCamera() != request.effects.usesCamera()) {
        rebuild();
        return;
    }
    // Changed audio also takes a new build, but not while liveBefore_ is set.
    if (!liveBefore_ && state_.effects.audio != request.effects.audio) {
        rebuild();
        return;
    }
    // What still differs is only look or size, so the installed build is restyled instead of built
    // again.
    if (!(state_.canvas == request.canvas) || !(effects == request.effects) || previewSide() != request.maxSide)
        refreshPicture();
}

void RecordingEditorModel::install(const std::shared_ptr<const RecordingPreviewBuild>& build)
{
    // Set even without a player, since refreshPicture and restyled work from it.
    made_ = build;
    playerFailed_ = false;
    if (previewProblem_) {
        previewProblem_.reset();
        emit previewProblemChanged();
    }
    if (!player_)
        return;
    // A scrub that paused playback resumes it itself.
    const bool resume = player_->playing() && !resumeAfterScrub_;
    // A shorter build pulls the playhead back to its end: at 12 s with a new build of 8 s, the
    // target is 8.
    const double target = std::min(build->duration(), clock_->time());
    seeking_ = true;
    // Seeks in flight give way to the install's; one asked for meanwhile waits for it.
    ++seekNumber_;
    // Replaced only after seeking_ is set and the number advanced, so callbacks of older seeks
    // fail the check in seekEnded and followPlayer leaves the playhead alone.
    player_->replace(build);
    clock_->setTime(target);
    seekPlayer(target, resume);
}

void RecordingEditorModel::stopOnProblem(const QString& problem)
{
    // Both resume flags are dropped first, so neither a landing seek nor the end of a scrub
    // restarts playback after the problem.
    resumeAfterSeek_ = false;
    resumeAfterScrub_ = false;
    if (player_ && player_->playing())
        player_->pause();
    if (previewProblem_ == problem)
        return;
    previewProblem_ = problem;
    emit previewProblemChanged();
}

void RecordingEditorModel::playerFailed(const QString& why)
{
    // Keeps seekEnded and endScrub from resuming playback until install clears it with a new
    // build.
    playerFailed_ = true;
    const QString problem = tr("The preview can't be played: %1").arg(why);
    // The same failure reported again is logged once, as long as its message still stands.
    if (previewProblem_ != problem)
        Log::error(QStringLiteral("Editor: the preview stopped: ") + why);
    stopOnProblem(problem);
}

// ---- Preview: the still picture ----

void RecordingEditorModel::refreshPicture()
{
    if (closed_)
        return;
    if (!media_ || !made_) {
        rebuild();
        return;
    }
    // One restyle runs at a time. Requests made meanwhile merge into one: five changes during a
    // run cause a single further run, with the state as it is then.
    if (pictureInFlight_) {
        pictureAgain_ = true;
        return;
    }
    pictureInFlight_ = true;
    const int number = ++pictureGeneration_;
    auto ticket = this->ticket();
    // The worker shares ownership of the build it restyles, so an install meanwhile can't free it.
    QThreadPool::globalInstance()->start([engine = engine_, made = made_, request = previewRequest(), number, ticket] {
        std::shared_ptr<const RecordingPreviewBuild> restyled = engine->restyled(*made, request);
        onMainThread(ticket, [made, restyled = std::move(restyled), number](RecordingEditorModel& model) {
            model.restyled(number, made, restyled);
        });
    });
}

void RecordingEditorModel::restyled(int number, const std::shared_ptr<const RecordingPreviewBuild>& build,
                                    const std::shared_ptr<const RecordingPreviewBuild>& restyled)
{
    // Cleared even if the result is then discarded; otherwise each later refresh would only set
    // pictureAgain_ and none would run.
    pictureInFlight_ = false;
    // Not over a newer build, nor under a newer look.
    if (restyled && player_ && number == pictureGeneration_ && build == made_ && restyled->sameTracks(*made_))
        player_->restyle(restyled);
    if (pictureAgain_) {
        pictureAgain_ = false;
        refreshPicture();
    }
}

// ---- Preview: the transport ----

void RecordingEditorModel::seek(double time)
{
    // Not a number gives 0 too.
    const double t = time > 0 ? std::min(time, cut_.duration) : 0.0;
    clock_->setTime(t);
    // Before a build is installed only the playhead moves; the install seeks to it.
    if (!player_ || !made_)
        return;
    // While a seek is in flight only the last time asked for is kept: 1, 2, then 3 s leaves just 3
    // for seekEnded to send on.
    if (seeking_) {
        pendingSeek_ = t;
        return;
    }
    seeking_ = true;
    seekPlayer(t, false);
}

void RecordingEditorModel::seekPlayer(double time, bool resume)
{
    // Adds to a resume already owed, so a plain seek with false doesn't cancel the one an install
    // asked for.
    resumeAfterSeek_ = resumeAfterSeek_ || resume;
    const quint64 number = ++seekNumber_;
    const QPointer<RecordingEditorModel> guard(this);
    // The callback's result is ignored: finished or interrupted, the seek is over, and the number
    // tells whether it still counts. The guard covers a model destroyed before the callback.
    player_->seek(time, [guard, number](bool) {
        if (guard)
            guard->seekEnded(number);
    });
}

void RecordingEditorModel::seekEnded(quint64 number)
{
    // A seek that gave way to the install's.
    if (number != seekNumber_ || !player_)
        return;
    seeking_ = false;
    if (pendingSeek_) {
        const double next = *pendingSeek_;
        pendingSeek_.reset();
        seek(next);
    }
    if (resumeAfterSeek_) {
        resumeAfterSeek_ = false;
        if (!playerFailed_)
            player_->play();
    }
}

void RecordingEditorModel::followPlayer()
{
    // During a seek the clock already holds the target, and the player's own time could pull the
    // playhead back.
    if (seeking_ || !player_)
        return;
    const double time = player_->time();
    if (std::isfinite(time))
        clock_->setTime(std::clamp(time, 0.0, cut_.duration));
}

void RecordingEditorModel::playerPlayingChanged()
{
    const bool now = player_->playing();
    const bool changed = now != playing_;
    // Must be read before playing_ changes, because placement depends on being paused.
    const bool placingBefore = placingZoom().has_value();
    playing_ = now;
    if (platform::Platform::currentIfInstalled()) {
        platform::Scheduler& scheduler = platform::Platform::current().scheduler();
        // TimerId::none means no timer runs, so repeated notices neither start a second one nor
        // cancel twice.
        if (playing_ && clockWork_ == platform::TimerId::none) {
            const QPointer<RecordingEditorModel> guard(this);
            clockWork_ = scheduler.every(clockStep, [guard] {
                if (guard)
                    guard->followPlayer();
            });
        } else if (!playing_ && clockWork_ != platform::TimerId::none) {
            scheduler.cancel(clockWork_);
            clockWork_ = platform::TimerId::none;
        }
    }
    // Where it stopped, the end of the cut when it ran out.
    if (!playing_)
        followPlayer();
    emit playingChanged();
    // A zoom's point is placed only while paused, and the preview's effects show it.
    if (changed && (placingBefore || placingZoom()))
        refreshPicture();
}

void RecordingEditorModel::scrub(double time)
{
    // The flag is set only if playback was running, so further scrub steps, now paused, keep it
    // for endScrub.
    if (player_ && player_->playing()) {
        resumeAfterScrub_ = true;
        player_->pause();
    }
    seek(time);
}

void RecordingEditorModel::endScrub()
{
    if (resumeAfterScrub_ && player_ && !playerFailed_)
        player_->play();
    resumeAfterScrub_ = false;
}

void RecordingEditorModel::togglePlay()
{
    if (!project_ || !player_ || !made_)
        return;
    if (player_->playing()) {
        // Without this, a seek still in flight would start playback again after the user paused.
        resumeAfterSeek_ = false;
        player_->pause();
        return;
    }
    if (placingZoom())
        select(Selection::zoom, std::nullopt);
    // With a 10 s cut, pressing play at 9.97 s starts from 0.
    if (clock_->time() >= cut_.duration - endMargin)
        seek(0);
    player_->play();
}

void RecordingEditorModel::previousEditPoint()
{
    // The margin steps off the point the playhead stands on: with points at 0, 2 and 5 and the
    // playhead at 5, the search is below 4.999 and finds 2. The loop keeps the last match, so it
    // relies on ascending points.
    const double t = clock_->time() - editPointMargin;
    double point = 0;
    for (double at : cut_.editPoints())
        if (at < t)
            point = at;
    seek(point);
}

void RecordingEditorModel::nextEditPoint()
{
    const double t = clock_->time() + editPointMargin;
    const std::vector<double> points = cut_.editPoints();
    const auto next = std::find_if(points.begin(), points.end(), [t](double at) { return at > t; });
    // Past the last edit point the jump goes to the end of the cut.
    seek(next != points.end() ? *next : cut_.duration);
}

void RecordingEditorModel::setQuality(RecordingPreviewQuality quality)
{
    const bool changed = quality_ != quality;
    quality_ = quality;
    // Emitted even for the same quality; saving and restyling happen only on a change.
    emit qualityChanged();
    if (!changed)
        return;
    if (platform::Platform* system = platform::Platform::currentIfInstalled())
        system->defaults().setValue(qualityKey, RecordingPreviewQualities::raw(quality));
    refreshPicture();
}

std::optional<RecordingCanvasLayout> RecordingEditorModel::canvasLayout() const
{
    if (!project_)
        return std::nullopt;
    return RecordingCanvasLayout(state_.canvas, QSizeF(double(project_->width), double(project_->height)),
                                 project_->scale);
}

double RecordingEditorModel::previewSide() const
{
    const std::optional<RecordingCanvasLayout> layout = canvasLayout();
    if (!layout)
        return 0;
    // A 3840 by 2160 layout gives 2560, or 1280 in half quality; a 1920 by 1080 one gives 1920 or
    // 960.
    const double side = std::min(std::max(layout->size.width(), layout->size.height()), previewSideLimit);
    return quality_ == RecordingPreviewQuality::half ? side / 2 : side;
}

void RecordingEditorModel::setZoom(double zoom)
{
    // Infinite and not-a-number values become 0 rather than the nearest bound. This also keeps the
    // comparison below meaningful, as not-a-number never equals itself.
    zoom = std::isfinite(zoom) ? std::clamp(zoom, 0.0, 1.0) : 0.0;
    if (zoom_ == zoom)
        return;
    zoom_ = zoom;
    emit zoomChanged();
}
