// The editor model's keys and clip edits: the editor's keys, removing the selected item,
// Escape, splitting and trimming clips (cards at a trimmed edge move with it).
#include "editor/recording_editor_model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using Family = RecordingEffects::Family;
using Selection = RecordingEditorModel::Selection;

} // namespace

// True means the key was used, even if it changed nothing, as with undo on an empty history. False
// comes back without a project, or when remove or Escape finds nothing to act on.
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
        // The rate is taken as at least 1, so a project with 0 frames per second steps by a second
        // and doesn't divide by zero. At 25 the step is 0.04 s.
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
    // Playback is paused first, or it would run on from the new place.
    if (player_)
        player_->pause();
    seek(clock_->time() + seconds);
}

bool RecordingEditorModel::removeSelected()
{
    // The first kind with an item selected, clips last.
    for (const Selection which : selectionOrder) {
        // Clips are no effects family, so they are passed over here and handled after the loop.
        const std::optional<Family> family = familyOf(which);
        const std::optional<QUuid> id = selected(which);
        if (!family || !id)
            continue;
        // Closes a text's open typing or drag as its own step; otherwise it would be merged with
        // the removal, and undo would bring back the older text.
        if (*family == Family::texts)
            endChange();
        changeItems(*family, false, std::nullopt, [&id](const QJsonArray& items) -> std::optional<QJsonArray> {
            QJsonArray kept;
            for (const QJsonValue& item : items)
                if (QUuid::fromString(item.toObject().value("id").toString()) != *id)
                    kept.append(item);
            // When no item has the id, returning none stops `changeItems` before it shows a hidden
            // track or records a step.
            if (kept.size() == items.size())
                return std::nullopt;
            return kept;
        });
        return true;
    }
    if (!selected(Selection::clip))
        return false;
    // `apply` takes a missing result as no change, and the key still counts as used.
    if (const std::optional<int> index = selectedIndex())
        apply(RecordingClipEdits::remove(state_.clips, *index));
    return true;
}

bool RecordingEditorModel::escape()
{
    // Each press of Escape takes back one layer: open popovers, then split mode, then one
    // selection.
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
    // A time outside the clips finds no placed clip, and `apply` then does nothing.
    const RecordingCut::Placed* placed = cut_.clip(time);
    apply(placed ? RecordingClipEdits::split(state_.clips, *placed, time) : std::nullopt);
}

void RecordingEditorModel::split(int index, double time)
{
    if (index < 0 || index >= int(cut_.placed.size()) || !std::isfinite(time))
        return;
    const RecordingCut::Placed& placed = cut_.placed[std::size_t(index)];
    // The time must lie strictly inside the clip, as a cut on its edge would leave an empty piece.
    // For a clip placed at 5 with length 3, 6 is split while 5 and 8 are not.
    if (placed.start < time && time < placed.start + placed.length)
        apply(RecordingClipEdits::split(state_.clips, placed, time));
}

// Moves one edge of a clip by `delta` timeline seconds. The new clip and the cards that follow it
// are put into one state, so a single undo restores both.
void RecordingEditorModel::trim(int index, RecordingClipEdits::Edge edge, double delta)
{
    if (index < 0 || index >= int(state_.clips.size()) || !std::isfinite(delta))
        return;
    const RecordingClip& clip = state_.clips[std::size_t(index)];
    const double length = media_ ? media_->length : 0;
    // Clip edges are in the recording's time, so the distance is scaled: 1.5 s on the timeline at
    // speed 2 moves the edge by 3 s.
    const double v = delta * clip.speed;
    RecordingClip trimmed = clip;
    double before = 0;
    double after = 0;
    if (edge == RecordingClipEdits::Edge::end) {
        // The end stays within the media and at least 0.1 s after the start. With a clip from 2 to
        // 10, media of 12 and `v` 3, the end becomes 12; with `v` -10 it becomes 2.1.
        trimmed.end = std::max(clip.start + 0.1, std::min(clip.end + v, length));
        before = clip.end;
        after = trimmed.end;
    } else {
        // The start mirrors this: not below 0, and at least 0.1 s before the end.
        trimmed.start = std::min(clip.end - 0.1, std::max(0.0, clip.start + v));
        before = clip.start;
        after = trimmed.start;
    }
    // An edge already at its limit doesn't move, and no undo step is made.
    if (trimmed == clip)
        return;

    // Cards standing at the moved edge move with it, hidden text track or not.
    RecordingEffects withCards = state_.effects;
    withCards.texts.hidden = false;
    // The cut is built from the clips before the trim, since the cards are still held at the old
    // edge. It is read with the clip's own index.
    const RecordingCut old(state_.clips, withCards.cards());
    QSet<QUuid> moving;
    // Moments are compared with a tolerance of a microsecond, because sums of doubles seldom match
    // exactly.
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
            // A card keeps its length: one from 10 to 13 at an edge that moves from 10 to 12 ends
            // up from 12 to 15.
            const double span = text.value("end").toDouble() - text.value("start").toDouble();
            text.insert("start", after);
            text.insert("end", after + span);
            texts.replace(i, text);
        }
        next.effects.texts.items = texts;
    }
    // An open live change goes into the history before this trim, which keeps the steps in order.
    endChange();
    history_.record(state_);
    set(std::move(next));
}
