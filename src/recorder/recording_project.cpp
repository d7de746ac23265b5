/*
 * Turns a recording project into JSON and back, and judges whether it is complete. Writing goes
 * through everyKey, which toJson and encode share. Reading parses the bytes, lays the stored
 * object over a full set of defaults with RecordingJSON::merge and hands the result to the strict
 * fromJson, so a missing required key is forgiven by the merge and not by the decoding. The
 * readers note the first fault they meet, and its text reaches the caller through `why`.
 * Completeness is a separate question: fromJson accepts a project without a screen track or with a
 * width of 0.
 */
#include "recorder/recording_project.h"

#include "core/json_text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

// The moment from which "created" counts its seconds, negative for earlier dates. Writing and
// reading both use it, so another date here would shift the creation time of every stored project.
const QDateTime& projectReferenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Whether every number in a JSON value, at any depth, is finite.
bool allFinite(const QJsonValue& value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return allFinite(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue& v) { return allFinite(v); });
    }
    return true;
}

// Whether the value is a number without a fraction that fits a qint64: 3.0 passes, 3.5 does not.
// The upper bound, 2^63, is itself excluded because the largest qint64 is 2^63 - 1. Casting a
// double outside the range is undefined behaviour, so this has to be tested before the cast.
bool isWhole(const QJsonValue& value)
{
    const double number = value.toDouble();
    return value.isDouble() && std::isfinite(number) && number == std::floor(number) &&
           number >= -9223372036854775808.0 && number < 9223372036854775808.0;
}

// A key that must be there with a value of its type (a null never is). The first key at fault
// is named in `fault`, under `where` (the path of the object in the file, "" at its top).
struct ProjectReader {
    ProjectReader(const QJsonObject& read, QString path) : object(read), where(std::move(path)) {}

    // Held by reference: the object must outlive the reader, so don't pass a temporary.
    const QJsonObject& object;
    QString where;
    bool ok = true;
    QString fault;

    // Keeps the first fault and ignores later ones, so a caller can read many keys in a row and
    // test `ok` once at the end. The order of the reads therefore decides which key is named. With
    // `where` "tracks[1]." and the key "file", the text begins “tracks[1].file”.
    bool faulty(const char* key, const QString& what)
    {
        if (ok) {
            ok = false;
            // One arg call with three values fills all places in a single pass, so a "%1" inside
            // `what`, which may quote text from the file, is not taken for a place to fill.
            fault = QStringLiteral("“%1%2” %3").arg(where, QLatin1String(key), what);
        }
        return false;
    }
    // Gives the value even when it is at fault. The conversions in the methods below then fall
    // back to 0, false or empty, which is why they need no early return.
    QJsonValue take(const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            faulty(key, value.isNull() ? QStringLiteral("is null") : QStringLiteral("is missing"));
        return value;
    }
    // `is` is whether the value there is of its type, which `type` names.
    void expect(const char* key, const QJsonValue& value, bool is, const char* type)
    {
        // A missing or null value was already reported by `take` in its own words; only a value of
        // another type is reported here.
        if (!is && !value.isUndefined() && !value.isNull())
            faulty(key, QStringLiteral("is not %1").arg(QLatin1String(type)));
    }
    double number(const char* key)
    {
        const QJsonValue value = take(key);
        expect(key, value, value.isDouble(), "a number");
        return value.toDouble();
    }
    qint64 integer(const char* key)
    {
        const QJsonValue value = take(key);
        expect(key, value, isWhole(value), "a whole number");
        // Gives 0 after a fault, be it this key's or an earlier one's: a number such as 1e300 must
        // not reach the cast, and the reading as a whole fails anyway.
        return ok ? qint64(value.toDouble()) : 0;
    }
    bool boolean(const char* key)
    {
        const QJsonValue value = take(key);
        expect(key, value, value.isBool(), "true or false");
        return value.toBool();
    }
    QString text(const char* key)
    {
        const QJsonValue value = take(key);
        expect(key, value, value.isString(), "text");
        return value.toString();
    }
    QJsonObject object_(const char* key)
    {
        const QJsonValue value = take(key);
        expect(key, value, value.isObject(), "an object");
        return value.toObject();
    }
    // Absent or null is none; any other value must be text.
    std::optional<QString> optionalText(const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        expect(key, value, value.isString(), "text");
        return value.toString();
    }
};

// Gives `why` (when asked for) and none.
template <typename T>
std::optional<T> refused(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

QJsonObject trackJson(const RecordingProject::Track& track)
{
    QJsonObject object{{"kind", rawValue(track.kind)},
                       {"file", track.file},
                       {"index", double(track.index)},
                       {"start", track.start}};
    if (track.transform) {
        QJsonArray numbers;
        for (const double number : *track.transform)
            numbers.append(number);
        object.insert("transform", numbers);
    }
    return object;
}

// Reads one entry of "tracks", `where` being its path, such as "tracks[1]". "kind" and "file" are
// required, while "index", "start" and "transform" keep the defaults of Track when absent or null.
// That has to happen here, since the merge replaces arrays whole and so never fills in a key
// inside a track.
std::optional<RecordingProject::Track> trackFrom(const QJsonValue& value, const QString& where, QString* why)
{
    if (!value.isObject())
        return refused<RecordingProject::Track>(why, QStringLiteral("“%1” is not an object").arg(where));
    const QJsonObject object = value.toObject();
    ProjectReader reader{object, where + QLatin1Char('.')};
    RecordingProject::Track track;
    const QString kindName = reader.text("kind");
    const std::optional<RecordingProject::Track::Kind> kind = fromRawValue<RecordingProject::Track::Kind>(kindName);
    if (reader.ok && !kind)
        reader.faulty("kind", QStringLiteral("is not a kind of track (“%1”)").arg(kindName));
    track.file = reader.text("file");
    if (!reader.ok)
        return refused<RecordingProject::Track>(why, reader.fault);
    // `kind` holds a value here: an unknown name was made a fault above, and any fault has
    // returned by now.
    track.kind = *kind;
    const QJsonValue index = object.value("index");
    if (!index.isUndefined() && !index.isNull()) {
        if (!isWhole(index))
            return refused<RecordingProject::Track>(why, QStringLiteral("“%1.index” is not a whole number").arg(where));
        track.index = qint64(index.toDouble());
    }
    const QJsonValue start = object.value("start");
    if (!start.isUndefined() && !start.isNull()) {
        if (!start.isDouble())
            return refused<RecordingProject::Track>(why, QStringLiteral("“%1.start” is not a number").arg(where));
        track.start = start.toDouble();
    }
    const QJsonValue transform = object.value("transform");
    if (!transform.isUndefined() && !transform.isNull()) {
        if (!transform.isArray())
            return refused<RecordingProject::Track>(why, QStringLiteral("“%1.transform” is not a list").arg(where));
        // The count is not checked: a list of four numbers is kept and written back as it is, and
        // affineTransform() gives none for it.
        std::vector<double> numbers;
        for (const QJsonValue& number : transform.toArray()) {
            if (!number.isDouble())
                return refused<RecordingProject::Track>(
                    why, QStringLiteral("“%1.transform[%2]” is not a number").arg(where).arg(numbers.size()));
            numbers.push_back(number.toDouble());
        }
        track.transform = std::move(numbers);
    }
    return track;
}

} // namespace

namespace RecordingJSON {

// Goes key by key only where both sides hold an object; in every other case the overlay's value
// wins, null included. Over {"zoom": {"a": 1, "b": 2}, "clips": [1]} the overlay {"zoom": {"a":
// 5}, "clips": []} gives {"zoom": {"a": 5, "b": 2}, "clips": []}.
QJsonObject merge(const QJsonObject& base, const QJsonObject& overlay)
{
    QJsonObject merged = base;
    for (auto it = overlay.begin(); it != overlay.end(); ++it) {
        const QJsonValue under = base.value(it.key());
        if (under.isObject() && it.value().isObject())
            merged.insert(it.key(), merge(under.toObject(), it.value().toObject()));
        else
            merged.insert(it.key(), it.value());
    }
    return merged;
}

} // namespace RecordingJSON

std::optional<std::array<double, 6>> RecordingProject::Track::affineTransform() const
{
    if (!transform || transform->size() != 6)
        return std::nullopt;
    std::array<double, 6> numbers{};
    for (int i = 0; i < 6; ++i) {
        numbers[i] = (*transform)[i];
        if (!std::isfinite(numbers[i]))
            return std::nullopt;
    }
    // The identity gives none, just as a missing or malformed transform does, so a caller can't
    // tell these cases apart.
    if (numbers == std::array<double, 6>{1, 0, 0, 1, 0, 0})
        return std::nullopt;
    return numbers;
}

// Also the list of parts that fromJson requires: it walks these keys and demands an object for
// each one that is an object here. A part added here is thus required at once by fromJson, while
// decode without a base fills it in for files that lack it. "showPointer" and "clips" are not
// objects, so fromJson checks them by name.
QJsonObject RecordingProject::defaultEdits()
{
    QJsonObject edits{{"showPointer", true}, {"clips", QJsonArray()}};
    for (const char* part : {"canvas", "pointer", "zoom", "camera", "scenes", "texts", "masks", "images",
                             "captions", "keys", "audio"})
        edits.insert(QLatin1String(part), QJsonObject());
    return edits;
}

QJsonObject RecordingProject::defaultExport()
{
    return QJsonObject{{"last", "mp4"}, {"settings", QJsonObject()}};
}

// The first screen track in stored order counts; later ones are ignored. The camera is found the
// same way.
std::optional<RecordingProject::Track> RecordingProject::screen() const
{
    for (const Track& track : tracks)
        if (track.kind == Track::Kind::screen)
            return track;
    return std::nullopt;
}

std::optional<RecordingProject::Track> RecordingProject::camera() const
{
    for (const Track& track : tracks)
        if (track.kind == Track::Kind::camera)
            return track;
    return std::nullopt;
}

std::vector<RecordingProject::Track> RecordingProject::sounds() const
{
    std::vector<Track> list;
    for (const Track& track : tracks)
        if (track.kind == Track::Kind::sound || track.kind == Track::Kind::microphone ||
            track.kind == Track::Kind::audio)
            list.push_back(track);
    return list;
}

bool RecordingProject::isComplete() const
{
    return !incompleteness();
}

// Tests in a fixed order and stops at the first failure: the screen track, the width, the height,
// then the duration. A project with a screen track but a width and a duration of 0 is told that
// “width” is 0, not from 1 to 32768, and nothing about its duration.
std::optional<QString> RecordingProject::incompleteness() const
{
    // The bounds of a project the editor opens, and so of what the import makes.
    constexpr qint64 largestSide = 32768;
    constexpr double longest = 10'000'000;
    if (!screen())
        return QCoreApplication::translate("RecordingProject", "“tracks” hold no screen track");
    for (const auto& [key, side] : {std::pair{"width", width}, std::pair{"height", height}})
        if (side < 1 || side > largestSide)
            return QCoreApplication::translate("RecordingProject", "“%1” is %2, not from 1 to %3")
                .arg(QLatin1String(key))
                .arg(side)
                .arg(largestSide);
    // Both ends are excluded: 0 and 10,000,000 fail, 9,999,999.5 passes. Infinity and NaN fail the
    // finite test.
    if (!(std::isfinite(duration) && duration > 0 && duration < longest))
        return QCoreApplication::translate("RecordingProject",
                                           "“duration” is %1 s, not more than 0 and less than 10,000,000")
            .arg(duration, 0, 'g', 10);
    return std::nullopt;
}

QJsonObject RecordingProject::everyKey() const
{
    QJsonArray trackList;
    for (const Track& track : tracks)
        trackList.append(trackJson(track));
    QJsonObject object{
        {"version", double(version)},
        {"created", double(projectReferenceDate().msecsTo(created)) / 1000.0},
        {"kind", rawValue(kind)},
        {"source", source},
        {"width", double(width)},
        {"height", double(height)},
        {"scale", scale},
        {"fps", double(fps)},
        {"duration", duration},
        {"tracks", trackList},
        {"pointerInVideo", pointerInVideo},
        {"edits", edits},
        {"export", exportMemory},
    };
    // An absent key reads back as none only when the defaults under it have none either: decoded
    // over a `base` with a pointer file, such a project takes the base's. The same goes for the
    // key file.
    if (pointerFile)
        object.insert("pointerFile", *pointerFile);
    if (keysFile)
        object.insert("keysFile", *keysFile);
    return object;
}

std::optional<QJsonObject> RecordingProject::toJson() const
{
    QJsonObject object = everyKey();
    if (!allFinite(object))
        return std::nullopt;
    return object;
}

// Reads all top-level keys before testing `ok`, then the tracks, then the inside of the edits, so
// a fault at the top is named before one in a track. Unknown keys at the top or in a track are
// dropped and gone from the next encode, while "edits" and "export" are kept whole, with whatever
// else they hold.
std::optional<RecordingProject> RecordingProject::fromJson(const QJsonObject& object, QString* why)
{
    ProjectReader reader{object, QString()};
    RecordingProject project;
    project.version = reader.integer("version");
    const double created = reader.number("created");
    const QString kindName = reader.text("kind");
    const std::optional<RecordingKind> kind = fromRawValue<RecordingKind>(kindName);
    if (reader.ok && !kind)
        reader.faulty("kind", QStringLiteral("is not a kind of recording (“%1”)").arg(kindName));
    project.source = reader.text("source");
    project.width = reader.integer("width");
    project.height = reader.integer("height");
    project.scale = reader.number("scale");
    project.fps = reader.integer("fps");
    project.duration = reader.number("duration");
    const QJsonValue tracks = reader.take("tracks");
    reader.expect("tracks", tracks, tracks.isArray(), "a list");
    project.pointerFile = reader.optionalText("pointerFile");
    project.pointerInVideo = reader.boolean("pointerInVideo");
    project.keysFile = reader.optionalText("keysFile");
    project.edits = reader.object_("edits");
    project.exportMemory = reader.object_("export");
    // The bound keeps the conversion to milliseconds below in range: 1e12 s are 1e15 ms, well
    // inside a qint64. Rounding there restores the stored millisecond, so 90.5 becomes 90,500 ms
    // after the reference date.
    if (reader.ok && !(std::isfinite(created) && std::abs(created) <= 1e12))
        reader.faulty("created", QStringLiteral("is %1, no date").arg(created));
    if (!reader.ok)
        return refused<RecordingProject>(why, reader.fault);
    project.kind = *kind;
    project.created = projectReferenceDate().addMSecs(qint64(std::llround(created * 1000.0)));
    for (const QJsonValue& value : tracks.toArray()) {
        // Each accepted track is appended, so the size so far is the index of the entry being
        // read.
        std::optional<Track> track =
            trackFrom(value, QStringLiteral("tracks[%1]").arg(project.tracks.size()), why);
        if (!track)
            return std::nullopt;
        project.tracks.push_back(std::move(*track));
    }
    // The edits' own parts: a flag, the clips and one object per part.
    ProjectReader edits{project.edits, QStringLiteral("edits.")};
    edits.boolean("showPointer");
    const QJsonValue clips = edits.take("clips");
    edits.expect("clips", clips, clips.isArray(), "a list");
    const QJsonObject defaults = defaultEdits();
    // Only the type check matters; the returned object is dropped, as project.edits already holds
    // the part. The temporary Latin-1 key lives until the call ends, and the reader copies what it
    // needs of it into the fault text.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (it.value().isObject())
            edits.object_(it.key().toLatin1().constData());
    if (!edits.ok)
        return refused<RecordingProject>(why, edits.fault);
    const QJsonArray clipList = clips.toArray();
    for (qsizetype i = 0; i < clipList.size(); ++i)
        if (!clipList.at(i).isObject())
            return refused<RecordingProject>(why, QStringLiteral("“edits.clips[%1]” is not an object").arg(i));
    return project;
}

namespace {

std::optional<QJsonObject> parsedProject(const QByteArray& bytes, QString* why)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refused<QJsonObject>(
            why, QStringLiteral("it is not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return refused<QJsonObject>(why, QStringLiteral("it holds no JSON object"));
    return document.object();
}

} // namespace

// Whatever the file leaves out comes from `base`, its creation date and its tracks included: a
// file without "tracks" gets the base's whole list. A base with a number that is not finite is
// refused even if the file replaces that number, since the test comes before the merge.
std::optional<RecordingProject> RecordingProject::decode(const QByteArray& bytes,
                                                         const RecordingProject& base, QString* why)
{
    const std::optional<QJsonObject> object = parsedProject(bytes, why);
    if (!object)
        return std::nullopt;
    const std::optional<QJsonObject> defaults = base.toJson();
    if (!defaults)
        return refused<RecordingProject>(why, QStringLiteral("the defaults it is read over have a number that is not finite"));
    return fromJson(RecordingJSON::merge(*defaults, *object), why);
}

std::optional<RecordingProject> RecordingProject::decode(const QByteArray& bytes, QString* why)
{
    const std::optional<QJsonObject> object = parsedProject(bytes, why);
    if (!object)
        return std::nullopt;
    // A new project's form, made once (a library's scan reads hundreds of files over it): only
    // its date, now, differs from one reading to the next.
    static const QJsonObject form = RecordingProject().toJson().value_or(QJsonObject());
    // A copy, so the shared `form` stays as it was made. The date in `form` is that of the first
    // call and has to be replaced before the merge; a "created" in the file still wins over both.
    QJsonObject defaults = form;
    defaults.insert(QStringLiteral("created"),
                    double(projectReferenceDate().msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0);
    return fromJson(RecordingJSON::merge(defaults, *object), why);
}

std::optional<QByteArray> RecordingProject::encode() const
{
    // A QJsonObject keeps its keys sorted, at every depth; the writer refuses what is not finite.
    return compactFiniteJsonWithEscapedSlashes(everyKey());
}
