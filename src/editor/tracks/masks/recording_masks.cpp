/*
 * Turns masks to and from their stored JSON, finds where a mask lies at a given time, and brings
 * loaded or edited values back into range. Loading is lenient: a mask without numeric start and
 * end is dropped, while an unknown choice name falls back to a default. Parsing neither sorts keys
 * nor checks ranges, so a list should pass through RecordingMaskEdits::cleaned before placeAt is
 * asked for a position, because its search relies on keys in time order.
 */
#include "editor/tracks/masks/recording_masks.h"

#include "editor/recording_json_fields.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

using RecordingJsonFields::readNumber;

namespace {

// Matches the stored text against the raw name of each choice. Text that matches none, or a value
// that isn't a string, gives the first entry of the list, so the order of that list decides the
// fallback.
template <typename Choice, std::size_t count>
Choice choiceFromJson(const std::array<Choice, count>& all, const QJsonValue& value)
{
    if (value.isString())
        for (const Choice choice : all)
            if (value.toString() == RecordingMaskChoices::raw(choice))
                return choice;
    return all.front();
}

// Pairs the two arrays by index, so titles must stand in the same order as the list of choices. A
// choice absent from the list gives an empty string.
template <typename Choice, std::size_t count>
QString labelOf(const std::array<Choice, count>& all, const std::array<const char*, count>& titles, Choice choice)
{
    for (std::size_t i = 0; i < count; ++i)
        if (all[i] == choice)
            return QCoreApplication::translate("RecordingMasks", titles[i]);
    return {};
}

// NaN and both infinities give `otherwise`, not the nearest bound; std::clamp alone would let NaN
// through.
double clampedOr(double value, double low, double high, double otherwise)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

} // namespace

namespace RecordingMaskChoices {

// These names are what toJson stores and what choiceFromJson compares with. Renaming one would
// make masks already saved under it load as the first choice instead.
QString raw(RecordingMaskKind kind)
{
    switch (kind) {
    case RecordingMaskKind::pixelate:
        return QStringLiteral("pixelate");
    case RecordingMaskKind::solid:
        return QStringLiteral("solid");
    case RecordingMaskKind::spotlight:
        return QStringLiteral("spotlight");
    case RecordingMaskKind::blur:
        break;
    }
    return QStringLiteral("blur");
}

QString raw(RecordingMaskShape shape)
{
    return shape == RecordingMaskShape::ellipse ? QStringLiteral("ellipse") : QStringLiteral("rectangle");
}

QString raw(RecordingMaskMotion motion)
{
    return motion == RecordingMaskMotion::smooth ? QStringLiteral("smooth") : QStringLiteral("linear");
}

QString label(RecordingMaskKind kind)
{
    // QT_TRANSLATE_NOOP only marks the text for extraction; labelOf translates it at run time, so
    // the context must be "RecordingMasks" in both places.
    return labelOf(kinds, {QT_TRANSLATE_NOOP("RecordingMasks", "Blur"), QT_TRANSLATE_NOOP("RecordingMasks", "Pixelate"),
                           QT_TRANSLATE_NOOP("RecordingMasks", "Solid block"),
                           QT_TRANSLATE_NOOP("RecordingMasks", "Spotlight")},
                   kind);
}

QString label(RecordingMaskShape shape)
{
    return labelOf(shapes, {QT_TRANSLATE_NOOP("RecordingMasks", "Rectangle"), QT_TRANSLATE_NOOP("RecordingMasks", "Ellipse")},
                   shape);
}

QString label(RecordingMaskMotion motion)
{
    // "Smooth" here is the easing between key points, translated apart from other smooths.
    if (motion == RecordingMaskMotion::smooth)
        return QCoreApplication::translate("RecordingMaskMotion", "Smooth");
    return QCoreApplication::translate("RecordingMasks", "Linear");
}

RecordingMaskKind kindFromJson(const QJsonValue& value)
{
    return choiceFromJson(kinds, value);
}

RecordingMaskShape shapeFromJson(const QJsonValue& value)
{
    return choiceFromJson(shapes, value);
}

RecordingMaskMotion motionFromJson(const QJsonValue& value)
{
    return choiceFromJson(motions, value);
}

} // namespace RecordingMaskChoices

RecordingMaskPlace RecordingMaskPlace::cleaned() const
{
    RecordingMaskPlace place;
    // The size is settled first because the limits for x and y depend on it.
    place.width = clampedOr(width, 0.005, 1, 0.25);
    place.height = clampedOr(height, 0.005, 1, 0.25);
    // Lets the box hang over an edge but keeps at least 0.005 of it within the 0 to 1 span. With
    // width 0.25, x = -0.6 becomes -0.245, which leaves the right edge at 0.005. A non-finite x
    // centres the box, here at 0.375.
    place.x = std::isfinite(x) ? std::min(std::max(x, 0.005 - place.width), 0.995) : (1 - place.width) * 0.5;
    place.y = std::isfinite(y) ? std::min(std::max(y, 0.005 - place.height), 0.995) : (1 - place.height) * 0.5;
    return place;
}

std::optional<RecordingMaskPlace> RecordingMaskPlace::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    RecordingMaskPlace place;
    readNumber(object, "x", place.x);
    readNumber(object, "y", place.y);
    readNumber(object, "width", place.width);
    readNumber(object, "height", place.height);
    return place;
}

QJsonObject RecordingMaskPlace::toJson() const
{
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

std::optional<RecordingMaskKey> RecordingMaskKey::fromJson(const QJsonValue& value)
{
    // toObject() gives an empty object for any other kind of value, so the lookups below are
    // harmless before the check that rejects it.
    const QJsonObject object = value.toObject();
    const QJsonValue time = object.value(QLatin1String("time"));
    const std::optional<RecordingMaskPlace> place = RecordingMaskPlace::fromJson(object.value(QLatin1String("place")));
    if (!value.isObject() || !time.isDouble() || !place)
        return std::nullopt;
    return RecordingMaskKey{time.toDouble(), *place};
}

QJsonObject RecordingMaskKey::toJson() const
{
    return {{"time", time}, {"place", place.toJson()}};
}

// Holds the first key's place before it and the last key's place after it, and blends the two
// surrounding keys in between. Without keys the mask's fixed place applies at every time; with
// keys that place is ignored. A non-finite time gives the first key's place.
RecordingMaskPlace RecordingMask::placeAt(double time) const
{
    const std::size_t count = keys.size();
    if (count == 0)
        return place;
    if (!std::isfinite(time) || time <= keys.front().time)
        return keys.front().place;
    if (time >= keys.back().time)
        return keys.back().place;
    // Halves the range until lo and hi are neighbours, keeping keys[lo].time <= time <
    // keys[hi].time. This holds only for keys sorted by time.
    std::size_t lo = 0, hi = count - 1;
    while (hi - lo >= 2) {
        const std::size_t mid = (lo + hi) / 2;
        if (time >= keys[mid].time)
            lo = mid;
        else
            hi = mid;
    }
    // The floor of 1e-9 keeps the division away from zero when two keys almost coincide.
    double f = (time - keys[lo].time) / std::max(keys[hi].time - keys[lo].time, 1e-9);
    if (motion == RecordingMaskMotion::smooth) {
        const double s = std::clamp(f, 0.0, 1.0);
        // Eases with 6s^5 - 15s^4 + 10s^3, which starts and ends at rest: a quarter of the way in
        // time (s = 0.25) covers only about 0.104 of the distance, and s = 0.5 covers exactly
        // half.
        f = ((6 * s - 15) * s + 10) * s * s * s;
    }
    const double m = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 1.0;
    const RecordingMaskPlace& a = keys[lo].place;
    const RecordingMaskPlace& b = keys[hi].place;
    auto mix = [m](double from, double to) { return from + (to - from) * m; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.width, b.width), mix(a.height, b.height)};
}

std::optional<std::size_t> RecordingMask::key(double time, double tolerance) const
{
    std::optional<std::size_t> best;
    double nearest = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const double distance = std::abs(keys[i].time - time);
        // A comparison with NaN is false: nothing is found for a NaN time or tolerance.
        if (!(distance <= tolerance))
            continue;
        // The strict comparison makes the earlier index win when two keys are equally near.
        if (!best || distance < nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best;
}

std::optional<RecordingMask> RecordingMask::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue start = object.value(QLatin1String("start"));
    const QJsonValue end = object.value(QLatin1String("end"));
    if (!start.isDouble() || !end.isDouble())
        return std::nullopt;
    RecordingMask mask;
    const QUuid id(object.value(QLatin1String("id")).toString());
    // A missing or malformed id parses as a null QUuid; the mask then keeps the id it was
    // constructed with.
    if (!id.isNull())
        mask.id = id;
    mask.start = start.toDouble();
    mask.end = end.toDouble();
    mask.kind = RecordingMaskChoices::kindFromJson(object.value(QLatin1String("kind")));
    mask.shape = RecordingMaskChoices::shapeFromJson(object.value(QLatin1String("shape")));
    mask.motion = RecordingMaskChoices::motionFromJson(object.value(QLatin1String("motion")));
    readNumber(object, "radius", mask.radius);
    readNumber(object, "feather", mask.feather);
    readNumber(object, "blur", mask.blur);
    readNumber(object, "blockSize", mask.blockSize);
    readNumber(object, "dim", mask.dim);
    if (const auto place = RecordingMaskPlace::fromJson(object.value(QLatin1String("place"))))
        mask.place = *place;
    for (const QJsonValue& stored : object.value(QLatin1String("keys")).toArray())
        if (const auto key = RecordingMaskKey::fromJson(stored))
            mask.keys.push_back(*key);
    if (const auto colour = RecordingColour::fromJson(object.value(QLatin1String("colour"))))
        mask.colour = *colour;
    return mask;
}

QJsonObject RecordingMask::toJson() const
{
    QJsonArray storedKeys;
    for (const RecordingMaskKey& key : keys)
        storedKeys.append(key.toJson());
    return {{"id", id.toString(QUuid::WithoutBraces).toUpper()},
            {"start", start},
            {"end", end},
            {"kind", RecordingMaskChoices::raw(kind)},
            {"shape", RecordingMaskChoices::raw(shape)},
            {"radius", radius},
            {"place", place.toJson()},
            {"keys", storedKeys},
            {"motion", RecordingMaskChoices::raw(motion)},
            {"feather", feather},
            {"blur", blur},
            {"blockSize", blockSize},
            {"colour", colour.toJson()},
            {"dim", dim}};
}

RecordingMaskTrack RecordingMaskTrack::fromTrack(const RecordingTrack& track)
{
    RecordingMaskTrack masks;
    masks.shown = track.shown;
    masks.hidden = track.hidden;
    // Items that can't be read are left out, so writing the track back with toTrack drops them for
    // good.
    for (const QJsonValue& stored : track.items)
        if (auto mask = RecordingMask::fromJson(stored))
            masks.masks.push_back(std::move(*mask));
    return masks;
}

RecordingTrack RecordingMaskTrack::toTrack() const
{
    RecordingTrack track;
    track.shown = shown;
    track.hidden = hidden;
    for (const RecordingMask& mask : masks)
        track.items.append(mask.toJson());
    return track;
}

namespace RecordingMaskEdits {

// Works on a copy of each mask and keeps the masks' order, which is also their drawing order.
// `recording` is the upper limit for a mask's end, in the same unit as its times.
RecordingMaskList cleaned(const RecordingMaskList& masks, double recording)
{
    RecordingMaskList result;
    for (RecordingMask mask : masks) {
        if (!std::isfinite(mask.start) || !std::isfinite(mask.end))
            continue;
        mask.start = std::max(mask.start, 0.0);
        mask.end = std::min(mask.end, recording);
        // Tested after trimming: with a recording of 10, a mask from 9.8 to 12 shrinks to 0.2 and
        // is dropped, as is one that starts past the end. The 1e-9 lets a length of 0.3 survive
        // rounding.
        if (!(mask.end - mask.start >= 0.3 - 1e-9))
            continue;
        mask.place = mask.place.cleaned();

        std::vector<RecordingMaskKey> keys;
        // NaN times must go before sorting, since they would break the ordering std::stable_sort
        // requires.
        for (const RecordingMaskKey& key : mask.keys)
            if (std::isfinite(key.time))
                keys.push_back(key);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const RecordingMaskKey& a, const RecordingMaskKey& b) { return a.time < b.time; });
        mask.keys.clear();
        for (const RecordingMaskKey& key : keys) {
            const RecordingMaskKey kept{key.time, key.place.cleaned()};
            // Of keys less than 1e-6 apart the later one replaces the earlier. As the sort is
            // stable, for equal times that is the one stored last.
            if (!mask.keys.empty() && std::abs(key.time - mask.keys.back().time) < 1e-6)
                mask.keys.back() = kept;
            else
                mask.keys.push_back(kept);
        }

        mask.radius = clampedOr(mask.radius, 0, 50, 0);
        mask.feather = clampedOr(mask.feather, 0, 50, 0);
        mask.blur = clampedOr(mask.blur, 0, 1, 0.5);
        mask.blockSize = clampedOr(mask.blockSize, 2, 40, 12);
        mask.dim = clampedOr(mask.dim, 0, 0.9, 0.6);
        RecordingColour& colour = mask.colour;
        // One non-finite component turns the whole colour black. Alpha is set to 1 either way, so
        // a stored transparency doesn't survive.
        if (std::isfinite(colour.red) && std::isfinite(colour.green) && std::isfinite(colour.blue))
            colour = {std::clamp(colour.red, 0.0, 1.0), std::clamp(colour.green, 0.0, 1.0),
                      std::clamp(colour.blue, 0.0, 1.0), 1};
        else
            colour = {0, 0, 0, 1};
        result.push_back(std::move(mask));
    }
    return result;
}

} // namespace RecordingMaskEdits
