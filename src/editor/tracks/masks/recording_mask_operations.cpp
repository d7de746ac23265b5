/*
 * Carries out the editor's mask commands on top of the model. A command reads the stored track
 * into a list, edits that copy and commits it through one entry, which skips lists that change
 * nothing; hiding and deleting the track go straight to the model. Playhead times are first turned
 * into recording times through the clip under them, since masks and their key points are kept in
 * recording seconds. For the preview, a replaceable function, shared by all editors behind a lock,
 * tells which part of the recording is in view and where.
 */
#include "editor/tracks/masks/recording_mask_operations.h"

#include "core/capture_toast.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

std::mutex shownLock;
// Made on first use, so it exists whichever caller comes first. It returns a reference to shared
// state, so hold `shownLock` for as long as the reference is used.
RecordingMaskOperations::Shown& installedShown()
{
    static RecordingMaskOperations::Shown installed;
    return installed;
}

using Family = RecordingEffects::Family;
using Selection = RecordingEditorModel::Selection;

// Times outside the clip are pulled to its nearest edge, which lets a range drawn past the clip
// end at the clip's border.
double sourceTimeIn(const RecordingCut::Placed& placed, double time)
{
    return placed.sourceTime(std::clamp(time, placed.start, placed.start + placed.length));
}

QSet<QUuid> idsOf(const RecordingMaskList& masks)
{
    QSet<QUuid> ids;
    for (const RecordingMask& mask : masks)
        ids.insert(mask.id);
    return ids;
}

// The first mask not in `before` selected; none when there is none.
void selectAdded(RecordingEditorModel& editor, const QSet<QUuid>& before)
{
    // The track is read again after the change, so the selection follows what the model really
    // stored.
    for (const RecordingMask& mask : RecordingMaskOperations::track(editor).masks)
        if (!before.contains(mask.id)) {
            editor.select(Selection::mask, mask.id);
            return;
        }
    editor.select(Selection::mask, std::nullopt);
}

void append(RecordingEditorModel& editor, RecordingMask mask)
{
    RecordingMaskList masks = RecordingMaskOperations::track(editor).masks;
    // Taken before the new mask is pushed; afterwards its id would count as an old one and it
    // would not be selected.
    const QSet<QUuid> before = idsOf(masks);
    masks.push_back(std::move(mask));
    RecordingMaskOperations::changeMasks(editor, false, masks);
    selectAdded(editor, before);
}

// The pointer leads into `masks`, so callers keep the list from `track` in a local for as long as
// they use it.
const RecordingMask* find(const RecordingMaskList& masks, const QUuid& id)
{
    const auto found = std::find_if(masks.begin(), masks.end(), [&id](const RecordingMask& mask) { return mask.id == id; });
    return found == masks.end() ? nullptr : &*found;
}

// The recording time a mask's motion is switched at: the playhead's, held inside the mask, or
// the mask's start over no clip.
double switchTime(const RecordingEditorModel& editor, const RecordingMask& mask)
{
    const auto now = RecordingMaskOperations::moment(editor, editor.playhead());
    return now ? std::min(mask.end, std::max(now->at, mask.start)) : mask.start;
}

// No list means the edit would change nothing, so no undo step is made.
void commitEdit(RecordingEditorModel& editor, const std::optional<RecordingMaskList>& masks)
{
    if (masks)
        RecordingMaskOperations::changeMasks(editor, false, *masks);
}

} // namespace

namespace RecordingMaskOperations {

RecordingMaskTrack track(const RecordingEditorModel& editor)
{
    return RecordingMaskTrack::fromTrack(editor.effects().masks);
}

double recording(const RecordingEditorModel& editor)
{
    return editor.media() ? editor.media()->length : 0;
}

bool changeMasks(RecordingEditorModel& editor, bool live, const RecordingMaskList& masks)
{
    // An unchanged list still goes through when the track is not shown, since the commit also
    // brings the row back.
    if (masks == track(editor).masks && editor.effects().masks.shown)
        return false;
    return editor.changeItems(Family::masks, live, std::nullopt, [&](const QJsonArray&) -> std::optional<QJsonArray> {
        return RecordingMaskTrack{masks}.toTrack().items;
    });
}

bool changeMask(RecordingEditorModel& editor, const QUuid& id, bool live, const std::function<void(RecordingMask&)>& change)
{
    RecordingMaskList masks = track(editor).masks;
    const auto found = std::find_if(masks.begin(), masks.end(), [&id](const RecordingMask& mask) { return mask.id == id; });
    if (found == masks.end())
        return false;
    // Comparing with this copy lets `change` simply return without touching the mask: nothing is
    // committed then.
    const RecordingMask before = *found;
    change(*found);
    if (*found == before)
        return false;
    return changeMasks(editor, live, masks);
}

RecordingMask newMask(const RecordingEditorModel& editor, double start, double end, double at)
{
    RecordingMask mask;
    mask.start = start;
    mask.end = end;
    const std::optional<RecordingProject>& project = editor.project();
    if (!project)
        return mask;
    const double w = double(project->width);
    const double h = double(project->height);
    QRectF shown;
    // The view at that moment is preferred, so a mask added during a zoom lands in the visible
    // part. Where there is none, as on a held card, the canvas crop stands in.
    if (const auto mapping = recordingMapping(editor, at))
        shown = mapping->view;
    else
        shown = RecordingCanvasLayout(editor.canvas(), QSizeF(w, h), 2).crop;
    const double width = w > 0 ? w : 1;
    const double height = std::max(h, 1.0);
    // Places are fractions of the recording's size. With all of a 1600 × 800 recording in view the
    // left edge is (800 - 200) / 1600 = 0.375 and the width 400 / 1600 = 0.25; the sizes above are
    // kept off zero for these divisions.
    mask.place = RecordingMaskPlace{(shown.center().x() - shown.width() / 8) / width,
                                    (shown.center().y() - shown.height() / 8) / height, shown.width() / 4 / width,
                                    shown.height() / 4 / height}
                     .cleaned();
    return mask;
}

void addMask(RecordingEditorModel& editor)
{
    const double now = editor.playhead();
    const RecordingCut::Placed* placed = editor.cut().clip(now);
    if (!placed)
        return;
    const double s = sourceTimeIn(*placed, now);
    // Three timeline seconds cover more of the recording in a faster clip: 6 s at speed 2.
    const double d = 3 * placed->clip.speed;
    double start = 0, end = 0;
    if (std::isfinite(s) && std::isfinite(d)) {
        // Near the clip's end the mask slides back to keep its length: in a clip over 0 to 10 at
        // speed 1, with the playhead at 9, the end is 10 and the start min(7, 9) = 7. A clip
        // shorter than the wanted length is covered whole.
        end = std::min({placed->clip.end, recording(editor), s + d});
        start = std::max(std::max(placed->clip.start, 0.0), std::min(end - d, s));
    }
    // The slack lets a span of 0.3 s pass despite rounding. Times that were not finite leave both
    // ends at 0 and are turned away here as well.
    if (!(end - start >= 0.3 - 1e-9)) {
        CaptureToast::shared().show(QCoreApplication::translate("RecordingMasks", "There's no room for a mask here."));
        return;
    }
    append(editor, newMask(editor, start, end, now));
}

void addMask(RecordingEditorModel& editor, double from, double to)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return;
    const RecordingCut::Placed* placed = editor.cut().clip(from);
    if (!placed)
        return;
    // For a clip placed over 2 to 6 that starts at recording time 10, at speed 1 and without
    // holds, a drag from 5 to 8 gives 13 and 14, as 8 is held at 6. Sorting the two afterwards
    // makes a drag to the left work alike.
    const double a = sourceTimeIn(*placed, from);
    const double b = sourceTimeIn(*placed, to);
    const double start = std::max(std::min(a, b), std::max(placed->clip.start, 0.0));
    const double end = std::min({std::max(a, b), placed->clip.end, recording(editor)});
    if (!(end - start >= 0.3 - 1e-9))
        return;
    // The earlier end of the drag decides which view the mask is centred in; it is held inside the
    // clip because `to` may lie before it.
    append(editor, newMask(editor, start, end, std::clamp(std::min(from, to), placed->start, placed->start + placed->length)));
    const std::optional<QUuid> selected = editor.selected(Selection::mask);
    if (!selected)
        return;
    const RecordingMaskTrack masks = track(editor);
    const RecordingMask* mask = find(masks.masks, *selected);
    if (!mask)
        return;
    // Pieces give the mask's span in output seconds, holds included, which is what the playhead is
    // compared with.
    const std::vector<RecordingMaskPiece> pieces = RecordingMaskPiece::pieces({*mask}, editor.cut());
    if (pieces.empty())
        return;
    const double now = editor.playhead();
    if (pieces.front().start > now || now >= pieces.front().end)
        editor.seek(pieces.front().start);
}

void selectMask(RecordingEditorModel& editor, const QUuid& id, const RecordingMaskPiece& piece)
{
    editor.select(Selection::mask, id);
    const double now = editor.playhead();
    // The end is exclusive, as for the mask itself: a playhead exactly on it would not show the
    // mask.
    if (piece.start > now || now >= piece.end)
        editor.seek(piece.start);
}

void trimMask(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double by)
{
    if (!std::isfinite(by))
        return;
    const double length = recording(editor);
    // The minimum length is applied last and so wins over the other bound. A mask over 2 to 5 with
    // its end moved by -4 ends at 2.3; with its start moved by 4 it starts at 4.7. Key points keep
    // their times.
    changeMask(editor, id, false, [&](RecordingMask& mask) {
        if (edge == RecordingClipEdits::Edge::end)
            mask.end = std::max(std::min(mask.end + by, length), mask.start + 0.3);
        else
            mask.start = std::min(std::max(mask.start + by, 0.0), mask.end - 0.3);
    });
}

void moveMask(RecordingEditorModel& editor, const QUuid& id, double by)
{
    commitEdit(editor, RecordingMaskEdits::move(track(editor).masks, id, by, recording(editor)));
}

void deleteMask(RecordingEditorModel& editor, const QUuid& id)
{
    commitEdit(editor, RecordingMaskEdits::remove(track(editor).masks, id));
}

void hideMasks(RecordingEditorModel& editor, bool hidden)
{
    editor.hide(Family::masks, hidden);
}

void deleteMaskTrack(RecordingEditorModel& editor)
{
    editor.select(Selection::mask, std::nullopt);
    editor.deleteTrack(Family::masks);
}

std::optional<Moment> moment(const RecordingEditorModel& editor, double time)
{
    const RecordingCut::Placed* placed = editor.cut().clip(time);
    if (!placed)
        return std::nullopt;
    // Rates under 2 count as 1, which also keeps a zero out of the division. At 30 fps in a clip
    // at speed 2, half a frame is 0.5 / 30 × 2, about 0.033 recording seconds.
    double fps = editor.project() ? double(editor.project()->fps) : 30;
    if (fps < 2)
        fps = 1;
    return Moment{sourceTimeIn(*placed, time), 0.5 / fps * placed->clip.speed};
}

std::optional<double> timelineTime(const RecordingEditorModel& editor, double time)
{
    for (const RecordingCut::Placed& placed : editor.cut().placed) {
        const RecordingClip& clip = placed.clip;
        if (!(clip.start - 1e-9 <= time && time <= clip.end + 1e-9))
            continue;
        // A time let in by the slack is put on the clip's edge. Holds count only when frozen
        // before it, as in the pieces, so a key on a frozen frame maps to the moment its hold
        // begins.
        const double c = std::clamp(time, clip.start, clip.end);
        double out = placed.start + (c - clip.start) / clip.speed;
        for (const RecordingCut::Hold& hold : placed.holds)
            if (hold.frozen < c)
                out += hold.length;
        return out;
    }
    return std::nullopt;
}

void setShown(Shown shown)
{
    std::lock_guard guard(shownLock);
    installedShown() = std::move(shown);
}

std::optional<RecordingMaskMapping> recordingMapping(const RecordingEditorModel& editor, double time)
{
    const std::optional<RecordingCanvasLayout> layout = editor.canvasLayout();
    if (!editor.project() || !layout)
        return std::nullopt;
    const RecordingCut::Placed* placed = editor.cut().clip(time);
    if (!placed || placed->hold(time))
        return std::nullopt;
    Shown shown;
    {
        // Only the copy is made under the lock. The function runs after its release, so it may
        // itself call back into code that takes the lock, which is not recursive.
        std::lock_guard guard(shownLock);
        shown = installedShown();
    }
    if (!shown)
        return RecordingMaskMapping{layout->crop, layout->content};
    std::optional<RecordingMaskMapping> mapping = shown(editor, sourceTimeIn(*placed, time), placed->clip);
    // Asked as "not all above zero" so that NaN sizes are refused too.
    if (mapping && !(mapping->view.width() > 0 && mapping->view.height() > 0 && mapping->place.width() > 0 &&
                     mapping->place.height() > 0))
        return std::nullopt;
    return mapping;
}

std::vector<RecordingMaskPlacement> maskBoxes(const RecordingEditorModel& editor, double time)
{
    std::vector<RecordingMaskPlacement> boxes;
    const std::optional<RecordingProject>& project = editor.project();
    if (!project || editor.effects().masks.hidden)
        return boxes;
    const std::optional<Moment> now = moment(editor, time);
    const std::optional<RecordingMaskMapping> mapping = recordingMapping(editor, time);
    if (!now || !mapping)
        return boxes;
    const double w = double(project->width);
    const double h = double(project->height);
    for (const RecordingMask& mask : track(editor).masks) {
        // With the end exclusive, of two masks meeting at 5 s only the later one is shown at 5.
        if (!(mask.start <= now->at && now->at < mask.end))
            continue;
        const RecordingMaskPlace p = mask.placeAt(now->at);
        // Fractions become recording pixels first, an x of 0.25 in a width of 1920 being 480, and
        // the mapping then carries them onto the canvas.
        boxes.push_back({mask, mapping->canvas(QRectF(p.x * w, p.y * h, p.width * w, p.height * h)), *mapping});
    }
    return boxes;
}

void placeMask(RecordingEditorModel& editor, const QUuid& id, const RecordingMaskPlace& place)
{
    const std::optional<Moment> now = moment(editor, editor.playhead());
    if (!now || !std::isfinite(now->at))
        return;
    const RecordingMaskPlace p = place.cleaned();
    changeMask(editor, id, true, [&](RecordingMask& mask) {
        if (mask.keys.empty()) {
            mask.place = p;
            return;
        }
        const double t = std::min(mask.end, std::max(now->at, mask.start));
        // The first step of a drag may add a key; the following steps at the same playhead find
        // that key here and move it, so one drag does not leave a trail of keys.
        if (const auto near = mask.key(t, std::max(now->tolerance, 0.0))) {
            mask.keys[*near].place = p;
        } else {
            mask.keys.push_back({t, p});
            // Keys must stay in time order: `seekMaskKey` stops at the first later one it meets.
            std::stable_sort(mask.keys.begin(), mask.keys.end(),
                             [](const RecordingMaskKey& a, const RecordingMaskKey& b) { return a.time < b.time; });
        }
        // A lone key and the still place are kept equal, as they are when motion is first switched
        // on.
        if (mask.keys.size() == 1)
            mask.place = mask.keys.front().place;
    });
}

std::optional<std::size_t> maskKeyAtPlayhead(const RecordingEditorModel& editor, const QUuid& id)
{
    const std::optional<Moment> now = moment(editor, editor.playhead());
    if (!now)
        return std::nullopt;
    const RecordingMaskList masks = track(editor).masks;
    const RecordingMask* mask = find(masks, id);
    return mask ? mask->key(now->at, now->tolerance) : std::nullopt;
}

void deleteMaskKey(RecordingEditorModel& editor, const QUuid& id)
{
    const std::optional<Moment> now = moment(editor, editor.playhead());
    if (!now || !std::isfinite(now->at))
        return;
    // Returning early leaves the mask equal to its former self, so `changeMask` commits nothing.
    changeMask(editor, id, false, [&](RecordingMask& mask) {
        const auto near = mask.key(now->at, std::max(now->tolerance, 0.0));
        if (!near)
            return;
        // Copied before the erase, which destroys the key; the last key's place becomes the still
        // one.
        const RecordingMaskPlace place = mask.keys[*near].place;
        mask.keys.erase(mask.keys.begin() + std::ptrdiff_t(*near));
        if (mask.keys.empty())
            mask.place = place;
    });
}

void seekMaskKey(RecordingEditorModel& editor, const QUuid& id, bool forward)
{
    const RecordingMaskList masks = track(editor).masks;
    const RecordingMask* mask = find(masks, id);
    const std::optional<Moment> now = moment(editor, editor.playhead());
    if (!mask || !now)
        return;
    std::optional<double> target;
    // Going forward, the first key past the playhead ends the search; going back, each earlier key
    // replaces the one before, so the nearest remains. With keys at 1, 3 and 6 and the playhead at
    // 4, forward gives 6 and back gives 3. Keys the cut leaves out are passed over, and the
    // tolerance keeps the key under the playhead from being its own target.
    for (const RecordingMaskKey& key : mask->keys) {
        const std::optional<double> at = timelineTime(editor, key.time);
        if (!at)
            continue;
        if (forward && key.time > now->at + now->tolerance) {
            target = at;
            break;
        }
        if (!forward && key.time < now->at - now->tolerance)
            target = at;
    }
    if (target)
        editor.seek(*target);
}

void selectMaskKey(RecordingEditorModel& editor, const QUuid& id, double at)
{
    editor.select(Selection::mask, id);
    // `togglePlay` would start a stopped playback, hence the check.
    if (editor.playing())
        editor.togglePlay();
    editor.seek(at);
}

void setMaskMoves(RecordingEditorModel& editor, const QUuid& id, bool moves)
{
    const RecordingMaskList masks = track(editor).masks;
    const RecordingMask* mask = find(masks, id);
    if (!mask)
        return;
    // Switching to the state the mask is already in does nothing: `startMoving` refuses a mask
    // with keys and `removeKeys` one without.
    const double time = switchTime(editor, *mask);
    commitEdit(editor, moves ? RecordingMaskEdits::startMoving(masks, id, time)
                             : RecordingMaskEdits::removeKeys(masks, id, time));
}

} // namespace RecordingMaskOperations
