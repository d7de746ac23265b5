/*
 * Converts the zoom track between its stored JSON, the editor's generic track and a typed list,
 * and holds the pure edits on that list. Both ways of reading end in the same JSON reader. The
 * pieces and marks map recording seconds through the cut's placed clips to output seconds. The
 * edits return a changed copy and leave their input alone, with an empty optional standing for no
 * change; they look at list neighbours, so the list has to be ordered and apart, which `cleaned`
 * establishes.
 */
#include "editor/tracks/zoom/recording_zoom_track.h"

#include "editor/recording_json_fields.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// Absorbs floating-point error in sums and differences of seconds: 1.4 − 1.1 comes out slightly
// below 0.3, yet such a zoom must count as long enough.
constexpr double tolerance = 1e-9;

// Stable, so of two zooms with the same start the one listed first stays first and keeps its span
// in `cleaned`. The starts must not be NaN, which would break the ordering.
void sortByStart(RecordingZooms& zooms)
{
    std::stable_sort(zooms.begin(), zooms.end(),
                     [](const RecordingZoom& a, const RecordingZoom& b) { return a.start < b.start; });
}

double fraction(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.5;
}

} // namespace

namespace RecordingZoomModes {

QString label(RecordingZoom::Mode mode)
{
    switch (mode) {
    case RecordingZoom::Mode::followPointer:
        return QCoreApplication::translate("RecordingZoom", "Follow the pointer");
    case RecordingZoom::Mode::fixedPoint:
        return QCoreApplication::translate("RecordingZoom", "Fixed point");
    }
    return {};
}

} // namespace RecordingZoomModes

std::optional<RecordingZoom> RecordingZoomTrack::readZoom(const QJsonValue& value)
{
    // A value that isn't an object becomes an empty one, and so fails the check for start and end.
    const QJsonObject object = value.toObject();
    if (!object.value("start").isDouble() || !object.value("end").isDouble())
        return std::nullopt;
    RecordingZoom zoom;
    zoom.start = object.value("start").toDouble();
    zoom.end = object.value("end").toDouble();
    if (const QUuid id = QUuid::fromString(object.value("id").toString()); !id.isNull())
        zoom.id = id;
    RecordingJsonFields::readNumber(object, "amount", zoom.amount);
    RecordingJsonFields::readNumber(object, "x", zoom.x);
    RecordingJsonFields::readNumber(object, "y", zoom.y);
    RecordingJsonFields::readBool(object, "smooth", zoom.smooth);
    zoom.mode = fromRawValue<RecordingZoom::Mode>(object.value("mode").toString())
                    .value_or(RecordingZoom::Mode::followPointer);
    return zoom;
}

RecordingZoomTrack RecordingZoomTrack::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    RecordingZoomTrack track;
    RecordingJsonFields::readBool(object, "shown", track.shown);
    RecordingJsonFields::readBool(object, "hidden", track.hidden);
    for (const QJsonValue& item : object.value("zooms").toArray()) {
        const std::optional<RecordingZoom> zoom = readZoom(item);
        // The switches were read before the list, so they survive a zoom that can't be read.
        if (!zoom)
            return RecordingZoomTrack{{}, track.shown, track.hidden};
        track.zooms.push_back(*zoom);
    }
    return track;
}

QJsonObject RecordingZoomTrack::toJson() const
{
    return QJsonObject{{"zooms", encoded(zooms)}, {"shown", shown}, {"hidden", hidden}};
}

RecordingZoomTrack RecordingZoomTrack::fromTrack(const RecordingTrack& track)
{
    // The track's own values are inserted over the copy of `more`, so they win where it has the
    // same keys.
    QJsonObject object = track.more;
    object.insert("zooms", track.items);
    object.insert("shown", track.shown);
    object.insert("hidden", track.hidden);
    return fromJson(object);
}

RecordingTrack RecordingZoomTrack::toTrack() const
{
    RecordingTrack track;
    track.items = encoded(zooms);
    track.shown = shown;
    track.hidden = hidden;
    return track;
}

QJsonArray RecordingZoomTrack::encoded(const RecordingZooms& zooms)
{
    QJsonArray list;
    for (const RecordingZoom& zoom : zooms)
        list.append(zoom.toJson());
    return list;
}

// The clip number is needed because a zoom reaching over two clips has two bars with the same id.
QString RecordingZoomPiece::key() const
{
    return zoom.id.toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(clip);
}

// Takes a clip placed at 4 s that starts at recording second 10 and plays at speed 2: t = 16 gives
// 4 + 6 / 2 = 7, and a hold of 1.5 s frozen at 12 makes it 8.5. A hold frozen exactly at `t` isn't
// added, so `t` maps to where that hold begins. A speed of zero or less counts as 1, which avoids
// dividing by zero.
double RecordingZoomPiece::outputTime(const RecordingCut::Placed& placed, double t)
{
    const double speed = placed.clip.speed > 0 ? placed.clip.speed : 1;
    double output = placed.start + (t - placed.clip.start) / speed;
    for (const RecordingCut::Hold& hold : placed.holds)
        if (hold.frozen < t)
            output += hold.length;
    return output;
}

std::vector<RecordingZoomPiece> RecordingZoomPiece::pieces(const RecordingZooms& zooms, const RecordingCut& cut)
{
    std::vector<RecordingZoomPiece> pieces;
    for (const RecordingCut::Placed& placed : cut.placed)
        for (const RecordingZoom& zoom : zooms) {
            const double from = std::max(zoom.start, placed.clip.start);
            const double to = std::min(zoom.end, placed.clip.end);
            if (!(to - from > 0.001))
                continue;
            pieces.push_back({zoom, placed.index, outputTime(placed, from), outputTime(placed, to), placed.clip.speed});
        }
    return pieces;
}

std::vector<double> RecordingZoomPiece::marks(const std::vector<double>& times, const RecordingCut& cut)
{
    std::vector<double> marks;
    for (const RecordingCut::Placed& placed : cut.placed)
        for (const double t : times)
            if (placed.clip.start <= t && t < placed.clip.end)
                marks.push_back(outputTime(placed, t));
    return marks;
}

namespace RecordingZoomEdits {

// Zooms at 1–4 and 3–5 become 1–4 and 4–5, while 3–4.2 in second place would shrink to 0.2 s and
// be dropped. A dropped zoom doesn't hold back the next, as only the last kept end counts.
RecordingZooms cleaned(const RecordingZooms& zooms, double recording)
{
    RecordingZooms sorted;
    // Non-finite spans must go before the sort, whose comparison needs real numbers.
    for (const RecordingZoom& zoom : zooms)
        if (std::isfinite(zoom.start) && std::isfinite(zoom.end))
            sorted.push_back(zoom);
    sortByStart(sorted);
    RecordingZooms kept;
    for (RecordingZoom zoom : sorted) {
        zoom.start = std::max({zoom.start, 0.0, kept.empty() ? 0.0 : kept.back().end});
        zoom.end = std::min(zoom.end, recording);
        if (!(zoom.end - zoom.start >= shortest - tolerance))
            continue;
        zoom.amount = RecordingZoomEdits::amount(zoom.amount);
        zoom.x = fraction(zoom.x);
        zoom.y = fraction(zoom.y);
        kept.push_back(zoom);
    }
    return kept;
}

// With zooms at 2–4 and 7–9, t = 5 and t = 4 both give [4, 7], while t = 2 lies inside the first
// zoom and gives none. The span can be empty or shorter than the shortest zoom, so the caller has
// to check its length.
std::optional<std::pair<double, double>> room(const RecordingZooms& zooms, double t, double recording)
{
    double lower = 0;
    double upper = recording;
    for (const RecordingZoom& zoom : zooms) {
        if (zoom.start <= t && t < zoom.end)
            return std::nullopt;
        if (zoom.end <= t)
            lower = std::max(lower, zoom.end);
        if (zoom.start > t)
            upper = std::min(upper, zoom.start);
    }
    if (upper < lower)
        return std::nullopt;
    return std::pair{lower, upper};
}

std::optional<RecordingZooms> move(const RecordingZooms& zooms, const QUuid& id, double by, double recording)
{
    if (!std::isfinite(by))
        return std::nullopt;
    const auto found = std::find_if(zooms.begin(), zooms.end(), [&id](const RecordingZoom& zoom) { return zoom.id == id; });
    if (found == zooms.end())
        return std::nullopt;
    const std::size_t at = std::size_t(found - zooms.begin());
    // The limits are shifts, not times. A zoom at 5–7 between one ending at 4 and one starting at
    // 7.5 may move from −1 to +0.5, so a request of −3 moves it by −1 and its length stays.
    const double lowest = (at > 0 ? zooms[at - 1].end : 0.0) - found->start;
    const double highest = (at + 1 < zooms.size() ? zooms[at + 1].start : recording) - found->end;
    const double shift = std::min(std::max(by, lowest), highest);
    if (!(std::abs(shift) > tolerance))
        return std::nullopt;
    RecordingZooms moved = zooms;
    moved[at].start += shift;
    moved[at].end += shift;
    return moved;
}

std::optional<RecordingZooms> remove(const RecordingZooms& zooms, const QUuid& id)
{
    RecordingZooms kept;
    for (const RecordingZoom& zoom : zooms)
        if (zoom.id != id)
            kept.push_back(zoom);
    // The same size means the id wasn't found.
    if (kept.size() == zooms.size())
        return std::nullopt;
    return kept;
}

std::optional<RecordingZooms> usePointForAll(const RecordingZooms& zooms, const QUuid& id)
{
    const auto found = std::find_if(zooms.begin(), zooms.end(), [&id](const RecordingZoom& zoom) { return zoom.id == id; });
    if (found == zooms.end())
        return std::nullopt;
    // `found` points into the input list, so the chosen point stays put while the copy is
    // rewritten.
    RecordingZooms all = zooms;
    for (RecordingZoom& zoom : all) {
        zoom.mode = RecordingZoom::Mode::fixedPoint;
        zoom.x = found->x;
        zoom.y = found->y;
    }
    if (all == zooms)
        return std::nullopt;
    return all;
}

} // namespace RecordingZoomEdits
