#include "editor/recording_editor_model.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "editor/recording_track_repairs.h"
#include "platform/file_reference.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/user_defaults.h"
#include "recorder/recording_clock.h"
#include "recorder/recording_library.h"
#include "recorder/recording_package.h"
#include "recorder/recording_project_import.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonValue>
#include <QMetaObject>
#include <QPointer>
#include <QSemaphore>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace {

using Family = RecordingEffects::Family;
using Selection = RecordingEditorModel::Selection;

constexpr auto saveDelay = std::chrono::milliseconds(500);
constexpr int savingWaitMs = 2000;
// How often the playhead follows the playing preview.
constexpr platform::Duration clockStep = platform::seconds(1.0 / 30);
// The preview's longer side at most, pixels (half of it in half quality).
constexpr double previewSideLimit = 2560;
// A playhead this near the end plays from the start.
constexpr double endMargin = 0.05;
// The least distance between the playhead and the edit point it jumps to.
constexpr double editPointMargin = 0.001;
const QString qualityKey = QStringLiteral("TavelinCaptureEditorQuality");

Selection selectionOfFamily(Family family)
{
    switch (family) {
    case Family::zoom:
        return Selection::zoom;
    case Family::scenes:
        return Selection::scene;
    case Family::texts:
        return Selection::text;
    case Family::masks:
        return Selection::mask;
    case Family::images:
        return Selection::image;
    case Family::captions:
        return Selection::caption;
    case Family::keys:
        break;
    }
    return Selection::key;
}

bool trackHoldsId(const RecordingTrack& track, const QUuid& id)
{
    for (const QJsonValue& item : track.items)
        if (QUuid::fromString(item.toObject().value("id").toString()) == id)
            return true;
    return false;
}

struct SaveOutcome {
    QSemaphore done;
    std::atomic<bool> taken{false};
    bool written = false;
    QString error;
    QString told;
};

} // namespace

QString RecordingEditorModel::text(LoadProblem problem)
{
    if (problem == LoadProblem::unplayable)
        return tr("This project can't be played: its recording is missing or damaged.");
    return tr("This project can't be opened: it is damaged or incomplete.");
}

std::optional<QString> RecordingEditorModel::damageLine() const
{
    if (!media_ || !media_->damage)
        return std::nullopt;
    const RecordingMedia::Damage& damage = *media_->damage;
    return tr("“%1” is damaged: it ends at %2 of %3. The rest of the recording can't be played or exported.")
        .arg(damage.file, RecordingClock::text(damage.end), RecordingClock::text(damage.expected));
}

RecordingEditorModel::Prepared RecordingEditorModel::prepare(const QString& package)
{
    Prepared result;
    RecordingEditorFiles::sweepSaveLeftovers(package);
    // Read, decoded over the defaults, complete and naming only plain files in the package.
    QString damage;
    const std::optional<RecordingProject> project = RecordingPackage::read(package, &damage);
    std::optional<RecordingEditState> state;
    if (project) {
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
    if (platform::Platform::currentIfInstalled()) {
        platform::Scheduler& scheduler = platform::Platform::current().scheduler();
        if (saveWork_ != platform::TimerId::none)
            scheduler.cancel(saveWork_);
        if (clockWork_ != platform::TimerId::none)
            scheduler.cancel(clockWork_);
    }
    // The player goes first, telling nobody.
    if (player_)
        player_->disconnect(this);
    player_.reset();
}

void RecordingEditorModel::load()
{
    *loadCancelled_ = true;
    loadCancelled_ = std::make_shared<bool>(false);
    auto ticket = this->ticket();
    QThreadPool::globalInstance()->start([package = url_, ticket, cancelled = loadCancelled_] {
        Prepared prepared = prepare(package);
        onMainThread(ticket, [prepared = std::move(prepared), cancelled](RecordingEditorModel& model) mutable {
            if (*cancelled)
                return;
            if (prepared.ready) {
                model.show(std::move(*prepared.ready));
            } else {
                model.problemKind_ = prepared.problem;
                model.problem_ = text(*prepared.problem);
            }
            emit model.loadEnded();
        });
    });
}

void RecordingEditorModel::repair()
{
    if (project_ || closed_ || problemKind_ != LoadProblem::damaged)
        return;
    const RecordingProjectImport::Result result = RecordingProjectImport::repair(url_);
    if (result.error) {
        Log::error(QStringLiteral("Editor: project not repaired: ") + result.why);
        CaptureToast::shared().show(tr("The project couldn't be repaired."));
        return;
    }
    if (result.keptAs)
        CaptureToast::shared().show(QImage(), tr("Damaged project kept as “%1”").arg(*result.keptAs),
                                    tr("Repaired with default edits"));
    problem_.reset();
    problemKind_.reset();
    load();
}

void RecordingEditorModel::show(Ready ready)
{
    project_ = std::move(ready.project);
    media_ = std::move(ready.media);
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
    cut_ = RecordingCut(state_.clips, state_.effects.cards());
    pressTimes_.clear();
    if (media_->pointer)
        for (const RecordingPointerTrack::Click& click : media_->pointer->clicks)
            if (click.down)
                pressTimes_.push_back(click.t);
    std::sort(pressTimes_.begin(), pressTimes_.end());
    filmstripJob_ = std::make_unique<RecordingFilmstrip::Job>(
        *media_, 48, [model = QPointer(this)](std::vector<RecordingFilmstrip::Frame> frames) {
            if (model) {
                model->filmstrip_ = std::move(frames);
                emit model->filmstripChanged();
            }
        });
    rebuild();
    if (exportWhenLoaded_) {
        exportWhenLoaded_ = false;
        showExport();
    }
    emit stateChanged();
}

void RecordingEditorModel::setName(const QString& name)
{
    name_ = name;
    emit nameChanged();
}

void RecordingEditorClock::setTime(double time)
{
    time_ = time;
    emit timeChanged();
}

namespace RecordingPreviewQualities {

QString raw(RecordingPreviewQuality quality)
{
    return quality == RecordingPreviewQuality::half ? QStringLiteral("half") : QStringLiteral("full");
}

QString label(RecordingPreviewQuality quality)
{
    return quality == RecordingPreviewQuality::half ? RecordingEditorModel::tr("Half")
                                                    : RecordingEditorModel::tr("Full");
}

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
    RecordingEffects effects = state_.effects;
    // The whole frame shows while a zoom's point is placed.
    if (placingZoom()) {
        effects.zoom.hidden = true;
        effects.scenes.hidden = true;
    }
    return effects;
}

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
    const int number = ++buildGeneration_;
    ++pictureGeneration_;
    RecordingPreviewRequest request = previewRequest();
    builtAudio_ = request.effects.audio;
    if (!engine_)
        return;
    auto ticket = this->ticket();
    QThreadPool::globalInstance()->start([engine = engine_, request = std::move(request), number, ticket] {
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
    if (music != musicProblem_) {
        musicProblem_ = music;
        emit musicProblemChanged();
    }

    // What the edit state became while the build was made.
    const RecordingEffects effects = previewEffects();
    if (effects.usesCamera() != request.effects.usesCamera()) {
        rebuild();
        return;
    }
    if (!liveBefore_ && state_.effects.audio != request.effects.audio) {
        rebuild();
        return;
    }
    if (!(state_.canvas == request.canvas) || !(effects == request.effects) || previewSide() != request.maxSide)
        refreshPicture();
}

void RecordingEditorModel::install(const std::shared_ptr<const RecordingPreviewBuild>& build)
{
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
    const double target = std::min(build->duration(), clock_->time());
    seeking_ = true;
    // Seeks in flight give way to the install's; one asked for meanwhile waits for it.
    ++seekNumber_;
    player_->replace(build);
    clock_->setTime(target);
    seekPlayer(target, resume);
}

void RecordingEditorModel::stopOnProblem(const QString& problem)
{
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
    playerFailed_ = true;
    const QString problem = tr("The preview can't be played: %1").arg(why);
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
    if (pictureInFlight_) {
        pictureAgain_ = true;
        return;
    }
    pictureInFlight_ = true;
    const int number = ++pictureGeneration_;
    auto ticket = this->ticket();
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
    if (seeking_) {
        pendingSeek_ = t;
        return;
    }
    seeking_ = true;
    seekPlayer(t, false);
}

void RecordingEditorModel::seekPlayer(double time, bool resume)
{
    resumeAfterSeek_ = resumeAfterSeek_ || resume;
    const quint64 number = ++seekNumber_;
    const QPointer<RecordingEditorModel> guard(this);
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
    if (seeking_ || !player_)
        return;
    const double time = player_->time();
    clock_->setTime(std::isfinite(time) ? std::clamp(time, 0.0, cut_.duration) : 0.0);
}

void RecordingEditorModel::playerPlayingChanged()
{
    const bool now = player_->playing();
    const bool changed = now != playing_;
    const bool placingBefore = placingZoom().has_value();
    playing_ = now;
    if (platform::Platform::currentIfInstalled()) {
        platform::Scheduler& scheduler = platform::Platform::current().scheduler();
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
        resumeAfterSeek_ = false;
        player_->pause();
        return;
    }
    if (placingZoom())
        select(Selection::zoom, std::nullopt);
    if (clock_->time() >= cut_.duration - endMargin)
        seek(0);
    player_->play();
}

void RecordingEditorModel::previousEditPoint()
{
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
    seek(next != points.end() ? *next : cut_.duration);
}

void RecordingEditorModel::setQuality(RecordingPreviewQuality quality)
{
    const bool changed = quality_ != quality;
    quality_ = quality;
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
    const double side = std::min(std::max(layout->size.width(), layout->size.height()), previewSideLimit);
    return quality_ == RecordingPreviewQuality::half ? side / 2 : side;
}

void RecordingEditorModel::setZoom(double zoom)
{
    zoom = std::isfinite(zoom) ? std::clamp(zoom, 0.0, 1.0) : 0.0;
    if (zoom_ == zoom)
        return;
    zoom_ = zoom;
    emit zoomChanged();
}

std::optional<QUuid>& RecordingEditorModel::selectionField(Selection which)
{
    return selections_[std::size_t(which)];
}

std::optional<QUuid> RecordingEditorModel::selected(Selection which) const
{
    return selections_[std::size_t(which)];
}

void RecordingEditorModel::select(Selection which, const std::optional<QUuid>& id)
{
    const std::optional<QUuid> old = selectionField(which);
    selectionField(which) = id;
    selectionWritten(which, old);
    emit selectionChanged();
}

void RecordingEditorModel::selectionWritten(Selection which, const std::optional<QUuid>& old)
{
    const std::optional<QUuid> now = selectionField(which);
    if (which != Selection::clip && now == old)
        return;
    // The others emptied, each running its own follow-up for its nil, one level deep.
    if (now)
        for (const Selection other : selectionOrder)
            if (other != which && selectionField(other))
                select(other, std::nullopt);
    switch (which) {
    case Selection::clip:
    case Selection::mask:
    case Selection::image:
        break;
    case Selection::zoom:
        if (!now)
            setZoomPopover(std::nullopt);
        if (isFixedZoom(old) || isFixedZoom(now))
            refreshPicture();
        break;
    case Selection::scene:
        if (!now)
            setScenePopover(std::nullopt);
        break;
    case Selection::text:
        if (textToType_ && textToType_ != now)
            setTextToType(std::nullopt);
        if (typing_)
            endChange();
        break;
    case Selection::caption:
        if (captionToType_ && captionToType_ != now)
            setCaptionToType(std::nullopt);
        if (typing_)
            endChange();
        if (now)
            openTab(RecordingEditorSidebar::captions);
        break;
    case Selection::key:
        if (now)
            openTab(RecordingEditorSidebar::keys);
        break;
    }
}

std::optional<QUuid> RecordingEditorModel::placingZoom() const
{
    const std::optional<QUuid> zoom = selected(Selection::zoom);
    if (playing_ || !isFixedZoom(zoom))
        return std::nullopt;
    return zoom;
}

bool RecordingEditorModel::isFixedZoom(const std::optional<QUuid>& id) const
{
    if (!id)
        return false;
    for (const QJsonValue& item : state_.effects.zoom.items) {
        const QJsonObject zoom = item.toObject();
        if (QUuid::fromString(zoom.value("id").toString()) == *id &&
            zoom.value("mode").toString() == QLatin1String("fixedPoint"))
            return true;
    }
    return false;
}

std::optional<RecordingEffects::Family> RecordingEditorModel::familyOf(Selection which)
{
    for (const Family family : RecordingEffects::families)
        if (selectionOfFamily(family) == which)
            return family;
    return std::nullopt;
}

void RecordingEditorModel::setZoomPopover(const std::optional<QString>& key)
{
    zoomPopover_ = key;
    emit popoverChanged();
}

void RecordingEditorModel::setScenePopover(const std::optional<QString>& key)
{
    scenePopover_ = key;
    emit popoverChanged();
}

void RecordingEditorModel::setTextToType(const std::optional<QUuid>& id)
{
    textToType_ = id;
    emit typingTargetChanged();
}

void RecordingEditorModel::setCaptionToType(const std::optional<QUuid>& id)
{
    captionToType_ = id;
    emit typingTargetChanged();
}

std::optional<int> RecordingEditorModel::selectedIndex() const
{
    const std::optional<QUuid>& id = selections_[std::size_t(Selection::clip)];
    if (!id)
        return std::nullopt;
    for (std::size_t i = 0; i < state_.clips.size(); ++i)
        if (state_.clips[i].id == *id)
            return int(i);
    return std::nullopt;
}

bool RecordingEditorModel::hasAudioTab() const
{
    using Kind = RecordingProject::Track::Kind;
    if (musicShown())
        return true;
    return media_ && std::any_of(media_->sounds.begin(), media_->sounds.end(), [](const RecordingMedia::Sound& sound) {
               const Kind kind = sound.kind;
               return kind == Kind::microphone || kind == Kind::sound || kind == Kind::audio;
           });
}

bool RecordingEditorModel::musicShown() const
{
    return state_.effects.audio.value(QStringLiteral("music")).isObject();
}

bool RecordingEditorModel::hasKeys() const
{
    if (!media_ || !media_->keys)
        return false;
    const std::vector<RecordingKeysTrack::Press>& presses = media_->keys->presses;
    return std::any_of(presses.begin(), presses.end(),
                       [](const RecordingKeysTrack::Press& press) { return press.down; });
}

void RecordingEditorModel::setSplitMode(bool on)
{
    splitMode_ = on;
    emit splitModeChanged();
}

void RecordingEditorModel::openTab(RecordingEditorSidebar tab)
{
    if (sidebar_ == RecordingEditorSidebar::exportPanel)
        lastTab_ = tab;
    else
        sidebar_ = tab;
    emit sidebarChanged();
}

void RecordingEditorModel::setSidebar(RecordingEditorSidebar tab)
{
    sidebar_ = tab;
    emit sidebarChanged();
}

void RecordingEditorModel::showExport()
{
    if (!project_)
        return;
    if (sidebar_ != RecordingEditorSidebar::exportPanel)
        lastTab_ = sidebar_;
    sidebar_ = RecordingEditorSidebar::exportPanel;
    emit sidebarChanged();
}

void RecordingEditorModel::closeExport()
{
    if (sidebar_ != RecordingEditorSidebar::exportPanel)
        return;
    sidebar_ = lastTab_;
    emit sidebarChanged();
}

RecordingExportMemory RecordingEditorModel::exportMemory() const
{
    if (!project_)
        return {};
    return RecordingExportMemory::fromJson(
               RecordingJSON::merge(RecordingProject::defaultExport(), project_->exportMemory))
        .value_or(RecordingExportMemory());
}

void RecordingEditorModel::rememberExport(const RecordingExportSettings& settings)
{
    if (!project_)
        return;
    const std::optional<RecordingExportMemory> changed = exportMemory().remembering(settings);
    if (!changed)
        return;
    project_->exportMemory = changed->toJson();
    scheduleSave();
}

// ---- The commit ----

void RecordingEditorModel::changeLook(bool live, const std::function<void(RecordingEditState&)>& change)
{
    if (typing_ && !live)
        endChange();
    RecordingEditState copy = state_;
    change(copy);
    if (copy == state_) {
        if (!live)
            endChange();
        return;
    }
    if (live) {
        if (!liveBefore_)
            liveBefore_ = state_;
    } else {
        history_.record(liveBefore_ ? std::move(*liveBefore_) : state_);
        liveBefore_.reset();
    }
    set(std::move(copy));
}

bool RecordingEditorModel::changeItems(Family family, bool live, const std::optional<QUuid>& typingKey,
                                       const std::function<std::optional<QJsonArray>(const QJsonArray&)>& change)
{
    const bool typingEntry = family == Family::texts || family == Family::captions;
    if (typingEntry && typingKey != typing_) {
        endChange();
        typing_ = typingKey;
    }
    std::optional<QJsonArray> items = change(state_.effects.track(family).items);
    if (!items)
        return false;
    bool commitLive = live;
    if (family == Family::scenes || family == Family::keys)
        commitLive = false;
    else if (family == Family::captions)
        commitLive = typingKey.has_value();
    else if (family == Family::texts)
        commitLive = live || typingKey.has_value();
    changeLook(commitLive, [&](RecordingEditState& next) {
        RecordingTrack& track = next.effects.track(family);
        track.items = std::move(*items);
        track.shown = true;
        if (family == Family::captions || family == Family::keys)
            track.more.insert("edited", true);
    });
    return true;
}

void RecordingEditorModel::apply(const std::optional<RecordingClips>& clips)
{
    if (!clips || *clips == state_.clips)
        return;
    endChange();
    history_.record(state_);
    RecordingEditState next = state_;
    next.clips = *clips;
    set(std::move(next));
}

void RecordingEditorModel::endChange()
{
    typing_.reset();
    if (!liveBefore_)
        return;
    RecordingEditState before = std::move(*liveBefore_);
    liveBefore_.reset();
    if (builtAudio_ && *builtAudio_ != state_.effects.audio)
        rebuild();
    if (!(state_ == before))
        history_.record(std::move(before));
    publishUndo();
}

void RecordingEditorModel::undo()
{
    endChange();
    if (std::optional<RecordingEditState> back = history_.undo(state_))
        set(std::move(*back));
    else
        publishUndo();
}

void RecordingEditorModel::redo()
{
    endChange();
    if (std::optional<RecordingEditState> again = history_.redo(state_))
        set(std::move(*again));
    else
        publishUndo();
}

void RecordingEditorModel::publishUndo()
{
    emit undoChanged();
}

void RecordingEditorModel::set(RecordingEditState next)
{
    const bool clipsSame = next.clips == state_.clips;
    const bool lookChanged = !(next.canvas == state_.canvas) || !(next.effects == state_.effects);
    const bool cameraBefore = state_.effects.usesCamera();
    const bool cameraAfter = next.effects.usesCamera();
    RecordingCut cut(next.clips, next.effects.cards());
    const bool cutSame = cut.placed == cut_.placed && cut.duration == cut_.duration;
    state_ = std::move(next);
    cut_ = std::move(cut);

    // Selections whose item is gone.
    auto gone = [this](Selection which) {
        const std::optional<QUuid>& id = selections_[std::size_t(which)];
        if (!id)
            return false;
        if (which == Selection::clip)
            return std::none_of(state_.clips.begin(), state_.clips.end(),
                                [&id](const RecordingClip& clip) { return clip.id == *id; });
        for (Family family : RecordingEffects::families)
            if (selectionOfFamily(family) == which)
                return !trackHoldsId(state_.effects.track(family), *id);
        return false;
    };
    for (Selection which : {Selection::clip, Selection::zoom, Selection::scene, Selection::text,
                            Selection::mask, Selection::image, Selection::caption, Selection::key})
        if (gone(which))
            select(which, std::nullopt);

    publishUndo();
    if (clock_->time() > cut_.duration)
        clock_->setTime(cut_.duration);
    scheduleSave();
    const bool needsRebuild = !clipsSame || !cutSame || cameraBefore != cameraAfter;
    if ((builtAudio_ && *builtAudio_ == state_.effects.audio) || liveBefore_) {
        if (needsRebuild)
            rebuild();
        else if (lookChanged)
            refreshPicture();
    } else {
        rebuild();
    }
    emit stateChanged();
}

// ---- Clips ----

bool RecordingEditorModel::handle(RecordingEditorKey key)
{
    if (!project_)
        return false;
    switch (key) {
    case RecordingEditorKey::playPause:
        togglePlay();
        return true;
    case RecordingEditorKey::split:
        split(clock_->time());
        return true;
    case RecordingEditorKey::remove:
        return removeSelected();
    case RecordingEditorKey::undo:
        undo();
        return true;
    case RecordingEditorKey::redo:
        redo();
        return true;
    case RecordingEditorKey::escape:
        return escape();
    case RecordingEditorKey::frameBack:
    case RecordingEditorKey::frameForward: {
        const double frame = 1.0 / double(std::max<qint64>(project_->fps, 1));
        stepPlayhead(key == RecordingEditorKey::frameBack ? -frame : frame);
        return true;
    }
    case RecordingEditorKey::secondBack:
        stepPlayhead(-1);
        return true;
    case RecordingEditorKey::secondForward:
        stepPlayhead(1);
        return true;
    }
    return false;
}

void RecordingEditorModel::stepPlayhead(double seconds)
{
    if (player_)
        player_->pause();
    seek(clock_->time() + seconds);
}

bool RecordingEditorModel::removeSelected()
{
    // The first kind with an item selected, clips last.
    for (const Selection which : selectionOrder) {
        const std::optional<Family> family = familyOf(which);
        const std::optional<QUuid> id = selected(which);
        if (!family || !id)
            continue;
        if (*family == Family::texts)
            endChange();
        changeItems(*family, false, std::nullopt, [&id](const QJsonArray& items) -> std::optional<QJsonArray> {
            QJsonArray kept;
            for (const QJsonValue& item : items)
                if (QUuid::fromString(item.toObject().value("id").toString()) != *id)
                    kept.append(item);
            if (kept.size() == items.size())
                return std::nullopt;
            return kept;
        });
        return true;
    }
    if (!selected(Selection::clip))
        return false;
    if (const std::optional<int> index = selectedIndex())
        apply(RecordingClipEdits::remove(state_.clips, *index));
    return true;
}

bool RecordingEditorModel::escape()
{
    if (zoomPopover_ || scenePopover_) {
        setZoomPopover(std::nullopt);
        setScenePopover(std::nullopt);
        return true;
    }
    if (splitMode_) {
        setSplitMode(false);
        return true;
    }
    for (const Selection which : {Selection::zoom, Selection::scene, Selection::text, Selection::mask,
                                  Selection::image, Selection::caption, Selection::key, Selection::clip})
        if (selected(which)) {
            select(which, std::nullopt);
            return true;
        }
    return false;
}

void RecordingEditorModel::split(double time)
{
    if (!std::isfinite(time))
        return;
    const RecordingCut::Placed* placed = cut_.clip(time);
    apply(placed ? RecordingClipEdits::split(state_.clips, *placed, time) : std::nullopt);
}

void RecordingEditorModel::split(int index, double time)
{
    if (index < 0 || index >= int(cut_.placed.size()) || !std::isfinite(time))
        return;
    const RecordingCut::Placed& placed = cut_.placed[std::size_t(index)];
    if (placed.start < time && time < placed.start + placed.length)
        apply(RecordingClipEdits::split(state_.clips, placed, time));
}

void RecordingEditorModel::trim(int index, RecordingClipEdits::Edge edge, double delta)
{
    if (index < 0 || index >= int(state_.clips.size()) || !std::isfinite(delta))
        return;
    const RecordingClip& clip = state_.clips[std::size_t(index)];
    const double length = media_ ? media_->length : 0;
    const double v = delta * clip.speed;
    RecordingClip trimmed = clip;
    double before = 0;
    double after = 0;
    if (edge == RecordingClipEdits::Edge::end) {
        trimmed.end = std::max(clip.start + 0.1, std::min(clip.end + v, length));
        before = clip.end;
        after = trimmed.end;
    } else {
        trimmed.start = std::min(clip.end - 0.1, std::max(0.0, clip.start + v));
        before = clip.start;
        after = trimmed.start;
    }
    if (trimmed == clip)
        return;

    // Cards standing at the moved edge move with it, hidden text track or not.
    RecordingEffects withCards = state_.effects;
    withCards.texts.hidden = false;
    const RecordingCut old(state_.clips, withCards.cards());
    QSet<QUuid> moving;
    for (const RecordingCut::Hold& hold : old.placed[std::size_t(index)].holds)
        if (std::abs(hold.moment - before) <= 0.000001)
            moving.insert(hold.card);
    RecordingEditState next = state_;
    next.clips[std::size_t(index)] = trimmed;
    if (!moving.isEmpty()) {
        QJsonArray texts = next.effects.texts.items;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QJsonObject text = texts.at(i).toObject();
            if (text.value("layout").toString() != QLatin1String("card") ||
                !moving.contains(QUuid::fromString(text.value("id").toString())))
                continue;
            const double span = text.value("end").toDouble() - text.value("start").toDouble();
            text.insert("start", after);
            text.insert("end", after + span);
            texts.replace(i, text);
        }
        next.effects.texts.items = texts;
    }
    endChange();
    history_.record(state_);
    set(std::move(next));
}

// ---- Tracks ----

void RecordingEditorModel::hide(Family family, bool hidden)
{
    changeLook(false, [family, hidden](RecordingEditState& next) {
        next.effects.track(family).hidden = hidden;
    });
}

void RecordingEditorModel::showPointer(bool shown)
{
    changeLook(false, [shown](RecordingEditState& next) { next.effects.showPointer = shown; });
}

void RecordingEditorModel::addTrack(Family family)
{
    // The keys track is made from the recorded keys instead.
    if (family == Family::keys)
        return;
    if (family == Family::scenes && !(media_ && media_->hasCamera))
        return;
    changeLook(false, [family](RecordingEditState& next) { next.effects.track(family).shown = true; });
    if (family == Family::captions)
        openTab(RecordingEditorSidebar::captions);
}

void RecordingEditorModel::deleteTrack(Family family)
{
    select(selectionOfFamily(family), std::nullopt);
    changeLook(false, [family](RecordingEditState& next) {
        RecordingTrack& track = next.effects.track(family);
        if (family == Family::keys) {
            track.items = QJsonArray();
            track.shown = false;
            track.more.insert("edited", false);
        } else if (family == Family::captions) {
            RecordingTrack fresh;
            if (track.more.contains("look"))
                fresh.more.insert("look", track.more.value("look"));
            fresh.more.insert("language", QString());
            fresh.more.insert("edited", false);
            track = fresh;
        } else {
            track = RecordingTrack{};
        }
    });
}

// ---- Saving, renaming, moving ----

void RecordingEditorModel::scheduleSave()
{
    if (closed_ || !platform::Platform::currentIfInstalled())
        return;
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    if (saveWork_ != platform::TimerId::none)
        scheduler.cancel(saveWork_);
    QPointer<RecordingEditorModel> guard(this);
    saveWork_ = scheduler.after(saveDelay, [guard] {
        if (guard) {
            guard->saveWork_ = platform::TimerId::none;
            guard->saveNow(false);
        }
    });
    emit saveStateChanged();
}

std::optional<bool> RecordingEditorModel::saveNow(bool waiting)
{
    if (saveWork_ != platform::TimerId::none) {
        if (platform::Platform::currentIfInstalled())
            platform::Platform::current().scheduler().cancel(saveWork_);
        saveWork_ = platform::TimerId::none;
    }
    if (!project_)
        return std::nullopt;
    project_->edits = state_.intoEdits(project_->edits);
    // A package moved or renamed meanwhile is written where it now is.
    if (reference_) {
        const std::optional<QString> now = reference_->resolve();
        if (now && RecordingLibrary::standardised(*now) != RecordingLibrary::standardised(url_)) {
            if (movedHandler_)
                movedHandler_(url_, *now);
            else
                moved(*now);
        }
    }
    auto outcome = std::make_shared<SaveOutcome>();
    auto ticket = this->ticket();
    RecordingEditorFiles::saveQueue().async([project = *project_, target = url_, outcome, ticket] {
        QString error;
        outcome->written = RecordingPackage::write(project, target, &error);
        if (!outcome->written) {
            outcome->error = error;
            outcome->told = RecordingEditorFiles::saveFailureText(target, error);
        }
        outcome->done.release();
        onMainThread(ticket, [outcome](RecordingEditorModel& model) {
            if (!outcome->taken.exchange(true))
                model.saveEnded(outcome->written, outcome->told, outcome->error);
        });
    });
    emit saveStateChanged();
    if (!waiting)
        return std::nullopt;
    if (!outcome->done.tryAcquire(1, savingWaitMs))
        return std::nullopt;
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
    const bool first = !failure_.has_value();
    failure_ = told;
    if (first)
        CaptureToast::shared().show(told);
    emit saveStateChanged();
    emit saved(false);
}

std::optional<QString> RecordingEditorModel::saveCopy(const QString& folder, QString* error)
{
    if (!project_) {
        *error = text(LoadProblem::damaged);
        return std::nullopt;
    }
    RecordingProject copy = *project_;
    copy.edits = state_.intoEdits(copy.edits);
    std::optional<QString> path;
    const QString package = url_;
    RecordingEditorFiles::saveQueue().sync(
        [&] { path = RecordingEditorFiles::saveCopy(copy, package, folder, error); });
    return path;
}

void RecordingEditorModel::close()
{
    if (saveWork_ != platform::TimerId::none)
        saveNow(false);
    *loadCancelled_ = true;
    ++buildGeneration_;
    ++pictureGeneration_;
    closed_ = true;
    resumeAfterSeek_ = false;
    resumeAfterScrub_ = false;
    if (player_)
        player_->pause();
}

void RecordingEditorModel::moveToTrash()
{
    if (saveWork_ != platform::TimerId::none) {
        platform::Platform::current().scheduler().cancel(saveWork_);
        saveWork_ = platform::TimerId::none;
    }
    // Whatever is still queued for this package is written before it moves.
    RecordingEditorFiles::saveQueue().drain();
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
    url_ = to;
    name_ = RecordingEditorFiles::packageName(to);
    reference_ = std::make_unique<platform::FileReference>(to);
    emit nameChanged();
    if (!project_)
        return;
    auto ticket = this->ticket();
    QThreadPool::globalInstance()->start([project = *project_, to, ticket] {
        QString why;
        std::optional<RecordingMedia> media = RecordingMedia::load(project, to, &why);
        if (!media)
            return;
        onMainThread(ticket, [media = std::move(*media), to](RecordingEditorModel& model) {
            if (model.url_ != to || model.closed_)
                return;
            model.media_ = media;
            model.sharedMedia_ = std::make_shared<const RecordingMedia>(media);
            model.rebuild();
        });
    });
}
