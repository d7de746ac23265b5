/*
 * Carries out the zoom track's edits on the editor model. Changes to the list go through
 * changeZooms, which decodes the stored items, hands them to a callback and encodes what comes
 * back, with nullopt meaning no change; hiding and deleting the whole track go straight to the
 * model. Zooms are kept in the recording's source time while the playhead and drawn spans are in
 * output time, so both ways of adding convert through the clip they fall in. The only state held
 * here is the function that supplies the default amount.
 */
#include "editor/tracks/zoom/recording_zoom_operations.h"

#include "core/capture_toast.h"
#include "editor/recording_canvas_layout.h"
#include "editor/recording_pointer_style.h"
#include "editor/tracks/zoom/recording_zoom_plan.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using Family = RecordingEffects::Family;
using Selection = RecordingEditorModel::Selection;

// Empty: the recording settings' default zoom.
std::function<double()>& amountSetting()
{
    // Built on the first call and returned by reference, so setDefaultAmount replaces the same
    // function that defaultAmount reads.
    static std::function<double()> read;
    return read;
}

QString zoomText(const char* text)
{
    return QCoreApplication::translate("RecordingZoom", text);
}

QSet<QUuid> idsOf(const RecordingZooms& zooms)
{
    QSet<QUuid> ids;
    for (const RecordingZoom& zoom : zooms)
        ids.insert(zoom.id);
    return ids;
}

// The first zoom not there before is selected; none when every one was.
void selectAdded(RecordingEditorModel& editor, const QSet<QUuid>& before)
{
    // The track is read back from the model rather than taken from the caller, so only a zoom that
    // was really stored can be selected. If the commit stored nothing new, the selection is set to
    // no zoom.
    const RecordingZooms zooms = RecordingZoomOperations::track(editor).zooms;
    const auto added = std::find_if(zooms.begin(), zooms.end(),
                                    [&before](const RecordingZoom& zoom) { return !before.contains(zoom.id); });
    editor.select(Selection::zoom, added != zooms.end() ? std::optional<QUuid>(added->id) : std::nullopt);
}

RecordingZoom newZoom(const RecordingEditorModel& editor, double start, double end)
{
    RecordingZoom zoom;
    zoom.start = start;
    zoom.end = end;
    zoom.amount = RecordingZoomOperations::defaultAmount();
    // Following needs a pointer track; without one the zoom starts on a fixed point, at whatever x
    // and y a new RecordingZoom has.
    zoom.mode = editor.hasPointerTrack() ? RecordingZoom::Mode::followPointer : RecordingZoom::Mode::fixedPoint;
    return zoom;
}

// `zoom` added to the list, which is sorted again and committed, the new zoom selected.
void commitAdded(RecordingEditorModel& editor, const RecordingZooms& zooms, const RecordingZoom& zoom)
{
    RecordingZooms next = zooms;
    next.push_back(zoom);
    // trimZoom finds a zoom's neighbours by index, so the list must stay in order of start. The
    // sort is stable: zooms with equal starts keep their order, the new one last.
    std::stable_sort(next.begin(), next.end(), [](const RecordingZoom& a, const RecordingZoom& b) { return a.start < b.start; });
    const QSet<QUuid> before = idsOf(zooms);
    RecordingZoomOperations::changeZooms(editor, false, next);
    selectAdded(editor, before);
}

// Keeps an output time within the clip, both ends included: for a clip at 4 with length 3, a time
// of 9 becomes 7 and a time of 1 becomes 4.
double clampedInto(const RecordingCut::Placed& clip, double time)
{
    return std::clamp(time, clip.start, clip.start + clip.length);
}

} // namespace

namespace RecordingZoomOperations {

RecordingZoomTrack track(const RecordingEditorModel& editor)
{
    return RecordingZoomTrack::fromTrack(editor.effects().zoom);
}

double recording(const RecordingEditorModel& editor)
{
    // Zero while there is no media; callers use that as the length without a further check.
    return editor.media() ? editor.media()->length : 0;
}

double defaultAmount()
{
    const std::function<double()>& read = amountSetting();
    // Either source passes through RecordingZoomEdits::amount, so a supplied function is held to
    // the same rule as the preference.
    return RecordingZoomEdits::amount(read ? read() : PrefsStore::shared().config().recording.defaultZoom);
}

void setDefaultAmount(std::function<double()> read)
{
    amountSetting() = std::move(read);
}

bool changeZooms(RecordingEditorModel& editor, bool live, const RecordingZooms& zooms)
{
    // The comparison is with the list as stored when the change runs, so handing back an identical
    // list makes no edit.
    return changeZooms(editor, live, [&zooms](const RecordingZooms& now) -> std::optional<RecordingZooms> {
        if (now == zooms)
            return std::nullopt;
        return zooms;
    });
}

bool changeZooms(RecordingEditorModel& editor, bool live,
                 const std::function<std::optional<RecordingZooms>(const RecordingZooms&)>& change)
{
    return editor.changeItems(Family::zoom, live, std::nullopt, [&](const QJsonArray& items) -> std::optional<QJsonArray> {
        // fromTrack takes a whole track, so the items are wrapped in a temporary one; only its
        // zooms are read.
        RecordingTrack stored;
        stored.items = items;
        const std::optional<RecordingZooms> next = change(RecordingZoomTrack::fromTrack(stored).zooms);
        if (!next)
            return std::nullopt;
        return RecordingZoomTrack::encoded(*next);
    });
}

void addZoom(RecordingEditorModel& editor)
{
    const RecordingCut::Placed* placed = editor.cut().clip(editor.playhead());
    if (!placed)
        return;
    const RecordingCut::Placed clip = *placed;
    const double t = clip.sourceTime(clampedInto(clip, editor.playhead()));
    const RecordingZooms zooms = track(editor).zooms;
    // A zoom covers its start but not its end, so at the exact end of one zoom a new one may still
    // be added. Inside a zoom, that zoom is selected instead.
    for (const RecordingZoom& zoom : zooms)
        if (zoom.start <= t && t < zoom.end) {
            editor.select(Selection::zoom, zoom.id);
            return;
        }
    const std::optional<std::pair<double, double>> room =
        std::isfinite(t) ? RecordingZoomEdits::room(zooms, t, recording(editor)) : std::nullopt;
    if (room) {
        // The wanted length is 2 times the clip's speed, in source time, and the zoom slides back
        // when it would run past the end. At speed 2, d is 4: with clip and room both 0 to 60, t =
        // 10 gives 10 to 14, while t = 58 gives end 60 and start 56.
        const double d = 2 * clip.clip.speed;
        const double end = std::min({clip.clip.end, room->second, t + d});
        const double start = std::max({clip.clip.start, room->first, std::min(end - d, t)});
        if (end - start >= RecordingZoomEdits::shortest) {
            commitAdded(editor, zooms, newZoom(editor, start, end));
            return;
        }
    }
    // Reached when t isn't finite, when there is no room, or when the gap left is under the
    // shortest zoom.
    CaptureToast::shared().show(zoomText(QT_TRANSLATE_NOOP("RecordingZoom", "There's no room for a zoom here.")));
}

void addZoom(RecordingEditorModel& editor, double from, double to)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return;
    // The clip and the free room are both chosen by where the drag began; the other end is only
    // clamped into them. Unlike adding at the playhead, a drag that finds no place ends without a
    // message.
    const RecordingCut::Placed* placed = editor.cut().clip(from);
    if (!placed)
        return;
    const RecordingCut::Placed clip = *placed;
    const double a = clip.sourceTime(clampedInto(clip, from));
    const double b = clip.sourceTime(clampedInto(clip, to));
    const RecordingZooms zooms = track(editor).zooms;
    if (!std::isfinite(a) || !std::isfinite(b))
        return;
    const std::optional<std::pair<double, double>> room = RecordingZoomEdits::room(zooms, a, recording(editor));
    if (!room)
        return;
    // The drag may run either way, so the ends are ordered here. With a = 8, b = 3, a clip of 0 to
    // 20 and room of 5 to 12, the zoom becomes 5 to 8.
    const double end = std::min({std::max(a, b), clip.clip.end, room->second});
    const double start = std::max({clip.clip.start, room->first, std::min(a, b)});
    if (end - start >= RecordingZoomEdits::shortest)
        commitAdded(editor, zooms, newZoom(editor, start, end));
}

void findZooms(RecordingEditorModel& editor)
{
    if (!editor.hasPointerTrack())
        return;
    std::vector<RecordingZoomEdits::ClipRange> clips;
    for (const RecordingClip& clip : editor.clips())
        clips.push_back({clip.start, clip.end});
    const RecordingZooms zooms = track(editor).zooms;
    const RecordingZoomEdits::Found found =
        RecordingZoomEdits::find(editor.pressTimes(), clips, zooms, recording(editor), defaultAmount());
    // The found list replaces the stored one whole, and the selection isn't touched, unlike when a
    // single zoom is added.
    if (found.added > 0) {
        changeZooms(editor, false, found.zooms);
        return;
    }
    // Nothing was added, so the message depends on whether any press lies in a clip's source
    // range, end excluded. Presses in parts that were cut away count as no clicks.
    const bool clicked = std::any_of(editor.pressTimes().begin(), editor.pressTimes().end(), [&clips](double t) {
        return std::any_of(clips.begin(), clips.end(), [t](const auto& clip) { return clip.start <= t && t < clip.end; });
    });
    CaptureToast::shared().show(clicked ? zoomText(QT_TRANSLATE_NOOP("RecordingZoom", "Every click already has its zoom."))
                                        : zoomText(QT_TRANSLATE_NOOP("RecordingZoom", "There are no clicks in this video.")));
}

void selectZoom(RecordingEditorModel& editor, const QUuid& id, const RecordingZoomPiece& piece)
{
    editor.select(Selection::zoom, id);
    const double playhead = editor.playhead();
    // The playhead moves only if it is outside the piece: half a second in, or to the middle of a
    // piece shorter than one second. A piece from 10 to 14 seeks to 10.5, one from 10 to 10.6 to
    // 10.3.
    if (playhead < piece.start || playhead >= piece.end)
        editor.seek(piece.start + std::min((piece.end - piece.start) / 2, 0.5));
}

void trimZoom(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double delta)
{
    if (!std::isfinite(delta))
        return;
    const double length = recording(editor);
    changeZooms(editor, false, [&](const RecordingZooms& zooms) -> std::optional<RecordingZooms> {
        const auto found = std::find_if(zooms.begin(), zooms.end(), [&id](const RecordingZoom& zoom) { return zoom.id == id; });
        if (found == zooms.end())
            return std::nullopt;
        const std::size_t at = std::size_t(found - zooms.begin());
        RecordingZooms next = zooms;
        RecordingZoom& zoom = next[at];
        if (edge == RecordingClipEdits::Edge::end) {
            // The end may reach the next zoom's start, or the recording's end for the last zoom.
            // The shortest length is applied last and so wins over the limit: for a zoom from 2 to
            // 5, a delta of -10 leaves the end at 2 plus the shortest length.
            const double limit = at + 1 < zooms.size() ? zooms[at + 1].start : length;
            zoom.end = std::max(zoom.start + RecordingZoomEdits::shortest, std::min(limit, zoom.end + delta));
        } else {
            // The mirror case: the start stops at the previous zoom's end, or at 0 for the first
            // zoom.
            const double limit = at > 0 ? zooms[at - 1].end : 0.0;
            zoom.start = std::min(zoom.end - RecordingZoomEdits::shortest, std::max(limit, zoom.start + delta));
        }
        // Pushing against a limit already reached changes nothing, and so makes no edit.
        if (next == zooms)
            return std::nullopt;
        return next;
    });
}

std::optional<QRectF> crop(const RecordingEditorModel& editor)
{
    if (!editor.project())
        return std::nullopt;
    const QSizeF size(double(editor.project()->width), double(editor.project()->height));
    return RecordingCanvasLayout(editor.canvas(), size, 2).crop;
}

// The part of the picture a fixed zoom shows: the crop divided by the amount, centred on the
// zoom's point and pushed back inside the crop. With a size of 1000 × 500, a crop of all of it,
// amount 2 and x = 0.9, the view is 500 wide; its left edge would be 650 but is held to 500. The
// amount must not be zero.
QRectF fixedView(const RecordingZoom& zoom, const QRectF& crop, const QSizeF& size)
{
    const QSizeF view = crop.size() / zoom.amount;
    double x = zoom.x * size.width() - view.width() / 2;
    double y = zoom.y * size.height() - view.height() / 2;
    x = std::min(std::max(x, crop.left()), crop.right() - view.width());
    y = std::min(std::max(y, crop.top()), crop.bottom() - view.height());
    return QRectF(QPointF(x, y), view);
}

namespace {

double fractionOf(double value)
{
    // NaN fails the comparison and becomes 0, which covers a zero size dividing zero; std::clamp
    // would let NaN through.
    return value > 0 ? std::min(value, 1.0) : 0.0;
}

} // namespace

void setZoomMode(RecordingEditorModel& editor, const QUuid& id, RecordingZoom::Mode mode)
{
    changeZooms(editor, false, [&](const RecordingZooms& zooms) -> std::optional<RecordingZooms> {
        const auto found = std::find_if(zooms.begin(), zooms.end(), [&id](const RecordingZoom& zoom) { return zoom.id == id; });
        if (found == zooms.end() || found->mode == mode)
            return std::nullopt;
        RecordingZooms next = zooms;
        RecordingZoom& zoom = next[std::size_t(found - zooms.begin())];
        // Going to a fixed point keeps the picture near where it was: the point becomes the centre
        // of the view at the zoom's middle time. Without media or motion, x and y stay as stored.
        if (mode == RecordingZoom::Mode::fixedPoint && editor.project() && editor.media()) {
            const RecordingPointerStyle style = RecordingPointerStyle::stored(editor.effects().pointer).cleaned();
            if (std::shared_ptr<const RecordingPointerMotion> motion = editor.media()->motion(style.spring())) {
                const QSizeF size(double(editor.project()->width), double(editor.project()->height));
                // The plan holds this zoom alone and is made before the new mode is set below, so
                // it sees the old mode. The crop can be dereferenced because it is empty only
                // without a project.
                const RecordingZoomPlanOf plan({zoom}, *crop(editor), size, std::move(motion));
                const QPointF centre = plan.view((zoom.start + zoom.end) / 2).center();
                zoom.x = fractionOf(centre.x() / size.width());
                zoom.y = fractionOf(centre.y() / size.height());
            }
        }
        zoom.mode = mode;
        if (next == zooms)
            return std::nullopt;
        return next;
    });
}

void placeZoom(RecordingEditorModel& editor, const QUuid& id, double x, double y)
{
    if (!editor.project() || !std::isfinite(x) || !std::isfinite(y))
        return;
    const QSizeF size(double(editor.project()->width), double(editor.project()->height));
    const QRectF area = *crop(editor);
    changeZooms(editor, false, [&](const RecordingZooms& zooms) -> std::optional<RecordingZooms> {
        const auto found = std::find_if(zooms.begin(), zooms.end(), [&id](const RecordingZoom& zoom) { return zoom.id == id; });
        if (found == zooms.end())
            return std::nullopt;
        RecordingZooms next = zooms;
        RecordingZoom& zoom = next[std::size_t(found - zooms.begin())];
        // The asked point is set only to work out the view, then replaced by the centre of the
        // view once held inside the crop. In fixedView's example, x = 0.9 is stored as 0.75, so
        // points too near an edge all store the same place.
        zoom.x = x;
        zoom.y = y;
        const QPointF centre = fixedView(zoom, area, size).center();
        zoom.x = fractionOf(centre.x() / size.width());
        zoom.y = fractionOf(centre.y() / size.height());
        if (next == zooms)
            return std::nullopt;
        return next;
    });
}

void hideZooms(RecordingEditorModel& editor, bool hidden)
{
    // Asking for the state the track already has doesn't reach the model.
    if (editor.effects().zoom.hidden != hidden)
        editor.hide(Family::zoom, hidden);
}

void deleteZoom(RecordingEditorModel& editor, const QUuid& id)
{
    // The id is looked up in the list as stored when the change runs, not in one read beforehand.
    changeZooms(editor, false, [&id](const RecordingZooms& zooms) { return RecordingZoomEdits::remove(zooms, id); });
}

void deleteZoomTrack(RecordingEditorModel& editor)
{
    editor.deleteTrack(Family::zoom);
}

} // namespace RecordingZoomOperations
