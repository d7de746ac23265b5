// The editor model's one commit and its undo history: live changes gathered into one step,
// the families' items changed, the clips applied, undo and redo, and what a new state sets off.
#include "editor/recording_editor_model.h"

#include "editor/recording_editor_model_parts.h"

#include "platform/platform.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

#include <algorithm>

namespace {

using Family = RecordingEffects::Family;
using Selection = RecordingEditorModel::Selection;

// An item whose id is missing or unreadable is read as the null id, so it doesn't match a real
// one.
bool trackHoldsId(const RecordingTrack& track, const QUuid& id)
{
    for (const QJsonValue& item : track.items)
        if (QUuid::fromString(item.toObject().value("id").toString()) == id)
            return true;
    return false;
}

} // namespace

// Changes are tried on a copy, compared and then committed through `set`. A live change keeps the
// state before the first one in `liveBefore_`; a final change records that state, so a drag from
// 10 through 20 to 30 is undone to 10 in one step.
void RecordingEditorModel::changeLook(bool live, const std::function<void(RecordingEditState&)>& change)
{
    // A wheel's notches gather as a drag does.
    live = live || wheelControl_;
    // A final change from elsewhere ends typing first, so the typed words keep their own undo
    // step.
    if (typing_ && !live)
        endChange();
    RecordingEditState copy = state_;
    change(copy);
    // Nothing differs, so no step is recorded, but a final call still closes the gesture that led
    // here.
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
        // Cleared before `set`, which reads `liveBefore_` to decide whether an audio change may
        // wait.
        liveBefore_.reset();
    }
    set(std::move(copy));
}

bool RecordingEditorModel::changeItems(Family family, bool live, const std::optional<QUuid>& typingKey,
                                       const std::function<std::optional<QJsonArray>(const QJsonArray&)>& change)
{
    const bool typingEntry = family == Family::texts || family == Family::captions;
    // Typing that moves to another text or caption, or an edit without a key, starts a new undo
    // step.
    if (typingEntry && typingKey != typing_) {
        endChange();
        typing_ = typingKey;
    }
    std::optional<QJsonArray> items = change(state_.effects.track(family).items);
    if (!items)
        return false;
    // Scene and key edits ask for a step of their own. Captions gather while typed, texts while
    // typed or dragged. `changeLook` can still make any of them live while a wheel turns.
    bool commitLive = live;
    if (family == Family::scenes || family == Family::keys)
        commitLive = false;
    else if (family == Family::captions)
        commitLive = typingKey.has_value();
    else if (family == Family::texts)
        commitLive = live || typingKey.has_value();
    changeLook(commitLive, [&](RecordingEditState& next) {
        RecordingTrack& track = next.effects.track(family);
        // The items are moved out, so this function may run just once; `changeLook` calls it a
        // single time.
        track.items = std::move(*items);
        // Editing a hidden track shows it again, so the user sees what was changed.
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
    // The open change is recorded before the clips, so undo takes back the clips first and then
    // that change.
    endChange();
    history_.record(state_);
    RecordingEditState next = state_;
    next.clips = *clips;
    set(std::move(next));
}

void RecordingEditorModel::endChange()
{
    // Typing ends even when nothing was changed live.
    typing_.reset();
    if (!liveBefore_)
        return;
    RecordingEditState before = std::move(*liveBefore_);
    // Emptied before the rebuild and the history, so neither finds a change still open.
    liveBefore_.reset();
    // `set` puts off audio rebuilds during a live change; this catches up once, at its end.
    if (builtAudio_ && *builtAudio_ != state_.effects.audio)
        rebuild();
    // A drag that comes back to where it began leaves no undo step.
    if (!(state_ == before))
        history_.record(std::move(before));
    publishUndo();
}

// Each notch restarts the timer, so a row of notches ends `wheelPause` after the last one.
// `control` is just compared, not dereferenced.
void RecordingEditorModel::wheelTurned(const void* control)
{
    // Without a platform there is no timer to end the gesture, and a `wheelControl_` left set
    // would make later changes live.
    if (!platform::Platform::currentIfInstalled())
        return;
    if (wheelControl_ != control)
        endWheel();
    wheelControl_ = control;
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    if (wheelWork_ != platform::TimerId::none)
        scheduler.cancel(wheelWork_);
    QPointer<RecordingEditorModel> guard(this);
    wheelWork_ = scheduler.after(wheelPause, [guard] {
        // The model may be gone when the timer fires. The id is cleared first, so `endWheel`
        // doesn't cancel a timer that has already run.
        if (guard) {
            guard->wheelWork_ = platform::TimerId::none;
            guard->endWheel();
        }
    });
}

void RecordingEditorModel::endWheel()
{
    if (wheelWork_ != platform::TimerId::none && platform::Platform::currentIfInstalled())
        platform::Platform::current().scheduler().cancel(wheelWork_);
    wheelWork_ = platform::TimerId::none;
    if (!wheelControl_)
        return;
    wheelControl_ = nullptr;
    endChange();
}

void RecordingEditorModel::undo()
{
    // An unfinished gesture first becomes a step, so undo takes back that gesture and not the one
    // before it.
    endWheel();
    endChange();
    if (std::optional<RecordingEditState> back = history_.undo(state_))
        set(std::move(*back));
    else
        publishUndo();
}

void RecordingEditorModel::redo()
{
    endWheel();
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

// The one place where a new state takes effect: it compares old and new, swaps them, drops stale
// selections, asks for a save and then rebuilds or refreshes.
void RecordingEditorModel::set(RecordingEditState next)
{
    // These comparisons need the old state, so they come before it is replaced.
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
        // The two branches below look in different places: clips in the clip list, other kinds in
        // their family's track.
        const std::optional<QUuid>& id = selections_[std::size_t(which)];
        if (!id)
            return false;
        if (which == Selection::clip)
            return std::none_of(state_.clips.begin(), state_.clips.end(),
                                [&id](const RecordingClip& clip) { return clip.id == *id; });
        for (Family family : RecordingEffects::families)
            if (RecordingEditorModelParts::selectionOfFamily(family) == which)
                return !trackHoldsId(state_.effects.track(family), *id);
        return false;
    };
    for (Selection which : {Selection::clip, Selection::zoom, Selection::scene, Selection::text,
                            Selection::mask, Selection::image, Selection::caption, Selection::key})
        if (gone(which))
            select(which, std::nullopt);

    publishUndo();
    // A shorter cut can leave the playhead past its end: at 12 with a new duration of 9 it goes to
    // 9.
    if (clock_->time() > cut_.duration)
        clock_->setTime(cut_.duration);
    scheduleSave();
    const bool needsRebuild = !clipsSame || !cutSame || cameraBefore != cameraAfter;
    // With the built audio unchanged, or a live change open, a rebuild is needed just for clips,
    // cut or camera use, and other looks refresh the picture. Changed or not yet built audio
    // outside a live change rebuilds at once.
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
