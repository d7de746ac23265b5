/*
 * Holds the key overlay's data: its JSON form, its limits and the edits of its segment list.
 * Reading and cleaning are separate steps: fromJson() fills unreadable fields with defaults but
 * keeps numbers out of range, and cleaned() then brings them into range and puts the segments in
 * order. fromTrack() and toTrack() pass through the same JSON, so a field has to be in both
 * toJson() and fromJson() to survive. The list edits leave their input alone and return a new
 * list, and move() counts on the order that cleaned() gives.
 */
#include "editor/tracks/keys/recording_keys.h"

#include "editor/tracks/keys/recording_key_names.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// A hair under 0.2 s, so rounding does not drop a segment of just that length: 0.3 - 0.1 gives
// slightly less than 0.2 in doubles.
constexpr double shortestKeySegment = 0.199999999;

// No conversion is tried: a number kept as a string takes the fallback.
double keyNumberOr(const QJsonValue& value, double fallback)
{
    return value.isDouble() ? value.toDouble() : fallback;
}

bool keyBoolOr(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

// An infinite value takes the fallback rather than the nearer limit, so an infinite size becomes
// 40, not 120. The check comes first because clamping a NaN would leave it NaN.
double keyClampedOr(double value, double low, double high, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// One component that is not finite replaces the whole colour, since mixing it with parts of the
// fallback would give a colour nobody chose.
RecordingColour cleanedKeyColour(const RecordingColour& colour, const RecordingColour& fallback)
{
    if (!std::isfinite(colour.red) || !std::isfinite(colour.green) || !std::isfinite(colour.blue) ||
        !std::isfinite(colour.alpha))
        return fallback;
    return {std::clamp(colour.red, 0.0, 1.0), std::clamp(colour.green, 0.0, 1.0),
            std::clamp(colour.blue, 0.0, 1.0), std::clamp(colour.alpha, 0.0, 1.0)};
}

// A whole array of segments, or none when one element fails.
std::optional<RecordingKeySegmentList> keySegmentsOf(const QJsonValue& value)
{
    RecordingKeySegmentList list;
    // A value that is not an array reads as an empty one, so the result is then an empty list, not
    // none.
    for (const QJsonValue& element : value.toArray()) {
        std::optional<RecordingKeySegment> segment = RecordingKeySegment::fromJson(element);
        if (!segment)
            return std::nullopt;
        list.push_back(std::move(*segment));
    }
    return list;
}

// A named key needs no text, as its label comes from its code. A stroke read without a time keeps
// NaN and fails here.
bool strokeShowsSomething(const RecordingKeyStroke& stroke)
{
    return std::isfinite(stroke.t) && (RecordingKeyNames::named(stroke.code) || !stroke.text.isEmpty());
}

} // namespace

RecordingKeyStroke RecordingKeyStroke::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    RecordingKeyStroke stroke;
    stroke.t = keyNumberOr(object.value("t"), stroke.t);
    const QJsonValue code = object.value("code");
    // Only whole numbers within the range of qint64 are cast, as casting a double beyond it is
    // undefined. A code of 1.5 leaves -1.
    if (code.isDouble() && std::trunc(code.toDouble()) == code.toDouble() && std::abs(code.toDouble()) < 9.0e18)
        stroke.code = qint64(code.toDouble());
    const QJsonValue modifiers = object.value("modifiers");
    // The bound lies just under 2^64, for the same reason. The mask then drops other flags:
    // 0x100108 becomes 0x100000, command alone.
    if (modifiers.isDouble() && modifiers.toDouble() >= 0 && modifiers.toDouble() < 1.8e19 &&
        std::trunc(modifiers.toDouble()) == modifiers.toDouble())
        stroke.modifiers = std::uint64_t(modifiers.toDouble()) & modifierMask;
    if (object.value("text").isString())
        stroke.text = object.value("text").toString();
    return stroke;
}

QJsonObject RecordingKeyStroke::toJson() const
{
    // The modifiers go out as a double because QJsonValue has no unsigned 64-bit form; the bits of
    // modifierMask fit in one exactly.
    return {{"t", t}, {"code", code}, {"modifiers", double(modifiers)}, {"text", text}};
}

std::vector<RecordingKeyStroke> RecordingKeySegment::shown(double time) const
{
    std::vector<RecordingKeyStroke> down;
    for (const RecordingKeyStroke& stroke : keys)
        if (stroke.t <= time + 1e-9)
            down.push_back(stroke);
    // A segment's start can lie before its first key, for instance when a short one was lengthened
    // to the left. Without this it would show nothing until that key. The result is empty only
    // when the segment has no strokes.
    if (down.empty() && !keys.empty())
        down.push_back(keys.front());
    return down;
}

std::optional<RecordingKeySegment> RecordingKeySegment::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    if (!object.value("start").isDouble() || !object.value("end").isDouble())
        return std::nullopt;
    RecordingKeySegment segment;
    const QUuid id = QUuid::fromString(object.value("id").toString());
    // Otherwise the segment keeps the new id its member initializer made, so segments without a
    // readable id can still be told apart.
    if (!id.isNull())
        segment.id = id;
    segment.start = object.value("start").toDouble();
    segment.end = object.value("end").toDouble();
    for (const QJsonValue& stroke : object.value("keys").toArray()) {
        if (!stroke.isObject()) {
            segment.keys.clear();
            break;
        }
        segment.keys.push_back(RecordingKeyStroke::fromJson(stroke));
    }
    return segment;
}

QJsonObject RecordingKeySegment::toJson() const
{
    QJsonArray list;
    for (const RecordingKeyStroke& stroke : keys)
        list.append(stroke.toJson());
    return {{"id", id.toString(QUuid::WithoutBraces)}, {"start", start}, {"end", end}, {"keys", list}};
}

namespace RecordingKeysModes {

// These words are what a project stores and fromJson() compares with, so changing one changes how
// saved projects read. The label is the translated text and is never stored.
QString raw(RecordingKeysMode mode)
{
    return mode == RecordingKeysMode::all ? QStringLiteral("all") : QStringLiteral("shortcuts");
}

QString label(RecordingKeysMode mode)
{
    return mode == RecordingKeysMode::all ? QCoreApplication::translate("RecordingKeys", "All keys")
                                          : QCoreApplication::translate("RecordingKeys", "Shortcuts only");
}

RecordingKeysMode fromJson(const QJsonValue& value)
{
    return value.toString() == QLatin1String("all") ? RecordingKeysMode::all : RecordingKeysMode::shortcuts;
}

} // namespace RecordingKeysModes

// The names serve for writing, for reading and for the hash, so each place needs its own. The last
// place leaves the switch by break, which gives the function a return on every path.
QString RecordingKeysLook::raw(Place place)
{
    switch (place) {
    case Place::topLeft:
        return QStringLiteral("topLeft");
    case Place::topCentre:
        return QStringLiteral("topCentre");
    case Place::topRight:
        return QStringLiteral("topRight");
    case Place::bottomLeft:
        return QStringLiteral("bottomLeft");
    case Place::bottomCentre:
        return QStringLiteral("bottomCentre");
    case Place::bottomRight:
        break;
    }
    return QStringLiteral("bottomRight");
}

// The font, the place and the two symbol switches have no range and pass through unchanged.
// Running it again on its own result changes nothing.
RecordingKeysLook RecordingKeysLook::cleaned() const
{
    const RecordingKeysLook defaults;
    RecordingKeysLook look = *this;
    look.size = keyClampedOr(size, 16, 120, defaults.size);
    look.colour = cleanedKeyColour(colour, defaults.colour);
    look.backgroundColour = cleanedKeyColour(backgroundColour, defaults.backgroundColour);
    look.backgroundOpacity = keyClampedOr(backgroundOpacity, 0, 1, defaults.backgroundOpacity);
    look.fade = keyClampedOr(fade, 0, 1, defaults.fade);
    look.stay = keyClampedOr(stay, 0.3, 5, defaults.stay);
    return look;
}

std::optional<RecordingKeysLook> RecordingKeysLook::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    RecordingKeysLook look;
    if (object.value("font").isString())
        look.font = object.value("font").toString();
    look.size = keyNumberOr(object.value("size"), look.size);
    look.colour = RecordingColour::fromJson(object.value("colour")).value_or(look.colour);
    look.backgroundColour =
        RecordingColour::fromJson(object.value("backgroundColour")).value_or(look.backgroundColour);
    look.backgroundOpacity = keyNumberOr(object.value("backgroundOpacity"), look.backgroundOpacity);
    const QString place = object.value("place").toString();
    // Comparing with raw() keeps reading in step with writing. A missing or unknown name matches
    // none and leaves the default place.
    for (Place each : places)
        if (raw(each) == place)
            look.place = each;
    look.fade = keyNumberOr(object.value("fade"), look.fade);
    look.stay = keyNumberOr(object.value("stay"), look.stay);
    look.modifierSymbols = keyBoolOr(object.value("modifierSymbols"), look.modifierSymbols);
    look.specialSymbols = keyBoolOr(object.value("specialSymbols"), look.specialSymbols);
    return look;
}

QJsonObject RecordingKeysLook::toJson() const
{
    return {{"font", font},
            {"size", size},
            {"colour", colour.toJson()},
            {"backgroundColour", backgroundColour.toJson()},
            {"backgroundOpacity", backgroundOpacity},
            {"place", raw(place)},
            {"fade", fade},
            {"stay", stay},
            {"modifierSymbols", modifierSymbols},
            {"specialSymbols", specialSymbols}};
}

// Takes in every field that operator== compares, so equal looks hash alike and looks differing in
// one setting usually differ. A field added to the look but not here would still give correct
// lookups, only with more collisions.
size_t qHash(const RecordingKeysLook& look, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, look.font);
    for (double number : {look.size, look.colour.red, look.colour.green, look.colour.blue, look.colour.alpha,
                          look.backgroundColour.red, look.backgroundColour.green, look.backgroundColour.blue,
                          look.backgroundColour.alpha, look.backgroundOpacity})
        seed = combine(seed, number);
    seed = combine(seed, RecordingKeysLook::raw(look.place));
    seed = combine(seed, look.fade);
    seed = combine(seed, look.stay);
    seed = combine(seed, look.modifierSymbols);
    return combine(seed, look.specialSymbols);
}

// The flags and the mode are left as they are, so cleaning does not count as an edit by hand.
RecordingKeysEdits RecordingKeysEdits::cleaned(double recording) const
{
    RecordingKeysEdits track = *this;
    track.segments = RecordingKeySegmentEdits::cleaned(segments, recording);
    track.look = look.cleaned();
    track.grouping = keyClampedOr(grouping, 0.2, 2, defaultGrouping);
    return track;
}

std::optional<RecordingKeysEdits> RecordingKeysEdits::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    RecordingKeysEdits track;
    // A list that fails to read becomes empty while the other settings are still read, so one bad
    // segment does not cost the look or the mode.
    track.segments = keySegmentsOf(object.value("segments")).value_or(RecordingKeySegmentList());
    track.shown = keyBoolOr(object.value("shown"), false);
    track.hidden = keyBoolOr(object.value("hidden"), false);
    track.mode = RecordingKeysModes::fromJson(object.value("mode"));
    track.grouping = keyNumberOr(object.value("grouping"), defaultGrouping);
    track.look = RecordingKeysLook::fromJson(object.value("look")).value_or(RecordingKeysLook());
    track.edited = keyBoolOr(object.value("edited"), false);
    return track;
}

QJsonObject RecordingKeysEdits::toJson() const
{
    QJsonArray list;
    for (const RecordingKeySegment& segment : segments)
        list.append(segment.toJson());
    return {{"segments", list},
            {"shown", shown},
            {"hidden", hidden},
            {"mode", RecordingKeysModes::raw(mode)},
            {"grouping", grouping},
            {"look", look.toJson()},
            {"edited", edited}};
}

// The segments and the two flags have their own places in a track; the other settings travel in
// `more`. They are put together into one object so that fromJson() does all the reading. The
// inserts come after the copy, so the track's own fields win over entries of the same name in
// `more`.
RecordingKeysEdits RecordingKeysEdits::fromTrack(const RecordingTrack& track)
{
    QJsonObject part = track.more;
    part.insert("segments", track.items);
    part.insert("shown", track.shown);
    part.insert("hidden", track.hidden);
    return fromJson(part).value_or(RecordingKeysEdits());
}

RecordingTrack RecordingKeysEdits::toTrack() const
{
    RecordingTrack track;
    QJsonObject part = toJson();
    // take() removes each entry as it reads it, so what is left for `more` is the mode, grouping,
    // look and edited flag. Filling `more` before these lines would store the segments and flags
    // twice.
    track.items = part.take("segments").toArray();
    track.shown = part.take("shown").toBool();
    track.hidden = part.take("hidden").toBool();
    track.more = part;
    return track;
}

namespace RecordingKeySegmentEdits {

RecordingKeySegmentList cleaned(const RecordingKeySegmentList& segments, double recording)
{
    RecordingKeySegmentList ordered;
    // Times that are not finite go before the sort, because NaN breaks the ordering it needs.
    for (const RecordingKeySegment& segment : segments)
        if (std::isfinite(segment.start) && std::isfinite(segment.end))
            ordered.push_back(segment);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const RecordingKeySegment& a, const RecordingKeySegment& b) { return a.start < b.start; });
    RecordingKeySegmentList result;
    for (RecordingKeySegment& segment : ordered) {
        // Only segments already kept push the start. After one from 0 to 2, one from 1.5 to 3
        // becomes 2 to 3, while one from 1 to 2.1 shrinks to 0.1 s and is dropped, leaving the
        // next free to start at 2. Strokes keep their times even when the start moves past them.
        segment.start = std::max({segment.start, 0.0, result.empty() ? 0.0 : result.back().end});
        segment.end = std::min(segment.end, recording);
        // Runs before the sort, so no NaN time reaches the comparison.
        std::erase_if(segment.keys, [](const RecordingKeyStroke& stroke) { return !strokeShowsSomething(stroke); });
        std::stable_sort(segment.keys.begin(), segment.keys.end(),
                         [](const RecordingKeyStroke& a, const RecordingKeyStroke& b) { return a.t < b.t; });
        if (segment.end - segment.start >= shortestKeySegment && !segment.keys.empty())
            result.push_back(std::move(segment));
    }
    return result;
}

std::optional<RecordingKeySegmentList> remove(const RecordingKeySegmentList& segments, const QUuid& id)
{
    RecordingKeySegmentList kept = segments;
    // Nothing removed gives none, which a caller can tell from an empty list left after the last
    // segment went.
    if (std::erase_if(kept, [&](const RecordingKeySegment& segment) { return segment.id == id; }) == 0)
        return std::nullopt;
    return kept;
}

std::optional<RecordingKeySegmentList> move(const RecordingKeySegmentList& segments, const QUuid& id,
                                            double by, double recording)
{
    if (!std::isfinite(by))
        return std::nullopt;
    // Takes the first segment of that id, where remove() takes all of them.
    const auto at = std::find_if(segments.begin(), segments.end(),
                                 [&](const RecordingKeySegment& segment) { return segment.id == id; });
    if (at == segments.end())
        return std::nullopt;
    const size_t i = size_t(at - segments.begin());
    const double previousEnd = i == 0 ? 0 : segments[i - 1].end;
    const double nextStart = i + 1 == segments.size() ? recording : segments[i + 1].start;
    // The shift is held between the room on the left, a negative number, and the room on the
    // right. For a segment from 4 to 5 with neighbours ending at 3 and starting at 6, a shift of 3
    // becomes 1 and one of -5 becomes -1. Its length never changes.
    const double shift = std::min(nextStart - at->end, std::max(by, previousEnd - at->start));
    // A segment already against its neighbour, or moved by no more than rounding, counts as not
    // moved.
    if (std::abs(shift) <= 1e-9)
        return std::nullopt;
    RecordingKeySegmentList moved = segments;
    RecordingKeySegment& segment = moved[i];
    segment.start += shift;
    segment.end += shift;
    // The strokes move along so that each cap still appears at the same moment within its segment,
    // and a later ended() finds the last key in the right place.
    for (RecordingKeyStroke& stroke : segment.keys)
        stroke.t += shift;
    return moved;
}

} // namespace RecordingKeySegmentEdits
