/*
 * Converts the entries logged during a take into a pointer track and a key track timed on the
 * finished recording, and writes such tracks as compact JSON and reads them back.
 * RecordingPointerMapping::tracks does the conversion, passing logged host times through
 * recordingTime, which drops what falls outside the recorded parts. Decoding goes through
 * TrackReader and is all or nothing: one missing or wrongly typed required value rejects the whole
 * file. RecordingPointerTrack::position searches the moves by time, so they have to be in
 * ascending order; tracks sorts them, while decoding keeps the order of the file.
 */
#include "recorder/recording_pointer_tracks.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_target.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

bool wholeNumber(const QJsonValue& value, bool unsignedOnly = false)
{
    const double n = value.toDouble();
    return value.isDouble() && std::isfinite(n) && n == std::floor(n) && (!unsignedOnly || n >= 0) &&
           n >= -9223372036854775808.0 && n < 18446744073709551616.0;
}

// Required keys of one object of a track file.
struct TrackReader {
    // Held by reference, so the object must outlive the reader; the decoding loops keep each item
    // in a local for that reason.
    const QJsonObject& object;
    // Only ever goes from true to false, so a caller can read all the keys first and check once at
    // the end. What the getters returned counts only if this is still true then.
    bool ok = true;

    // A key set to null counts as missing.
    QJsonValue need(const char* key)
    {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            ok = false;
        return v;
    }
    double number(const char* key)
    {
        const QJsonValue v = need(key);
        ok = ok && v.isDouble();
        return v.toDouble();
    }
    qint64 integer(const char* key)
    {
        const QJsonValue v = need(key);
        // wholeNumber lets values up to 2^64 through; casting a double of 2^63 or more to qint64
        // would be undefined, hence the second limit and the cast only while `ok` holds.
        ok = ok && wholeNumber(v) && v.toDouble() < 9223372036854775808.0;
        return ok ? qint64(v.toDouble()) : 0;
    }
    bool boolean(const char* key)
    {
        const QJsonValue v = need(key);
        ok = ok && v.isBool();
        return v.toBool();
    }
    QString text(const char* key)
    {
        const QJsonValue v = need(key);
        ok = ok && v.isString();
        return v.toString();
    }
    // Missing or null gives none without failing the reader, but a value of another type, such as
    // a number, still fails it.
    std::optional<QString> optionalText(const char* key)
    {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        ok = ok && v.isString();
        return v.toString();
    }
    QJsonArray array(const char* key)
    {
        const QJsonValue v = need(key);
        ok = ok && v.isArray();
        return v.toArray();
    }
};

std::optional<QJsonObject> documentObject(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// 1.23456789 becomes 1.234568.
double roundedToMicroseconds(double seconds)
{
    return std::round(seconds * 1e6) / 1e6;
}

// The recording time of host time `host`, or none when it falls outside the recorded parts or
// past `length` plus a microsecond.
std::optional<double> recordingTime(double host, const RecordingTimeline& timeline, double length)
{
    // The last part that starts at or before `host` is taken, which relies on the parts being in
    // order of start. With parts 10 to 20 (output 0) and 25 onwards (output 10), host 27 gives 27
    // - 25 + 10 = 12, while host 22 picks the first part, lies past its end and gives none. The
    // end itself is outside the part.
    const RecordingTimeline::Part* part = nullptr;
    for (const RecordingTimeline::Part& candidate : timeline.parts)
        if (candidate.start <= host)
            part = &candidate;
    if (!part || (part->end && host >= *part->end))
        return std::nullopt;
    const double output = host - part->start + part->outputStart;
    // Written as a negation so that a NaN is refused too. A time within the microsecond of leeway
    // is then pulled back to `length`: with a length of 5, 5.0000005 gives 5.
    if (!(output <= length + 1e-6))
        return std::nullopt;
    return roundedToMicroseconds(std::min(length, output));
}

} // namespace

QByteArray RecordingPointerTrack::encode() const
{
    QJsonArray cursorList;
    for (const Cursor& cursor : cursors)
        cursorList.append(QJsonObject{{"id", double(cursor.id)},
                                      {"file", cursor.file},
                                      {"hotX", cursor.hotX},
                                      {"hotY", cursor.hotY},
                                      {"width", cursor.width},
                                      {"height", cursor.height}});
    QJsonArray moveList;
    // Each move is a bare array in the order time, x, y, cursor id; fromObject reads the numbers
    // by place, so both have to change together.
    for (const Move& move : moves)
        moveList.append(QJsonArray{move.t, move.x, move.y, double(move.cursor)});
    QJsonArray clickList;
    for (const Click& click : clicks)
        clickList.append(QJsonObject{{"t", click.t},
                                     {"button", double(click.button)},
                                     {"down", click.down},
                                     {"x", click.x},
                                     {"y", click.y}});
    // The "positions" entry marks the numbers as video pixels. Without it, decoding with a
    // pixelsPerPoint would scale them again.
    return QJsonDocument(QJsonObject{{"cursors", cursorList},
                                     {"moves", moveList},
                                     {"clicks", clickList},
                                     {"positions", QStringLiteral("pixels")}})
        .toJson(QJsonDocument::Compact);
}

// An upper estimate of the encoded size for a recording of this length, never above largestFile.
// Zero, negative and NaN lengths get the head alone, 4096 bytes.
qint64 RecordingPointerTrack::largestFileFor(double seconds)
{
    // At every sample a move, a click and a new cursor, all of the longest numbers; then the
    // file's own keys.
    constexpr double perSample = 512;
    constexpr double head = 4096;
    if (!(seconds > 0))
        return qint64(head);
    // Length is capped first, so an infinite one still gives a finite count. The extra one is
    // there because n periods have n + 1 samples, counting both ends.
    const double samples = std::ceil(std::min(seconds, 1e9) * mostSamplesPerSecond) + 1;
    return qint64(std::min(double(largestFile), head + samples * perSample));
}

std::optional<RecordingPointerTrack::Position> RecordingPointerTrack::position(double t) const
{
    // None before the first move, without moves, or for a NaN time. Past this check at least one
    // move is at or before `t`, so stepping back from `after` below is valid.
    if (moves.empty() || !(t >= moves.front().t))
        return std::nullopt;
    // Finds the first move later than `t`; of several moves at the same time, the last one
    // therefore applies.
    const auto after = std::upper_bound(moves.begin(), moves.end(), t,
                                        [](double at, const Move& move) { return at < move.t; });
    const Move& move = *(after - 1);
    Position position{move.x, move.y, move.cursor};
    if (after != moves.end()) {
        const double gap = after->t - move.t;
        // Moves are logged only on a change, so a long gap means the pointer stood still: it holds
        // its place until the next move instead of gliding there. Short gaps are interpolated:
        // with x 100 at 1.00 s and 140 at 1.04 s, 1.01 s gives f = 0.25 and x = 110. The cursor id
        // stays that of the earlier move.
        if (gap > 0 && gap < 0.1) {
            const double f = (t - move.t) / gap;
            position.x += (after->x - move.x) * f;
            position.y += (after->y - move.y) * f;
        }
    }
    return position;
}

// Returns positions as stored, whichever unit the file uses; the overload with pixelsPerPoint
// converts points.
std::optional<RecordingPointerTrack> RecordingPointerTrack::decode(const QByteArray& bytes)
{
    const std::optional<QJsonObject> object = documentObject(bytes);
    if (!object)
        return std::nullopt;
    return fromObject(*object);
}

std::optional<RecordingPointerTrack> RecordingPointerTrack::decode(const QByteArray& bytes, double pixelsPerPoint)
{
    const std::optional<QJsonObject> object = documentObject(bytes);
    if (!object)
        return std::nullopt;
    std::optional<RecordingPointerTrack> track = fromObject(*object);
    // A file written before positions were video pixels holds points.
    if (track && object->value(QLatin1String("positions")).toString() != QLatin1String("pixels") &&
        std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0) {
        // Only moves and clicks are converted; the hot spots and sizes of the cursors stay as
        // read. A scale that is zero, negative or not finite leaves all positions unconverted.
        const auto pixels = [pixelsPerPoint](double points) {
            return RecordingPointerEntry::logged(points * pixelsPerPoint);
        };
        for (Move& move : track->moves) {
            move.x = pixels(move.x);
            move.y = pixels(move.y);
        }
        for (Click& click : track->clicks) {
            click.x = pixels(click.x);
            click.y = pixels(click.y);
        }
    }
    return track;
}

std::optional<RecordingPointerTrack> RecordingPointerTrack::fromObject(const QJsonObject& object)
{
    // The three lists must be present, though each may be empty.
    TrackReader top{object};
    const QJsonArray cursorList = top.array("cursors");
    const QJsonArray moveList = top.array("moves");
    const QJsonArray clickList = top.array("clicks");
    if (!top.ok)
        return std::nullopt;
    RecordingPointerTrack track;
    for (const QJsonValue& value : cursorList) {
        const QJsonObject item = value.toObject();
        TrackReader reader{item};
        Cursor cursor{reader.integer("id"), reader.text("file"), reader.number("hotX"),
                      reader.number("hotY"), reader.number("width"), reader.number("height")};
        // toObject gives an empty object for a value that isn't one, so the reader can run before
        // the type is checked.
        if (!value.isObject() || !reader.ok)
            return std::nullopt;
        track.cursors.push_back(cursor);
    }
    for (const QJsonValue& value : moveList) {
        const QJsonArray numbers = value.toArray();
        // Exactly four numbers are accepted, and the cursor id has to fit a qint64 before it is
        // cast.
        if (!value.isArray() || numbers.size() != 4 || !numbers[0].isDouble() || !numbers[1].isDouble() ||
            !numbers[2].isDouble() || !wholeNumber(numbers[3]) ||
            numbers[3].toDouble() >= 9223372036854775808.0)
            return std::nullopt;
        track.moves.push_back({numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(),
                               qint64(numbers[3].toDouble())});
    }
    for (const QJsonValue& value : clickList) {
        const QJsonObject item = value.toObject();
        TrackReader reader{item};
        Click click{reader.number("t"), reader.integer("button"), reader.boolean("down"),
                    reader.number("x"), reader.number("y")};
        if (!value.isObject() || !reader.ok)
            return std::nullopt;
        track.clicks.push_back(click);
    }
    return track;
}

QByteArray RecordingKeysTrack::encode() const
{
    QJsonArray pressList;
    for (const Press& press : presses) {
        QJsonObject item{{"t", press.t},
                         {"code", double(press.code)},
                         {"characters", press.characters},
                         {"modifiers", double(press.modifiers)},
                         {"down", press.down}};
        // An empty string is still written, which keeps it distinct from no value; a key left out
        // is read back as none by optionalText.
        if (press.typed)
            item.insert("typed", *press.typed);
        if (press.layout)
            item.insert("layout", *press.layout);
        pressList.append(item);
    }
    QJsonObject object{{"presses", pressList}};
    if (layout)
        object.insert("layout", *layout);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RecordingKeysTrack> RecordingKeysTrack::decode(const QByteArray& bytes)
{
    // Checked before parsing, so an oversized file costs no parsing work or memory for its
    // objects.
    if (bytes.size() > largestFile)
        return std::nullopt;
    const std::optional<QJsonObject> object = documentObject(bytes);
    if (!object)
        return std::nullopt;
    TrackReader top{*object};
    RecordingKeysTrack track;
    const QJsonArray pressList = top.array("presses");
    track.layout = top.optionalText("layout");
    if (!top.ok)
        return std::nullopt;
    for (const QJsonValue& value : pressList) {
        // Presses beyond the limit are dropped without being looked at, so a malformed one there
        // doesn't reject the track.
        if (track.presses.size() == mostPresses)
            break;
        const QJsonObject item = value.toObject();
        TrackReader reader{item};
        Press press;
        press.t = reader.number("t");
        press.code = reader.integer("code");
        press.characters = reader.text("characters");
        // Fetched raw because integer() refuses 2^63 and above, while the modifiers are a quint64;
        // the check below allows the full unsigned range and refuses negative values.
        const QJsonValue modifiers = reader.need("modifiers");
        press.down = reader.boolean("down");
        press.typed = reader.optionalText("typed");
        press.layout = reader.optionalText("layout");
        if (!value.isObject() || !reader.ok || !wholeNumber(modifiers, true))
            return std::nullopt;
        press.modifiers = quint64(modifiers.toDouble());
        track.presses.push_back(std::move(press));
    }
    return track;
}

// Gives the recorded picture's corner in global points and the video pixels per point. None for a
// window's take, for a display that isn't found and for a rectangle without size.
std::optional<RecordingPointerGeometry> RecordingPointerGeometry::of(const RecordingTarget& target)
{
    if (target.windowID)
        return std::nullopt;
    const std::optional<platform::Display> screen = RecordingDisplays::screen(target.displayID);
    if (!screen)
        return std::nullopt;
    // The area is relative to its display. On a display at (1440, 0), an area at (100, 50) of 800
    // by 600 points starts at global (1540, 50); recorded 1600 pixels wide, it has a horizontal
    // scale of 2.
    const QRectF recorded =
        target.area ? target.area->translated(screen->frame.topLeft()) : QRectF(screen->frame);
    // Keeps the divisions below from dividing by zero.
    if (!(recorded.width() > 0) || !(recorded.height() > 0))
        return std::nullopt;
    return RecordingPointerGeometry{recorded.topLeft(), target.pixelWidth / recorded.width(),
                                    target.pixelHeight / recorded.height()};
}

namespace RecordingPointerMapping {

Tracks tracks(const std::vector<RecordingPointerEntry>& entries, const RecordingTimeline& timeline,
              double length)
{
    Tracks result;
    // Points into `entries`, which stays unchanged throughout. Moves lacking a coordinate are left
    // out, so x and y can be dereferenced below.
    std::vector<const RecordingPointerEntry*> moveEntries;
    for (const RecordingPointerEntry& entry : entries)
        if (entry.e == QLatin1String("m") && entry.x && entry.y)
            moveEntries.push_back(&entry);

    std::vector<RecordingPointerTrack::Move>& moves = result.pointer.moves;
    for (const RecordingTimeline::Part& part : timeline.parts) {
        const double end = part.end.value_or(std::numeric_limits<double>::infinity());
        // Becomes the last move logged at or before the part's start, possibly during the pause
        // before it; this relies on the entries being in time order. With moves at host 18 and 23
        // and a part starting at 25, the part opens at the position from 23. Otherwise the pointer
        // would keep its place from before the pause until it next moved.
        const RecordingPointerEntry* opening = nullptr;
        for (const RecordingPointerEntry* entry : moveEntries)
            if (entry->t <= part.start)
                opening = entry;
        if (opening && part.outputStart < length)
            moves.push_back({part.outputStart, *opening->x, *opening->y, opening->c.value_or(0)});
        for (const RecordingPointerEntry* entry : moveEntries) {
            // A move exactly at the start is already covered by the opening one, hence the strict
            // comparison.
            if (!(entry->t > part.start && entry->t < end))
                continue;
            if (const std::optional<double> t = recordingTime(entry->t, timeline, length))
                moves.push_back({*t, *entry->x, *entry->y, entry->c.value_or(0)});
        }
    }
    // The opening move's time isn't rounded while the others are, so a move just after it can
    // round to slightly before it. Stability keeps moves with equal times in the order they were
    // added, which matters because position() uses the last of them.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const RecordingPointerTrack::Move& a, const RecordingPointerTrack::Move& b) {
                         return a.t < b.t;
                     });

    for (const RecordingPointerEntry& entry : entries) {
        // Clicks and keys keep the order of the entries. Each is mapped on its own, so a release
        // can remain when its press fell into a pause.
        const bool click = entry.e == QLatin1String("d") || entry.e == QLatin1String("u");
        const bool key = entry.e == QLatin1String("k") || entry.e == QLatin1String("r");
        if (click && entry.x && entry.y) {
            if (const std::optional<double> t = recordingTime(entry.t, timeline, length))
                result.pointer.clicks.push_back(
                    {*t, entry.b.value_or(0), entry.e == QLatin1String("d"), *entry.x, *entry.y});
        } else if (key && entry.k) {
            if (const std::optional<double> t = recordingTime(entry.t, timeline, length)) {
                RecordingKeysTrack::Press press;
                press.t = *t;
                press.code = *entry.k;
                press.characters = entry.s.value_or(QString());
                press.modifiers = entry.m.value_or(0);
                press.down = entry.e == QLatin1String("k");
                press.typed = entry.ch;
                press.layout = entry.l;
                result.keys.presses.push_back(std::move(press));
            }
        }
    }

    // Only pictures that a kept move shows are listed. A move without a cursor id was stored with
    // 0, so it counts as using 0.
    std::set<qint64> used;
    for (const RecordingPointerTrack::Move& move : moves)
        used.insert(move.cursor);
    std::set<qint64> listed;
    for (const RecordingPointerEntry& entry : entries) {
        // The first entry for an id wins; later ones with the same id are skipped.
        if (entry.e != QLatin1String("c") || !entry.c || !used.count(*entry.c) || listed.count(*entry.c))
            continue;
        listed.insert(*entry.c);
        // The path comes from the id alone: id 7 gives "cursors/7.png".
        result.pointer.cursors.push_back({*entry.c, QStringLiteral("cursors/%1.png").arg(*entry.c),
                                          entry.hx.value_or(0), entry.hy.value_or(0),
                                          entry.w.value_or(0), entry.h.value_or(0)});
    }
    std::stable_sort(result.pointer.cursors.begin(), result.pointer.cursors.end(),
                     [](const RecordingPointerTrack::Cursor& a, const RecordingPointerTrack::Cursor& b) {
                         return a.id < b.id;
                     });

    // The first layout found becomes the track's own, and presses that share it then drop theirs:
    // layouts A, A, B end as A for the track and none, none, B for the presses. The choice has to
    // be complete before any press is cleared.
    for (const RecordingKeysTrack::Press& press : result.keys.presses)
        if (press.layout) {
            result.keys.layout = press.layout;
            break;
        }
    for (RecordingKeysTrack::Press& press : result.keys.presses)
        if (press.layout == result.keys.layout)
            press.layout.reset();
    return result;
}

} // namespace RecordingPointerMapping
