/*
 * Runs requests for captions for one editor, from the permission question to the finished list. A
 * request passes from `start` through the speech service's access check to `proceed`, which makes
 * the captions on a worker thread, and ends in `finish`, which puts them into the editor. Workers
 * hand progress and results back as queued calls, so the members are changed on the object's own
 * thread. `run_` names the request that counts; one that was replaced or cancelled has its flag
 * set, and whatever it still delivers is dropped. Its thread stays in `workers_` until it is
 * joined.
 */
#include "editor/tracks/captions/recording_captioning.h"

#include "core/capture_toast.h"
#include "editor/tracks/captions/recording_caption_edits.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/tracks/captions/recording_caption_maker.h"
#include "editor/tracks/captions/recording_sphinx_speech.h"
#include "platform/platform.h"
#include "platform/system_info.h"
#include "settings/prefs_store.h"

#include <QJsonArray>
#include <QLocale>
#include <QTimer>

namespace {

using Phase = RecordingCaptioning::Phase;

constexpr double partLength = 45;
constexpr double pauseSearch = 15;

} // namespace

// One request for captions: its cancel flag, shared with its thread, and what its maker uses.
struct RecordingCaptioning::Run {
    int id = 0;
    // Atomic because it is set on the object's thread while the maker on the worker thread is
    // handed the same flag.
    std::atomic<bool> cancel = false;
    RecordingCaptionMaker maker;
};

// Progress and error count only in the kinds that carry them. `setPhase` relies on this to stay
// silent when nothing visible has changed.
bool RecordingCaptioning::Phase::operator==(const Phase& other) const
{
    if (kind != other.kind)
        return false;
    if (kind == Kind::making)
        return progress == other.progress;
    if (kind == Kind::failed)
        return error == other.error;
    return true;
}

RecordingCaptioning::Services RecordingCaptioning::Services::standard()
{
    // The values are matched to the members by position, so their order here must follow the
    // declaration of `Services`.
    return {RecordingSphinxSpeech::shared(), RecordingCaptionLanguageMemory::defaults(),
            [] { return PrefsStore::shared().config().recording.captionWords; },
            [] {
                platform::Platform* system = platform::Platform::currentIfInstalled();
                return system ? system->systemInfo().preferredLanguages() : QStringList();
            },
            [](const QString& message) { CaptureToast::shared().show(message); }};
}

// At most one object per editor comes from here. The constructor makes it a child of the editor,
// which then owns and deletes it. `services` has an effect only on the call that creates it.
RecordingCaptioning& RecordingCaptioning::of(RecordingEditorModel& editor, std::optional<Services> services)
{
    if (RecordingCaptioning* made = ifMade(editor))
        return *made;
    return *new RecordingCaptioning(editor, services ? std::move(*services) : Services::standard());
}

RecordingCaptioning* RecordingCaptioning::ifMade(const RecordingEditorModel& editor)
{
    // The editor's child list is the only record of the object, so there is no separate table to
    // keep in step. Only direct children are searched.
    return editor.findChild<RecordingCaptioning*>(QString(), Qt::FindDirectChildrenOnly);
}

RecordingCaptioning::RecordingCaptioning(RecordingEditorModel& editor, Services services)
    : QObject(&editor), editor_(&editor), services_(std::move(services))
{
    if (services_.languageMemory.load)
        language_ = services_.languageMemory.load();
}

RecordingCaptioning::~RecordingCaptioning()
{
    // The flag has to be set before the joins, or closing the editor would wait for a request
    // nobody has stopped. Earlier requests still in `workers_` had theirs set when they were
    // replaced or cancelled.
    if (run_)
        run_->cancel = true;
    // A std::thread destroyed while joinable ends the program. Joining here also keeps `this`
    // valid for workers that are still posting calls to it.
    for (auto& [id, worker] : workers_)
        worker.join();
}

QString RecordingCaptioning::label(Kind kind)
{
    switch (kind) {
    case Kind::microphone:
        return tr("Microphone");
    case Kind::sound: {
        const platform::Platform* system = platform::Platform::currentIfInstalled();
        return system && system->systemInfo().isMac() ? tr("Mac sound") : tr("Computer sound");
    }
    default:
        return tr("The video's sound");
    }
}

void RecordingCaptioning::setCaptions(RecordingEditorModel& editor, const RecordingCaptions& captions,
                                      const QString& language)
{
    // The heard captions are made whole against the recording before they replace the list.
    QJsonArray items;
    for (const RecordingCaption& caption :
         RecordingCaptionEdits::cleaned(captions, RecordingCaptionOperations::recording(editor)))
        items.append(caption.toJson());
    // Items, visibility, language and the edited mark change in a single step, so the new list is
    // not seen with the old list's language.
    editor.changeLook(false, [&](RecordingEditState& next) {
        RecordingTrack& track = next.effects.captions;
        track.items = items;
        track.shown = true;
        track.more.insert("language", language);
        track.more.insert("edited", false);
    });
}

void RecordingCaptioning::setLanguage(const QString& language)
{
    if (language == language_)
        return;
    language_ = language;
    if (editor_ && services_.languageMemory.save)
        services_.languageMemory.save(language);
    emit changed();
}

void RecordingCaptioning::setSource(const std::optional<Kind>& source)
{
    if (source == source_)
        return;
    source_ = source;
    emit changed();
}

void RecordingCaptioning::setConfirmingReplace(bool on)
{
    if (on == confirmingReplace_)
        return;
    confirmingReplace_ = on;
    emit changed();
}

std::vector<RecordingCaptioning::Kind> RecordingCaptioning::sources() const
{
    std::vector<Kind> kinds;
    if (!editor_ || !editor_->media())
        return kinds;
    // The outer loop fixes the order and the inner one stops at the first hit, so each kind is
    // listed once however many sounds have it. The first entry is the default in `chosenSource`.
    for (const Kind kind : {Kind::microphone, Kind::sound, Kind::audio})
        for (const RecordingMedia::Sound& sound : editor_->media()->sounds)
            if (sound.kind == kind) {
                kinds.push_back(kind);
                break;
            }
    return kinds;
}

std::optional<RecordingCaptioning::Kind> RecordingCaptioning::chosenSource() const
{
    const std::vector<Kind> kinds = sources();
    // The user's choice counts only while the media has such a sound. Otherwise the first
    // available kind is used and the stored choice is left alone.
    if (source_ && std::find(kinds.begin(), kinds.end(), *source_) != kinds.end())
        return source_;
    if (!kinds.empty())
        return kinds.front();
    return std::nullopt;
}

// The chosen language comes first, then the system's first preferred one, then the locale. The C
// locale's name is not a language, so it gives "en".
QString RecordingCaptioning::wanted() const
{
    if (!language_.isEmpty())
        return language_;
    const QStringList preferred = services_.preferredLanguages ? services_.preferredLanguages() : QStringList();
    if (!preferred.isEmpty())
        return preferred.front();
    const QLocale current;
    return current.language() == QLocale::C ? QStringLiteral("en") : current.name();
}

std::optional<QString> RecordingCaptioning::resolved() const
{
    // Does not trigger reading the list; until `readLanguages` has run there is no answer.
    if (!languages_)
        return std::nullopt;
    return RecordingCaptionLanguages::resolve(language_, *languages_, QStringList{wanted()});
}

QStringList RecordingCaptioning::captionWords() const
{
    return services_.captionWordsSetting ? services_.captionWordsSetting() : QStringList();
}

void RecordingCaptioning::setPhase(const Phase& phase)
{
    if (phase == phase_)
        return;
    phase_ = phase;
    emit changed();
}

void RecordingCaptioning::appeared()
{
    if (!editor_)
        return;
    if (services_.speech)
        access_ = services_.speech->access();
    emit changed();
    // Reading waits for the next turn of the event loop, so this call returns without it. With
    // `this` as context the timer call is dropped if the object goes first.
    if (!languages_)
        QTimer::singleShot(0, this, [this] { readLanguages(); });
}

const QStringList& RecordingCaptioning::readLanguages()
{
    // Asked for once: an empty answer is kept as well and not asked for again. The list is stored
    // before the signal, so a slot that calls `resolved` already finds it.
    if (!languages_) {
        languages_ = editor_ && services_.speech ? services_.speech->onDeviceLanguages() : QStringList();
        emit changed();
    }
    return *languages_;
}

// Gathers all the maker needs, then branches on the access. It does nothing without media, a sound
// or a speech service, or while captions are being made.
void RecordingCaptioning::start()
{
    if (!editor_ || !editor_->media() || isMaking() || !services_.speech)
        return;
    const std::optional<Kind> kind = chosenSource();
    if (!kind)
        return;
    const RecordingMedia& media = *editor_->media();
    const auto sound = std::find_if(media.sounds.begin(), media.sounds.end(),
                                    [&kind](const RecordingMedia::Sound& sound) { return sound.kind == *kind; });
    if (sound == media.sounds.end())
        return;
    auto run = std::make_shared<Run>();
    run->id = ++runs_;
    run->maker.sound = *sound;
    run->maker.clips = editor_->clips();
    run->maker.recording = media.length;
    run->maker.hints = captionWords();
    run->maker.speech = services_.speech;
    run->maker.partLength = partLength;
    run->maker.pauseSearch = pauseSearch;
    // An older request may still be waiting for its answer. Its flag makes that answer harmless
    // when it arrives.
    if (run_)
        run_->cancel = true;
    run_ = run;

    switch (services_.speech->access()) {
    case RecordingSpeechAccess::allowed:
        access_ = RecordingSpeechAccess::allowed;
        proceed(run);
        return;
    case RecordingSpeechAccess::refused:
    case RecordingSpeechAccess::restricted:
        access_ = services_.speech->access();
        run_.reset();
        setPhase(Phase::failed(RecordingCaptionError::refused()));
        emit changed(); // the permission shown
        return;
    case RecordingSpeechAccess::undetermined:
        break;
    }
    // Set before the request: should the answer come at once, setting it afterwards would cover
    // the phase that `proceed` has just set.
    setPhase(Phase::asking());
    // The answer may come after the editor has closed, hence the QPointer, or after the request
    // was cancelled or replaced, hence the flag. The captured `run` stays alive until then.
    services_.speech->requestAccess([self = QPointer<RecordingCaptioning>(this), run](RecordingSpeechAccess answer) {
        if (!self || run->cancel)
            return;
        self->access_ = answer;
        if (answer == RecordingSpeechAccess::allowed) {
            self->proceed(run);
            return;
        }
        self->run_.reset();
        self->setPhase(Phase::failed(RecordingCaptionError::refused()));
        emit self->changed();
    });
}

void RecordingCaptioning::proceed(const std::shared_ptr<Run>& run)
{
    const QString language = language_;
    const QStringList& available = readLanguages();
    const std::optional<QString> found = RecordingCaptionLanguages::resolve(language, available, QStringList{wanted()});
    // Without a usable language the request ends before any thread exists, so only `run_` has to
    // be cleared.
    if (!found) {
        run_.reset();
        setPhase(Phase::failed(RecordingCaptionError::noLanguage(wanted())));
        return;
    }
    // Must be set before the thread starts, because from then on the worker uses the maker.
    run->maker.language = *found;
    setPhase(Phase::making(0));
    // Capturing `this` works because the destructor joins each worker. The captured `run` keeps
    // the maker and the flag alive even after `run_` has moved on.
    workers_.emplace(run->id, std::thread([this, run] {
        const auto outcome = run->maker.make(
            [this, run](double progress) {
                QMetaObject::invokeMethod(
                    this,
                    [this, run, progress] {
                        // Progress can still be queued when its request is cancelled, replaced or
                        // done. Comparing the run keeps it from overwriting the newer phase.
                        if (run_ == run && phase_.kind == Phase::Kind::making)
                            setPhase(Phase::making(progress));
                    },
                    Qt::QueuedConnection);
            },
            run->cancel);
        QMetaObject::invokeMethod(this, [this, run, outcome] { finish(run, outcome); }, Qt::QueuedConnection);
    }));
}

void RecordingCaptioning::finish(const std::shared_ptr<Run>& run, const RecordingCaptionOutcome<RecordingCaptions>& outcome)
{
    // Comes before the cancel test, since a cancelled request's thread must be joined as well.
    // Posting this call is the worker's last step, so the join is short.
    if (const auto worker = workers_.find(run->id); worker != workers_.end()) {
        worker->second.join();
        workers_.erase(worker);
    }
    // `cancel` or a newer `start` has already set the phase, so a late result must change neither
    // it nor the captions.
    if (run->cancel)
        return;
    if (run_ == run)
        run_.reset();
    if (const auto* captions = std::get_if<RecordingCaptions>(&outcome)) {
        if (editor_) {
            // The selection is cleared first, because the list it may refer to is about to be
            // replaced.
            editor_->select(RecordingEditorModel::Selection::caption, std::nullopt);
            setCaptions(*editor_, *captions, run->maker.language);
        }
        setPhase(Phase::ready());
        // Hearing no words is a success with an empty list, so the phase is ready and only the
        // toast tells the user.
        if (captions->empty() && services_.toast)
            services_.toast(tr("No words were heard in this video."));
        return;
    }
    const auto& stop = std::get<RecordingCaptionStop>(outcome);
    switch (stop.kind) {
    case RecordingCaptionStop::Kind::error:
        setPhase(Phase::failed(stop.error));
        break;
    case RecordingCaptionStop::Kind::cancelled:
        setPhase(Phase::ready());
        break;
    case RecordingCaptionStop::Kind::fault:
        setPhase(Phase::failed(RecordingCaptionError::failed()));
        break;
    }
}

void RecordingCaptioning::cancel()
{
    // Does not wait for the worker. Its thread ends in its own time and is joined in `finish` or
    // the destructor.
    if (run_) {
        run_->cancel = true;
        run_.reset();
    }
    setPhase(Phase::ready());
}
