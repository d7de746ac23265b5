/*
 * Gathers recorded presses into timed groups of key caps, then finds those groups by time and on
 * the cut output. make() filters and sorts the presses, splits them at pauses and hands the groups
 * to ended(), which settles when each one leaves the screen. ended() also takes a list made
 * earlier, so a new stay needs no regrouping. The lookup by time relies on the order ended()
 * leaves. The functions that take a cut work on copies: they drop strokes outside the clips, or
 * map segments from recording to output seconds.
 */
#include "editor/tracks/keys/recording_key_segments.h"

#include "editor/tracks/keys/recording_key_names.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double shortestSegment = 0.2;

bool segmentStartsFirst(const RecordingKeySegment& a, const RecordingKeySegment& b)
{
    return a.start < b.start;
}

// A press with neither a name nor a text would draw an empty cap, so it goes in both modes. Shift
// alone never makes a shortcut.
bool keptInMode(const RecordingKeyStroke& stroke, RecordingKeysMode mode)
{
    const bool named = RecordingKeyNames::named(stroke.code);
    if (!named && stroke.text.isEmpty())
        return false;
    if (mode == RecordingKeysMode::all)
        return true;
    if (stroke.modifiers & (RecordingKeyModifiers::control | RecordingKeyModifiers::command))
        return true;
    // Option with a character key often just types another character, so option counts only with a
    // named key.
    return named && (RecordingKeyNames::shortcutKey(stroke.code) || (stroke.modifiers & RecordingKeyModifiers::option));
}

} // namespace

namespace RecordingKeySegments {

RecordingKeySegmentList make(const std::vector<RecordingKeysTrack::Press>& presses, const PressText& text,
                             RecordingKeysMode mode, double grouping, double stay, double recording)
{
    const double pause = std::isfinite(grouping) ? std::clamp(grouping, 0.2, 2.0) : RecordingKeysEdits::defaultGrouping;
    std::vector<const RecordingKeysTrack::Press*> chosen;
    for (const RecordingKeysTrack::Press& press : presses)
        if (press.down && std::isfinite(press.t) && press.t >= 0 && press.t <= recording)
            chosen.push_back(&press);
    // Stable, so presses with equal times keep their recorded order.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const RecordingKeysTrack::Press* a, const RecordingKeysTrack::Press* b) { return a->t < b->t; });
    RecordingKeySegmentList segments;
    for (const RecordingKeysTrack::Press* press : chosen) {
        RecordingKeyStroke stroke;
        stroke.t = press->t;
        stroke.code = press->code;
        stroke.modifiers = press->modifiers & RecordingKeyStroke::modifierMask;
        // The text is asked before the mode is checked, so presses dropped below are asked too.
        stroke.text = text(*press);
        if (!keptInMode(stroke, mode))
            continue;
        // The gap is measured from the last kept stroke, so a dropped press does not bridge a
        // pause. With a grouping of 0.6, strokes at 1.0, 1.5 and 2.2 give two segments: 0.5 joins,
        // 0.7 splits. A gap equal to the grouping splits as well.
        if (segments.empty() || !(stroke.t - segments.back().keys.back().t < pause)) {
            RecordingKeySegment segment;
            segment.start = segment.end = stroke.t;
            segments.push_back(std::move(segment));
        }
        segments.back().keys.push_back(std::move(stroke));
    }
    return ended(segments, stay, recording);
}

RecordingKeySegmentList ended(const RecordingKeySegmentList& segments, double stay, double recording)
{
    const double lasting = std::isfinite(stay) ? std::clamp(stay, 0.3, 5.0) : RecordingKeysLook().stay;
    RecordingKeySegmentList list = segments;
    std::stable_sort(list.begin(), list.end(), segmentStartsFirst);
    double previousEnd = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        RecordingKeySegment& segment = list[i];
        const double nextStart = i + 1 < list.size() ? list[i + 1].start : recording;
        // Starting from the segment's start lets one without strokes still last for the stay.
        double last = segment.start;
        for (const RecordingKeyStroke& stroke : segment.keys)
            last = std::max(last, stroke.t);
        double end = std::min({last + lasting, nextStart, recording});
        // Happens when the segment starts after the recording's end; the step below then pulls it
        // back inside.
        if (end < segment.start)
            end = segment.start;
        // With starts at 5.0 and 5.1, the first has only 0.1 s and no room on the right, so its
        // start moves to 4.9, or to the previous end if that is later. It can stay under 0.2 s
        // when both sides are taken.
        if (end - segment.start < shortestSegment) {
            end = std::min({std::max(end, segment.start + shortestSegment), nextStart, recording});
            segment.start = std::max(previousEnd, std::min(segment.start, end - shortestSegment));
        }
        segment.end = end;
        previousEnd = end;
    }
    return list;
}

} // namespace RecordingKeySegments

namespace RecordingKeysMoment {

std::optional<size_t> index(const RecordingKeySegmentList& segments, double time)
{
    // Finds the first segment starting after the time; the one before it is the only candidate. A
    // NaN time ends up as none.
    const auto after = std::upper_bound(segments.begin(), segments.end(), time,
                                        [](double t, const RecordingKeySegment& segment) { return t < segment.start; });
    const size_t count = size_t(after - segments.begin());
    if (count == 0 || !(time < segments[count - 1].end))
        return std::nullopt;
    return count - 1;
}

} // namespace RecordingKeysMoment

namespace RecordingKeysPlayed {

std::vector<RecordingKeyStroke> keys(const RecordingKeySegment& segment, const RecordingCut& cut)
{
    std::vector<RecordingKeyStroke> played;
    for (const RecordingKeyStroke& stroke : segment.keys) {
        // Asking whether any clip holds the stroke keeps it once, even when two clips play the
        // same moment.
        const bool inside = std::any_of(cut.placed.begin(), cut.placed.end(), [&](const RecordingCut::Placed& placed) {
            return placed.clip.start <= stroke.t && stroke.t <= placed.clip.end;
        });
        if (inside)
            played.push_back(stroke);
    }
    return played;
}

RecordingKeySegmentList segments(const RecordingKeySegmentList& segments, const RecordingCut& cut)
{
    RecordingKeySegmentList played;
    for (const RecordingKeySegment& segment : segments) {
        std::vector<RecordingKeyStroke> strokes = keys(segment, cut);
        if (strokes.empty())
            continue;
        RecordingKeySegment kept = segment;
        kept.keys = std::move(strokes);
        played.push_back(std::move(kept));
    }
    return played;
}

} // namespace RecordingKeysPlayed

QString RecordingKeyPiece::key() const
{
    return segment.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(clip) +
           QLatin1Char('-') + QString::number(qint64(std::round(start * 1000)));
}

std::vector<RecordingKeyPiece> RecordingKeyPiece::pieces(const RecordingKeySegmentList& segments,
                                                         const RecordingCut& cut)
{
    std::vector<RecordingKeyPiece> list;
    for (const RecordingCut::Placed& placed : cut.placed) {
        const double speed = placed.clip.speed;
        for (const RecordingCut::Placed::Part& part : placed.parts()) {
            const auto* moving = std::get_if<RecordingCut::Placed::Moving>(&part);
            if (!moving)
                continue;
            for (const RecordingKeySegment& segment : segments) {
                const double a = std::max(segment.start, moving->from);
                const double b = std::min(segment.end, moving->to);
                // Skips overlaps of a millisecond or less of recording time, and segments outside
                // this part.
                if (!(b - a > 0.001))
                    continue;
                RecordingKeyPiece piece;
                piece.segment = segment;
                piece.clip = placed.index;
                piece.speed = speed;
                // A part from 10 to 20 played at speed 2 from output 0 puts a segment at 12 to 14
                // on 1 to 2. At the part's own edges its output times are taken as they are, so
                // rounding leaves no gap there.
                piece.start = a == moving->from ? moving->start : moving->start + (a - moving->from) / speed;
                piece.end = b == moving->to ? moving->end : moving->start + (b - moving->from) / speed;
                list.push_back(std::move(piece));
            }
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const RecordingKeyPiece& a, const RecordingKeyPiece& b) { return a.start < b.start; });
    return list;
}
