/*
 * Carries out the editor's caption commands on the state held by the editor model, keeping none
 * here. List edits decode the stored items, compute a whole new list and encode it again; an edit
 * that gives no list is refused. Look edits rewrite only the stored look. Commands that start from
 * the playhead or a drag first turn timeline time into recording time through the clip found
 * there, since captions are stored in recording time. The neighbour limits and the lookup by time
 * rely on the list staying sorted by start.
 */
#include "editor/tracks/captions/recording_caption_operations.h"

#include "core/capture_toast.h"
#include "editor/tracks/captions/recording_caption_edits.h"
#include "editor/tracks/captions/recording_caption_layout.h"
#include "editor/tracks/captions/recording_caption_words.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using Family = RecordingEffects::Family;

constexpr double leastRoom = 0.199999999;

QJsonArray encoded(const RecordingCaptions& captions)
{
    QJsonArray list;
    for (const RecordingCaption& caption : captions)
        list.append(caption.toJson());
    return list;
}

// The recording time shown at timeline time `time`, held within its clip; none off the clips.
std::optional<double> moment(const RecordingCut& cut, double time)
{
    const RecordingCut::Placed* placed = cut.clip(time);
    if (!placed || !std::isfinite(time))
        return std::nullopt;
    // The clamp keeps a time on the clip's edge from mapping to a source time outside it.
    return placed->sourceTime(std::clamp(time, placed->start, placed->start + placed->length));
}

// The playhead's place in a piece when its caption is selected or added.
double leadIn(const RecordingCaptionPiece& piece)
{
    // A piece at 3–5 gives 3.2; one at 3–3.3 is too short for that and gives its middle, 3.15.
    return std::min(piece.start + 0.2, (piece.start + piece.end) / 2);
}

// The change that places a caption at `anchor` for `length` recording seconds in `placed`.
std::optional<RecordingCaptions> placed(const RecordingCaptions& captions, const RecordingCut::Placed& clip,
                                        double anchor, double length, double recording)
{
    if (!std::isfinite(anchor) || !std::isfinite(length))
        return std::nullopt;
    // The room bounds the new caption on both sides; without one at the anchor nothing is placed.
    const std::optional<RecordingCaptionEdits::Span> room = RecordingCaptionEdits::room(captions, anchor, recording);
    if (!room)
        return std::nullopt;
    const double lower = std::max({0.0, clip.clip.start, room->first});
    const double upper = std::min({room->second, clip.clip.end, recording, anchor + length});
    // When the space after the anchor is short, the start slides back to keep the length: anchor
    // 9, length 2 and an upper bound of 10 give 8–10. It stops at `lower`, so with 8.5 there the
    // caption is 8.5–10.
    const double start = std::max(lower, std::min(upper - length, anchor));
    if (upper - start < leastRoom)
        return std::nullopt;
    RecordingCaption caption;
    caption.start = start;
    caption.end = upper;
    // The placeholder's words get times within the caption, as the other captions' words have.
    caption.words = RecordingCaptionWords::spread(RecordingCaptionWords::tokens(recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Your caption"))), start, upper);
    RecordingCaptions list = captions;
    list.push_back(std::move(caption));
    // Appended last, the caption has to be put in order: moves and trims take the entries beside
    // it as its neighbours, and the lookup by time is a binary search.
    std::stable_sort(list.begin(), list.end(),
                     [](const RecordingCaption& a, const RecordingCaption& b) { return a.start < b.start; });
    return list;
}

QSet<QUuid> idsOf(const RecordingCaptions& captions)
{
    QSet<QUuid> ids;
    for (const RecordingCaption& caption : captions)
        ids.insert(caption.id);
    return ids;
}

void selectAdded(RecordingEditorModel& editor, const QSet<QUuid>& before)
{
    // The track is read again after the change; the new caption is the first whose id was not
    // there before, so `before` must be taken ahead of the change.
    const RecordingCaptionTrack track = RecordingCaptionOperations::track(editor);
    const auto added = std::find_if(track.captions.begin(), track.captions.end(),
                                    [&before](const RecordingCaption& caption) { return !before.contains(caption.id); });
    if (added == track.captions.end())
        return;
    editor.select(RecordingEditorModel::Selection::caption, added->id);
    editor.setCaptionToType(added->id);
    // The caption alone is mapped through the cut. If the cut shows none of it, it stays selected
    // and the playhead does not move.
    const std::vector<RecordingCaptionPiece> pieces = RecordingCaptionPiece::pieces({*added}, editor.cut());
    if (!pieces.empty())
        editor.seek(leadIn(pieces.front()));
}

// None for an id not in the list, which the edits answer by refusing the change.
std::optional<std::size_t> positionOf(const RecordingCaptions& captions, const QUuid& id)
{
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (captions[i].id == id)
            return i;
    return std::nullopt;
}

} // namespace

namespace RecordingCaptionOperations {

RecordingCaptionTrack track(const RecordingEditorModel& editor)
{
    // Decoded afresh on each call, so the result is a copy that later edits do not alter.
    return RecordingCaptionTrack::fromTrack(editor.effects().captions);
}

double recording(const RecordingEditorModel& editor)
{
    return editor.media() ? editor.media()->length : 0;
}

bool change(RecordingEditorModel& editor, const std::optional<QUuid>& typing,
            const std::function<std::optional<RecordingCaptions>(const RecordingCaptions&)>& change)
{
    // The typing key goes through as it is; without one the edit stands by itself. The result
    // tells the callers whether to select the new caption or show a message.
    return editor.changeItems(Family::captions, false, typing,
                              [&](const QJsonArray& items) -> std::optional<QJsonArray> {
                                  // Only the items are filled in, so the edit sees the captions
                                  // and can't touch the look.
                                  RecordingTrack stored;
                                  stored.items = items;
                                  const std::optional<RecordingCaptions> next =
                                      change(RecordingCaptionTrack::fromTrack(stored).captions);
                                  if (!next)
                                      return std::nullopt;
                                  return encoded(*next);
                              });
}

void changeLook(RecordingEditorModel& editor, bool live, const std::function<void(RecordingCaptionLook&)>& change)
{
    editor.changeLook(live, [&change](RecordingEditState& state) {
        RecordingTrack& stored = state.effects.captions;
        // The current look is read first so that `change` may alter one field and keep the rest;
        // the other entries of `more` stay as they are.
        RecordingCaptionLook look = RecordingCaptionTrack::fromTrack(stored).look;
        change(look);
        stored.more.insert("look", look.toJson());
        stored.shown = true;
    });
}

void addCaption(RecordingEditorModel& editor)
{
    const RecordingCut& cut = editor.cut();
    const RecordingCut::Placed* clip = cut.clip(editor.playhead());
    if (!clip)
        return;
    // Copied because the pointer leads into the editor's cut, which may not stay the same while
    // the change runs.
    const RecordingCut::Placed where = *clip;
    const double t = where.sourceTime(std::clamp(editor.playhead(), where.start, where.start + where.length));
    const RecordingCaptionTrack current = track(editor);
    // The end is exclusive: at 4 a caption of 2–4 no longer counts, and a new one may start there.
    for (const RecordingCaption& caption : current.captions)
        if (caption.start <= t && t < caption.end) {
            editor.select(RecordingEditorModel::Selection::caption, caption.id);
            return;
        }
    const QSet<QUuid> before = idsOf(current.captions);
    const double length = recording(editor);
    const bool added = change(editor, std::nullopt, [&](const RecordingCaptions& captions) {
        // The length is in recording seconds, so it grows with the speed: at 1.5 times, 3
        // recording seconds play in 2.
        return placed(captions, where, t, 2 * where.clip.speed, length);
    });
    if (added)
        selectAdded(editor, before);
    else
        CaptureToast::shared().show(recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "There's no room for a caption here.")));
}

void addCaption(RecordingEditorModel& editor, double from, double to)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return;
    // The clip under `from`, where the drag began, decides; the other end is held within it. With
    // a clip at 4–10, a drag from 8 to 13 covers 8–10.
    const RecordingCut::Placed* clip = editor.cut().clip(from);
    if (!clip)
        return;
    const RecordingCut::Placed where = *clip;
    auto inClip = [&where](double time) {
        return where.sourceTime(std::clamp(time, where.start, where.start + where.length));
    };
    // Ordered after the mapping, so a drag to the left gives the same range as one to the right
    // within the clip.
    const double a = std::min(inClip(from), inClip(to));
    const double b = std::max(inClip(from), inClip(to));
    const QSet<QUuid> before = idsOf(track(editor).captions);
    const double length = recording(editor);
    // A drag that leaves no room ends without a message, unlike adding at the playhead.
    if (change(editor, std::nullopt,
               [&](const RecordingCaptions& captions) { return placed(captions, where, a, b - a, length); }))
        selectAdded(editor, before);
}

void typeCaption(RecordingEditorModel& editor, const QUuid& id, const QString& text)
{
    // The id doubles as the typing key, which ties the keystrokes in one caption together.
    change(editor, id, [&](const RecordingCaptions& captions) { return RecordingCaptionEdits::setText(captions, id, text); });
}

void splitCaption(RecordingEditorModel& editor, const QUuid& id)
{
    // Off the clips there is no recording time to split at, and the command ends quietly; the
    // message is for a split that was refused.
    const std::optional<double> t = moment(editor.cut(), editor.playhead());
    if (!t)
        return;
    if (!change(editor, std::nullopt,
                [&](const RecordingCaptions& captions) { return RecordingCaptionEdits::split(captions, id, *t); }))
        CaptureToast::shared().show(recordingCaptionText(QT_TRANSLATE_NOOP("RecordingCaptions", "Put the playhead between two words of the caption to split it there.")));
}

void splitCaption(RecordingEditorModel& editor, const QUuid& id, int beforeWord)
{
    change(editor, std::nullopt, [&](const RecordingCaptions& captions) {
        return RecordingCaptionEdits::splitBeforeWord(captions, id, beforeWord);
    });
}

void joinCaption(RecordingEditorModel& editor, const QUuid& id)
{
    change(editor, std::nullopt, [&](const RecordingCaptions& captions) { return RecordingCaptionEdits::join(captions, id); });
}

void moveCaption(RecordingEditorModel& editor, const QUuid& id, double shift)
{
    const double length = recording(editor);
    change(editor, std::nullopt, [&](const RecordingCaptions& captions) -> std::optional<RecordingCaptions> {
        const std::optional<std::size_t> at = positionOf(captions, id);
        if (!std::isfinite(shift) || !at)
            return std::nullopt;
        const RecordingCaption& caption = captions[*at];
        // The recording's own ends stand in for a missing neighbour.
        const double before = *at > 0 ? captions[*at - 1].end : 0;
        const double after = *at + 1 < captions.size() ? captions[*at + 1].start : length;
        // Held to the free space on either side: a caption at 4–6 with neighbours ending at 3 and
        // starting at 6.5 moves by 0.5 when asked for 2, and by -1 when asked for -3.
        const double step = std::min(after - caption.end, std::max(shift, before - caption.start));
        // A caption already against its neighbour gives a step of about zero, which is refused so
        // that no empty change is made.
        if (!(std::abs(step) > 0.000000001))
            return std::nullopt;
        RecordingCaptions list = captions;
        list[*at] = RecordingCaptionEdits::shifted(caption, step);
        return list;
    });
}

void trimCaption(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double shift)
{
    const double length = recording(editor);
    change(editor, std::nullopt, [&](const RecordingCaptions& captions) -> std::optional<RecordingCaptions> {
        const std::optional<std::size_t> at = positionOf(captions, id);
        if (!std::isfinite(shift) || !at)
            return std::nullopt;
        RecordingCaptions list = captions;
        RecordingCaption& caption = list[*at];
        if (edge == RecordingClipEdits::Edge::end) {
            const double next = *at + 1 < captions.size() ? captions[*at + 1].start : length;
            // For a caption at 2–3 with the next at 3.4, a shift of 1 ends it at 3.4 and a shift
            // of -2 at 2.2, the shortest allowed.
            caption.end = std::max(caption.start + 0.2, std::min(next, caption.end + shift));
        } else {
            const double previous = *at > 0 ? captions[*at - 1].end : 0;
            caption.start = std::min(caption.end - 0.2, std::max(previous, caption.start + shift));
        }
        // Words must stay inside the caption. One left outside shrinks to the edge but keeps its
        // text: 2.5–2.9 becomes 2.2–2.2 when the end moves to 2.2. Widening the caption later does
        // not bring the old times back.
        for (RecordingCaptionWord& word : caption.words) {
            word.start = std::clamp(word.start, caption.start, caption.end);
            word.end = std::clamp(word.end, caption.start, caption.end);
        }
        // An edge held where it was leaves the list equal, and that counts as no change.
        if (list == captions)
            return std::nullopt;
        return list;
    });
}

void shiftCaptions(RecordingEditorModel& editor, double shift)
{
    const double length = recording(editor);
    change(editor, std::nullopt,
           [&](const RecordingCaptions& captions) { return RecordingCaptionEdits::shiftAll(captions, shift, length); });
}

void deleteCaption(RecordingEditorModel& editor, const QUuid& id)
{
    change(editor, std::nullopt, [&](const RecordingCaptions& captions) { return RecordingCaptionEdits::remove(captions, id); });
}

void deleteCaptionTrack(RecordingEditorModel& editor)
{
    editor.deleteTrack(Family::captions);
}

void applyCaptionStyle(RecordingEditorModel& editor, RecordingCaptionLook::Style style)
{
    // Not live, as picking a style is a single finished step, while placing follows a drag.
    changeLook(editor, false, [style](RecordingCaptionLook& look) { look.apply(style); });
}

void placeCaptions(RecordingEditorModel& editor, double x, double y)
{
    changeLook(editor, true, [x, y](RecordingCaptionLook& look) {
        look.place = RecordingCaptionLook::Place::free;
        // A coordinate that is not finite keeps its former value, but the place still becomes
        // free.
        look.x = std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : look.x;
        look.y = std::isfinite(y) ? std::clamp(y, 0.0, 1.0) : look.y;
    });
}

void selectCaption(RecordingEditorModel& editor, const QUuid& id, const RecordingCaptionPiece& piece)
{
    editor.select(RecordingEditorModel::Selection::caption, id);
    const double now = editor.playhead();
    // A playhead already in the piece stays, so clicking the caption being shown does not make the
    // picture jump.
    if (!(piece.start <= now && now < piece.end))
        editor.seek(leadIn(piece));
}

void seekCaptionWord(RecordingEditorModel& editor, const QUuid& id, int word)
{
    const RecordingCaptionTrack current = track(editor);
    const std::optional<std::size_t> at = positionOf(current.captions, id);
    if (!at || word < 0 || std::size_t(word) >= current.captions[*at].words.size())
        return;
    // The extra millisecond keeps rounding from landing just before the word, where the previous
    // caption could still be showing. A word the cut leaves out has no output time and the
    // playhead stays.
    const std::optional<double> time =
        RecordingCaptionPlayed::outputTime(editor.cut(), current.captions[*at].words[std::size_t(word)].start + 0.001);
    if (!time)
        return;
    // The call toggles, so it is made only while playing; otherwise it would start the player.
    if (editor.playing())
        editor.togglePlay();
    editor.seek(*time);
}

std::optional<Shown> captionBox(const RecordingEditorModel& editor, double time)
{
    if (!editor.project())
        return std::nullopt;
    const RecordingCaptionTrack current = track(editor);
    if (current.hidden)
        return std::nullopt;
    const RecordingCut::Placed* clip = editor.cut().clip(time);
    // No caption shows during a hold, in step with the pieces, which cover moving parts only.
    if (!clip || clip->hold(time))
        return std::nullopt;
    const std::optional<double> t = moment(editor.cut(), time);
    if (!t)
        return std::nullopt;
    const std::optional<std::size_t> at = RecordingCaptionMoment::index(current.captions, *t);
    if (!at)
        return std::nullopt;
    const RecordingCaption& caption = current.captions[*at];
    // Without a canvas layout an empty size is passed on, and the block's layout may then give no
    // box.
    const std::optional<RecordingCanvasLayout> layout = editor.canvasLayout();
    const std::optional<QRectF> box =
        RecordingCaptionLayout::blockOf(caption, current, layout ? layout->size : QSizeF());
    if (!box)
        return std::nullopt;
    return Shown{caption, *box};
}

} // namespace RecordingCaptionOperations
