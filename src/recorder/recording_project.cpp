#include "recorder/recording_project.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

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

bool isWhole(const QJsonValue& value)
{
    const double number = value.toDouble();
    return value.isDouble() && std::isfinite(number) && number == std::floor(number) &&
           number >= -9223372036854775808.0 && number < 9223372036854775808.0;
}

// A key that must be there with a value of its type (a null never is).
struct ProjectReader {
    const QJsonObject& object;
    bool ok = true;

    QJsonValue take(const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            ok = false;
        return value;
    }
    double number(const char* key)
    {
        const QJsonValue value = take(key);
        ok = ok && value.isDouble();
        return value.toDouble();
    }
    qint64 integer(const char* key)
    {
        const QJsonValue value = take(key);
        ok = ok && isWhole(value);
        return ok ? qint64(value.toDouble()) : 0;
    }
    bool boolean(const char* key)
    {
        const QJsonValue value = take(key);
        ok = ok && value.isBool();
        return value.toBool();
    }
    QString text(const char* key)
    {
        const QJsonValue value = take(key);
        ok = ok && value.isString();
        return value.toString();
    }
    QJsonObject object_(const char* key)
    {
        const QJsonValue value = take(key);
        ok = ok && value.isObject();
        return value.toObject();
    }
    // Absent or null is none; any other value must be text.
    std::optional<QString> optionalText(const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        ok = ok && value.isString();
        return value.toString();
    }
};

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

std::optional<RecordingProject::Track> trackFrom(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ProjectReader reader{object};
    RecordingProject::Track track;
    const std::optional<RecordingProject::Track::Kind> kind =
        fromRawValue<RecordingProject::Track::Kind>(reader.text("kind"));
    track.file = reader.text("file");
    if (!reader.ok || !kind)
        return std::nullopt;
    track.kind = *kind;
    const QJsonValue index = object.value("index");
    if (!index.isUndefined() && !index.isNull()) {
        if (!isWhole(index))
            return std::nullopt;
        track.index = qint64(index.toDouble());
    }
    const QJsonValue start = object.value("start");
    if (!start.isUndefined() && !start.isNull()) {
        if (!start.isDouble())
            return std::nullopt;
        track.start = start.toDouble();
    }
    const QJsonValue transform = object.value("transform");
    if (!transform.isUndefined() && !transform.isNull()) {
        if (!transform.isArray())
            return std::nullopt;
        std::vector<double> numbers;
        for (const QJsonValue& number : transform.toArray()) {
            if (!number.isDouble())
                return std::nullopt;
            numbers.push_back(number.toDouble());
        }
        track.transform = std::move(numbers);
    }
    return track;
}

} // namespace

namespace RecordingJSON {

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
    if (numbers == std::array<double, 6>{1, 0, 0, 1, 0, 0})
        return std::nullopt;
    return numbers;
}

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
    constexpr qint64 largestSide = 32768;
    return screen() && width >= 1 && width <= largestSide && height >= 1 && height <= largestSide &&
           std::isfinite(duration) && duration > 0 && duration < 10'000'000;
}

std::optional<QJsonObject> RecordingProject::toJson() const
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
    if (pointerFile)
        object.insert("pointerFile", *pointerFile);
    if (keysFile)
        object.insert("keysFile", *keysFile);
    if (!allFinite(object))
        return std::nullopt;
    return object;
}

std::optional<RecordingProject> RecordingProject::fromJson(const QJsonObject& object)
{
    ProjectReader reader{object};
    RecordingProject project;
    project.version = reader.integer("version");
    const double created = reader.number("created");
    const std::optional<RecordingKind> kind = fromRawValue<RecordingKind>(reader.text("kind"));
    project.source = reader.text("source");
    project.width = reader.integer("width");
    project.height = reader.integer("height");
    project.scale = reader.number("scale");
    project.fps = reader.integer("fps");
    project.duration = reader.number("duration");
    const QJsonValue tracks = reader.take("tracks");
    project.pointerFile = reader.optionalText("pointerFile");
    project.pointerInVideo = reader.boolean("pointerInVideo");
    project.keysFile = reader.optionalText("keysFile");
    project.edits = reader.object_("edits");
    project.exportMemory = reader.object_("export");
    if (!reader.ok || !kind || !tracks.isArray() || !std::isfinite(created) ||
        std::abs(created) > 1e12)
        return std::nullopt;
    project.kind = *kind;
    project.created = projectReferenceDate().addMSecs(qint64(std::llround(created * 1000.0)));
    for (const QJsonValue& value : tracks.toArray()) {
        std::optional<Track> track = trackFrom(value);
        if (!track)
            return std::nullopt;
        project.tracks.push_back(std::move(*track));
    }
    // The edits' own parts: a flag, the clips and one object per part.
    ProjectReader edits{project.edits};
    edits.boolean("showPointer");
    const QJsonValue clips = edits.take("clips");
    const QJsonObject defaults = defaultEdits();
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (it.value().isObject())
            edits.object_(it.key().toLatin1().constData());
    if (!edits.ok || !clips.isArray())
        return std::nullopt;
    for (const QJsonValue& clip : clips.toArray())
        if (!clip.isObject())
            return std::nullopt;
    return project;
}

std::optional<RecordingProject> RecordingProject::decode(const QByteArray& bytes,
                                                         const RecordingProject& base)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const std::optional<QJsonObject> defaults = base.toJson();
    if (!defaults)
        return std::nullopt;
    return fromJson(RecordingJSON::merge(*defaults, document.object()));
}

std::optional<RecordingProject> RecordingProject::decode(const QByteArray& bytes)
{
    return decode(bytes, RecordingProject());
}

std::optional<QByteArray> RecordingProject::encode() const
{
    const std::optional<QJsonObject> object = toJson();
    if (!object)
        return std::nullopt;
    // A QJsonObject keeps its keys sorted, at every depth.
    return QJsonDocument(*object).toJson(QJsonDocument::Compact);
}
