/*
 * Works on copies of a mask list: the edits look a mask up by id, change the copy and hand it
 * back, so the caller's list stays as it was and an empty result tells it there is nothing to
 * commit. The pieces come from crossing the masks with the placed clips of a cut, turning
 * recording seconds into output seconds, and the lanes are then worked out from those pieces.
 */
#include "editor/tracks/masks/recording_mask_edits.h"

#include <algorithm>
#include <cmath>

namespace {

RecordingMaskList::iterator find(RecordingMaskList& masks, const QUuid& id)
{
    return std::find_if(masks.begin(), masks.end(), [&id](const RecordingMask& mask) { return mask.id == id; });
}

// The output time of recording time `time` inside the placed clip: later than a frozen frame,
// it waits for the hold.
double outputTime(const RecordingCut::Placed& placed, double time)
{
    // A clip from recording time 10 at speed 2, placed at 4, shows time 14 at 4 + 4 / 2 = 6, or at
    // 7 when a 1 s hold is frozen at 12. Time 12 itself stays at 5, before its hold, because the
    // comparison is strict.
    double out = placed.start + (time - placed.clip.start) / placed.clip.speed;
    for (const RecordingCut::Hold& hold : placed.holds)
        if (hold.frozen < time)
            out += hold.length;
    return out;
}

} // namespace

namespace RecordingMaskEdits {

std::optional<RecordingMaskList> remove(const RecordingMaskList& masks, const QUuid& id)
{
    RecordingMaskList kept;
    for (const RecordingMask& mask : masks)
        if (mask.id != id)
            kept.push_back(mask);
    if (kept.size() == masks.size())
        return std::nullopt;
    return kept;
}

std::optional<RecordingMaskList> move(const RecordingMaskList& masks, const QUuid& id, double shift, double recording)
{
    if (!std::isfinite(shift))
        return std::nullopt;
    RecordingMaskList moved = masks;
    const auto mask = find(moved, id);
    if (mask == moved.end())
        return std::nullopt;
    // In a recording of 10 s, a mask over 2 to 5 shifted by -4 gets -2 and lands on 0 to 3;
    // shifted by 9 it gets 5 and lands on 7 to 10.
    const double s = std::min(recording - mask->end, std::max(shift, -mask->start));
    // Written as a negation so that a NaN also counts as no move.
    if (!(std::abs(s) > 1e-9))
        return std::nullopt;
    mask->start += s;
    mask->end += s;
    for (RecordingMaskKey& key : mask->keys)
        key.time += s;
    return moved;
}

std::optional<RecordingMaskList> removeKeys(const RecordingMaskList& masks, const QUuid& id, double keeping)
{
    RecordingMaskList still = masks;
    const auto mask = find(still, id);
    if (mask == still.end() || mask->keys.empty())
        return std::nullopt;
    // The place has to be read before the keys are cleared, while the motion can still be
    // evaluated.
    mask->place = mask->placeAt(std::isfinite(keeping) ? keeping : mask->start);
    mask->keys.clear();
    return still;
}

std::optional<RecordingMaskList> startMoving(const RecordingMaskList& masks, const QUuid& id, double time)
{
    if (!std::isfinite(time))
        return std::nullopt;
    RecordingMaskList moving = masks;
    const auto mask = find(moving, id);
    if (mask == moving.end() || !mask->keys.empty())
        return std::nullopt;
    // The key takes the still place, so switching motion on does not make the mask jump.
    mask->keys = {RecordingMaskKey{std::min(mask->end, std::max(time, mask->start)), mask->place}};
    return moving;
}

} // namespace RecordingMaskEdits

QString RecordingMaskPiece::key() const
{
    return mask.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(clip);
}

std::vector<RecordingMaskPiece> RecordingMaskPiece::pieces(const RecordingMaskList& masks, const RecordingCut& cut)
{
    std::vector<RecordingMaskPiece> result;
    for (const RecordingCut::Placed& placed : cut.placed) {
        const RecordingClip& clip = placed.clip;
        for (const RecordingMask& mask : masks) {
            // The overlap is in recording seconds: a clip over 5 to 8 and a mask over 3 to 6 give
            // 5 to 6.
            const double lo = mask.start <= clip.start ? clip.start : mask.start;
            const double hi = clip.end < mask.end ? clip.end : mask.end;
            // A millisecond or less of overlap, as written (5 − 4.999 is a hair above it).
            if (!(hi - lo > 0.001 + 1e-12))
                continue;
            RecordingMaskPiece piece;
            piece.mask = mask;
            piece.clip = placed.index;
            piece.start = outputTime(placed, lo);
            piece.end = outputTime(placed, hi);
            piece.speed = clip.speed;
            // The slack keeps a key lying on the edge despite rounding; a key exactly on a cut can
            // appear in the pieces on both sides.
            for (const RecordingMaskKey& key : mask.keys)
                if (key.time >= lo - 1e-9 && key.time <= hi + 1e-9)
                    piece.keys.push_back({key.time, outputTime(placed, key.time)});
            result.push_back(std::move(piece));
        }
    }
    return result;
}

QHash<QUuid, int> RecordingMaskPiece::lanes(const std::vector<RecordingMaskPiece>& pieces)
{
    std::vector<RecordingLanes::Span> spans;
    spans.reserve(pieces.size());
    for (const RecordingMaskPiece& piece : pieces)
        spans.push_back({piece.mask.id, piece.start, piece.end});
    return RecordingLanes::lanes(spans);
}
