/*
 * Changes the editor's key track in answer to the panel and the timeline row. An operation reads
 * the stored track into a `RecordingKeysEdits`, alters that copy and has the model write it back,
 * so undo and live changes stay the model's business. Settings that shape the segments make them
 * again from the recorded presses, while edits by hand work on the segment list through
 * `changeKeySegments`. Look changes go through `giveLook`, which also works on a stored track
 * without an editor.
 */
#include "editor/tracks/keys/recording_keys_operations.h"

#include "editor/tracks/keys/recording_key_names.h"

#include <algorithm>
#include <cmath>

using Family = RecordingEffects::Family;

namespace {

// Zero without media, so callers that clamp to the recording's length still have a number.
double recordingOf(const RecordingEditorModel& editor)
{
    return editor.media() ? editor.media()->length : 0;
}

// `track` written into the stored one, keys the editor does not know kept.
void storeKeys(RecordingTrack& stored, const RecordingKeysEdits& track)
{
    const RecordingTrack written = track.toTrack();
    stored.items = written.items;
    stored.shown = written.shown;
    stored.hidden = written.hidden;
    // Inserting over the stored map, instead of assigning it, is what keeps the entries unknown to
    // the editor.
    for (auto at = written.more.begin(); at != written.more.end(); ++at)
        stored.more.insert(at.key(), at.value());
}

} // namespace

namespace RecordingKeysOperations {

RecordingKeysEdits track(const RecordingEditorModel& editor)
{
    return RecordingKeysEdits::fromTrack(editor.effects().keys);
}

RecordingKeySegmentList made(const RecordingEditorModel& editor, const RecordingKeysEdits& track)
{
    if (!editor.media() || !editor.media()->keys)
        return {};
    const RecordingKeysTrack& keys = *editor.media()->keys;
    const std::optional<QString> layout = keys.layout;
    // Each press is read as text with the layout recorded beside the presses, which may be none.
    // The look's stay is passed too, as it decides where segments end.
    return RecordingKeySegments::make(
        keys.presses, [&](const RecordingKeysTrack::Press& press) { return RecordingKeyText::text(press, layout); },
        track.mode, track.grouping, track.look.stay, recordingOf(editor));
}

void makeKeys(RecordingEditorModel& editor)
{
    if (!editor.hasKeys())
        return;
    // The selection is dropped first, because the segments it could point at are about to be
    // replaced by new ones.
    editor.select(RecordingEditorModel::Selection::key, std::nullopt);
    RecordingKeysEdits next = track(editor);
    next.segments = made(editor, next);
    // Shown is set even when no segment came out, for example when only plain typing was recorded
    // in shortcuts mode. The panel then tells the user so instead of offering to make the keys a
    // first time.
    next.shown = true;
    next.edited = false;
    editor.changeLook(false, [&](RecordingEditState& state) { storeKeys(state.effects.keys, next); });
    editor.openTab(RecordingEditorSidebar::keys);
}

void changeKeysMaking(RecordingEditorModel& editor, bool live, const std::function<void(RecordingKeysEdits&)>& change)
{
    RecordingKeysEdits next = track(editor);
    change(next);
    // A track not on the timeline just stores its new setting, and the segments wait for
    // `makeKeys`. One on the timeline is made again, which replaces edits by hand, so the edited
    // mark goes as well.
    if (next.shown || !next.segments.empty()) {
        next.segments = made(editor, next);
        next.edited = false;
    }
    editor.changeLook(live, [&](RecordingEditState& state) { storeKeys(state.effects.keys, next); });
}

void giveLook(RecordingTrack& keys, const RecordingKeysLook& look, double recording)
{
    RecordingKeysEdits next = RecordingKeysEdits::fromTrack(keys);
    // The stay is compared after cleaning the new look, so a value that cleaning brings back to
    // the present one leaves the segments' ends alone. That matters because ending them again
    // overrides ends trimmed by hand.
    const double before = next.look.stay;
    next.look = look.cleaned();
    if (next.look.stay != before)
        next.segments = RecordingKeySegments::ended(next.segments, next.look.stay, recording);
    storeKeys(keys, next);
}

void changeKeysLook(RecordingEditorModel& editor, bool live, const std::function<void(RecordingKeysLook&)>& change)
{
    RecordingKeysLook look = track(editor).look;
    change(look);
    const double recording = recordingOf(editor);
    editor.changeLook(live, [&](RecordingEditState& state) { giveLook(state.effects.keys, look, recording); });
}

bool changeKeySegments(RecordingEditorModel& editor,
                       const std::function<std::optional<RecordingKeySegmentList>(const RecordingKeySegmentList&)>& change)
{
    return editor.changeItems(Family::keys, false, std::nullopt,
                              [&](const QJsonArray&) -> std::optional<QJsonArray> {
                                  const std::optional<RecordingKeySegmentList> list = change(track(editor).segments);
                                  if (!list)
                                      return std::nullopt;
                                  // Just the items of this otherwise default track are returned,
                                  // so its default mode, grouping and look never replace the
                                  // stored ones.
                                  RecordingKeysEdits written;
                                  written.segments = *list;
                                  return written.toTrack().items;
                              });
}

void selectKeySegment(RecordingEditorModel& editor, const QUuid& id, const RecordingKeyPiece& piece)
{
    editor.select(RecordingEditorModel::Selection::key, id);
    const double now = editor.playhead();
    // A playhead already in the piece stays put. Otherwise it lands 0.2 s in, past the start of a
    // fade, or in the middle of a shorter piece: 4 to 6 gives 4.2, and 4 to 4.3 gives 4.15.
    if (!(piece.start <= now && now < piece.end))
        editor.seek(std::min(piece.start + 0.2, (piece.start + piece.end) / 2));
}

void trimKeySegment(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double shift)
{
    // A NaN would pass through the clamps below, as `std::min(next, NaN)` gives `next`, and the
    // edge would jump to the neighbour.
    if (!std::isfinite(shift))
        return;
    const double recording = recordingOf(editor);
    changeKeySegments(editor, [&](const RecordingKeySegmentList& segments) -> std::optional<RecordingKeySegmentList> {
        const auto at = std::find_if(segments.begin(), segments.end(),
                                     [&](const RecordingKeySegment& segment) { return segment.id == id; });
        if (at == segments.end())
            return std::nullopt;
        const size_t i = size_t(at - segments.begin());
        RecordingKeySegmentList list = segments;
        RecordingKeySegment& segment = list[i];
        if (edge == RecordingClipEdits::Edge::end) {
            const double next = i + 1 < list.size() ? list[i + 1].start : recording;
            // The neighbour's start, or the recording's end for the last segment, limits the
            // growth. For a segment from 1 to 2 with the next at 2.5, a shift of 1 ends it at 2.5
            // and a shift of -1.5 ends it at 1.2.
            segment.end = std::max(segment.start + 0.2, std::min(next, segment.end + shift));
        } else {
            const double previous = i > 0 ? list[i - 1].end : 0;
            segment.start = std::min(segment.end - 0.2, std::max(previous, segment.start + shift));
        }
        // An edge already held at its limit changes nothing, and returning none keeps that from
        // becoming a change.
        if (list == segments)
            return std::nullopt;
        return list;
    });
}

void moveKeySegment(RecordingEditorModel& editor, const QUuid& id, double shift)
{
    const double recording = recordingOf(editor);
    changeKeySegments(editor, [&](const RecordingKeySegmentList& segments) {
        return RecordingKeySegmentEdits::move(segments, id, shift, recording);
    });
}

void deleteKeySegment(RecordingEditorModel& editor, const QUuid& id)
{
    // Deselects before removing, so the selection does not name a segment that is gone.
    if (editor.selected(RecordingEditorModel::Selection::key) == id)
        editor.select(RecordingEditorModel::Selection::key, std::nullopt);
    changeKeySegments(editor, [&](const RecordingKeySegmentList& segments) {
        return RecordingKeySegmentEdits::remove(segments, id);
    });
}

void hideKeys(RecordingEditorModel& editor, bool hidden)
{
    editor.hide(Family::keys, hidden);
}

void deleteKeysTrack(RecordingEditorModel& editor)
{
    editor.deleteTrack(Family::keys);
}

} // namespace RecordingKeysOperations
