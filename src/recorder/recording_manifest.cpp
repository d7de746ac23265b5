/*
 * Turns a recording's manifest into compact JSON and back. encode writes the keys decode requires
 * every time and the optional ones only when they are set, so a missing key means unset. decode
 * passes the values through a Reader, which notes the first failure and lets the code run on; a
 * manifest with a failure is dropped whole at the end. Top-level keys that decode does not know
 * are lost when the result is encoded again, so a new field has to be added on both sides.
 */
#include "recorder/recording_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

// 1 January 2001 00:00:00 UTC, where manifest dates count from.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Comes to 315,576,000,000 seconds, or about 3.2e14 milliseconds, well within the 64-bit count
// that dateFrom passes on.
constexpr double maxDateSeconds = 10000.0 * 365.25 * 86400.0;

double dateValue(const QDateTime& date)
{
    return static_cast<double>(referenceDate().msecsTo(date)) / 1000.0;
}

// Rounds rather than truncates: 1.005 seconds times 1000 comes out just below 1005 in a double,
// and cutting it off would lose a millisecond. The caller bounds `seconds` first, since llround
// has no defined result outside its range.
QDateTime dateFrom(double seconds)
{
    return referenceDate().addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

// Why a value cannot be read, with the key it was found under.
class Reader {
public:
    // Keeps a reference, not a copy: the object must be a named one that outlives the reader, not
    // a temporary.
    explicit Reader(const QJsonObject& object) : object_(object) {}

    const QString& error() const { return error_; }
    bool failed() const { return !error_.isEmpty(); }

    // A required value; a missing one or a null is a failure.
    QJsonValue required(const QString& key)
    {
        const QJsonValue value = object_.value(key);
        if (value.isUndefined() || value.isNull())
            fail(QStringLiteral("the key \"%1\" is missing").arg(key));
        // Returned even after a failure. The typed reader it goes to then complains as well, but
        // fail keeps the first reason, so a missing key is reported as missing and not as a wrong
        // type.
        return value;
    }
    // An optional value: nothing when missing or null.
    std::optional<QJsonValue> optional(const QString& key) const
    {
        const QJsonValue value = object_.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return value;
    }

    double number(const QString& key, const QJsonValue& value)
    {
        if (!value.isDouble()) {
            wrongType(key, "a number");
            return 0;
        }
        return value.toDouble();
    }
    qint64 integer(const QString& key, const QJsonValue& value)
    {
        const double number = value.toDouble();
        // 2^63 is the first double past the largest 64-bit value.
        if (!value.isDouble() || number != std::floor(number) || number < -9223372036854775808.0 ||
            number >= 9223372036854775808.0) {
            wrongType(key, "an integer");
            return 0;
        }
        return static_cast<qint64>(number);
    }
    bool boolean(const QString& key, const QJsonValue& value)
    {
        if (!value.isBool())
            wrongType(key, "true or false");
        return value.toBool();
    }
    QString text(const QString& key, const QJsonValue& value)
    {
        if (!value.isString())
            wrongType(key, "a text");
        return value.toString();
    }
    template <NamedEnum E> E named(const QString& key, const QJsonValue& value)
    {
        const QString name = text(key, value);
        if (failed())
            return E{};
        // Both texts go into the message through one arg call, so a "%1" within the file's value
        // stays as it is. The E{} returned on failure is a placeholder that decode discards with
        // the manifest.
        const std::optional<E> item = fromRawValue<E>(name);
        if (!item)
            fail(QStringLiteral("the key \"%1\" has the unknown value \"%2\"").arg(key, name));
        return item.value_or(E{});
    }

    void wrongType(const QString& key, const char* expected)
    {
        fail(QStringLiteral("the key \"%1\" is not %2").arg(key, QLatin1String(expected)));
    }
    void fail(const QString& why)
    {
        if (error_.isEmpty())
            error_ = why;
    }

private:
    const QJsonObject& object_;
    QString error_;
};

// An unset `end` is left out rather than written as 0, which would read back as an end at 0. The
// other two are always written, as readTimeline requires them.
QJsonObject partObject(const RecordingManifest::TimelinePart& part)
{
    QJsonObject object{{QStringLiteral("start"), part.start}};
    if (part.end)
        object.insert(QStringLiteral("end"), *part.end);
    object.insert(QStringLiteral("outputStart"), part.outputStart);
    return object;
}

// Uses a reader for each level: a part's failure goes to the timeline's reader and from there to
// `outer`, gaining its place on the way, as in: in "timeline", in part 2, the key "start" is
// missing. Parts count from 0. An empty list of parts is valid and gives an empty vector, not
// nothing.
std::optional<std::vector<RecordingManifest::TimelinePart>> readTimeline(const QJsonValue& value,
                                                                         Reader& outer)
{
    if (!value.isObject()) {
        outer.wrongType(QStringLiteral("timeline"), "an object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Reader timeline(object);
    const QJsonValue parts = timeline.required(QStringLiteral("parts"));
    if (!timeline.failed() && !parts.isArray())
        timeline.wrongType(QStringLiteral("parts"), "a list");
    std::vector<RecordingManifest::TimelinePart> result;
    // toArray gives an empty list when `parts` is missing or not an array, so the loop does not
    // run after such a failure.
    const QJsonArray list = parts.toArray();
    for (qsizetype at = 0; at < list.size() && !timeline.failed(); ++at) {
        if (!list[at].isObject()) {
            timeline.fail(QStringLiteral("part %1 is not an object").arg(at));
            break;
        }
        const QJsonObject partObject = list[at].toObject();
        Reader part(partObject);
        RecordingManifest::TimelinePart read;
        read.start = part.number(QStringLiteral("start"), part.required(QStringLiteral("start")));
        if (const std::optional<QJsonValue> end = part.optional(QStringLiteral("end")))
            read.end = part.number(QStringLiteral("end"), *end);
        read.outputStart = part.number(QStringLiteral("outputStart"),
                                       part.required(QStringLiteral("outputStart")));
        if (part.failed())
            timeline.fail(QStringLiteral("in part %1, %2").arg(at).arg(part.error()));
        result.push_back(read);
    }
    if (timeline.failed()) {
        outer.fail(QStringLiteral("in \"timeline\", ") + timeline.error());
        return std::nullopt;
    }
    return result;
}

} // namespace

// Copies the format, GIF width and cursor setting, so later changes to the preferences leave this
// manifest alone. Fields not set here keep the defaults of RecordingManifest.
RecordingManifest RecordingManifest::starting(const RecordingPrefs& prefs, RecordingKind kind,
                                              const QString& source, const QDateTime& created)
{
    RecordingManifest manifest;
    manifest.created = created;
    manifest.kind = kind;
    manifest.source = source;
    manifest.format = prefs.format;
    manifest.gifMaxWidth = prefs.gifMaxWidth;
    manifest.showCursor = prefs.showCursor;
    return manifest;
}

QByteArray RecordingManifest::encode() const
{
    QJsonArray parts;
    for (const TimelinePart& part : timeline)
        parts.append(partObject(part));
    QJsonObject object{
        {QStringLiteral("version"), version},
        {QStringLiteral("state"), rawValue(state)},
        {QStringLiteral("created"), dateValue(created)},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("source"), source},
        {QStringLiteral("format"), rawValue(format)},
        {QStringLiteral("gifMaxWidth"), gifMaxWidth},
        {QStringLiteral("timeline"), QJsonObject{{QStringLiteral("parts"), parts}}},
    };
    if (length)
        object.insert(QStringLiteral("length"), *length);
    if (style)
        object.insert(QStringLiteral("style"), rawValue(*style));
    // Tests whether the flag is set, not its value: false is written and read back as false, while
    // an unset flag writes no key. The other optional flags and numbers work alike, so a 0 is
    // written too.
    if (pointerTrack)
        object.insert(QStringLiteral("pointerTrack"), *pointerTrack);
    if (keys)
        object.insert(QStringLiteral("keys"), *keys);
    if (showCursor)
        object.insert(QStringLiteral("showCursor"), *showCursor);
    if (scale)
        object.insert(QStringLiteral("scale"), *scale);
    if (fps)
        object.insert(QStringLiteral("fps"), *fps);
    // An empty list is written as [] and comes back as an empty list, distinct from an unset one.
    if (joinedSounds)
        object.insert(QStringLiteral("joinedSounds"), QJsonArray::fromStringList(*joinedSounds));
    if (camera)
        object.insert(QStringLiteral("camera"), *camera);
    if (joinedCamera)
        object.insert(QStringLiteral("joinedCamera"), *joinedCamera);
    if (pieces)
        object.insert(QStringLiteral("pieces"), QJsonArray::fromStringList(*pieces));
    if (joinedPartial)
        object.insert(QStringLiteral("joinedPartial"), *joinedPartial);
    if (joinedUpTo)
        object.insert(QStringLiteral("joinedUpTo"), *joinedUpTo);
    if (joinedPieces)
        object.insert(QStringLiteral("joinedPieces"), QJsonArray::fromStringList(*joinedPieces));
    if (savedTo)
        object.insert(QStringLiteral("savedTo"), *savedTo);
    // QJsonObject keeps its keys sorted, so the order of the inserts above does not show in the
    // bytes.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// `error` may be null and is written only on failure, so after a success it still holds what the
// caller had in it.
std::optional<RecordingManifest> RecordingManifest::decode(const QByteArray& bytes, QString* error)
{
    const auto failWith = [error](const QString& why) -> std::optional<RecordingManifest> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failWith(QStringLiteral("it is not JSON (%1 at byte %2)")
                            .arg(parseError.errorString())
                            .arg(parseError.offset));
    if (!document.isObject())
        return failWith(QStringLiteral("it is not a JSON object"));
    const QJsonObject object = document.object();
    Reader read(object);
    RecordingManifest manifest;

    const auto key = [](const char* name) { return QString::fromLatin1(name); };
    // The required keys are tried in a fixed order, and only while nothing has failed. With both
    // "kind" and "format" bad, the error names "kind", wherever they stand in the file.
    manifest.version = read.integer(key("version"), read.required(key("version")));
    if (!read.failed())
        manifest.state = read.named<State>(key("state"), read.required(key("state")));
    if (!read.failed()) {
        const double created = read.number(key("created"), read.required(key("created")));
        // Beyond ten thousand years either way it is no date a take was made on.
        if (!read.failed() && std::abs(created) > maxDateSeconds)
            read.fail(QStringLiteral("the key \"created\" is not a date"));
        // Converted only after the range check, which keeps the milliseconds within what llround
        // can return; 4e11 seconds, for example, has already failed.
        manifest.created = read.failed() ? QDateTime() : dateFrom(created);
    }
    if (!read.failed())
        manifest.kind = read.named<RecordingKind>(key("kind"), read.required(key("kind")));
    if (!read.failed())
        manifest.source = read.text(key("source"), read.required(key("source")));
    if (!read.failed())
        manifest.format = read.named<RecordingFormat>(key("format"), read.required(key("format")));
    if (!read.failed())
        manifest.gifMaxWidth = read.integer(key("gifMaxWidth"), read.required(key("gifMaxWidth")));
    if (!read.failed()) {
        const QJsonValue timeline = read.required(key("timeline"));
        if (!read.failed()) {
            if (auto parts = readTimeline(timeline, read))
                manifest.timeline = std::move(*parts);
        }
    }

    // A missing or null key leaves the field as it was, while a value of the wrong type fails the
    // whole manifest instead of counting as unset. The two helpers below follow the same rule.
    const auto optionalNumber = [&](const char* name, std::optional<double>& field) {
        if (const std::optional<QJsonValue> value = read.optional(key(name));
            value && !read.failed())
            field = read.number(key(name), *value);
    };
    const auto optionalBool = [&](const char* name, std::optional<bool>& field) {
        if (const std::optional<QJsonValue> value = read.optional(key(name));
            value && !read.failed())
            field = read.boolean(key(name), *value);
    };
    const auto optionalTexts = [&](const char* name, std::optional<QStringList>& field) {
        const std::optional<QJsonValue> value = read.optional(key(name));
        if (!value || read.failed())
            return;
        if (!value->isArray())
            return read.wrongType(key(name), "a list of texts");
        QStringList texts;
        // One item that is not a text rejects the whole list. The field is assigned after the
        // loop, so it never holds part of a list.
        for (const QJsonValue item : value->toArray()) {
            if (!item.isString())
                return read.wrongType(key(name), "a list of texts");
            texts.append(item.toString());
        }
        field = texts;
    };
    optionalNumber("length", manifest.length);
    if (const std::optional<QJsonValue> value = read.optional(key("style"));
        value && !read.failed())
        manifest.style = read.named<RecordingStyle>(key("style"), *value);
    optionalBool("pointerTrack", manifest.pointerTrack);
    optionalBool("keys", manifest.keys);
    optionalBool("showCursor", manifest.showCursor);
    optionalNumber("scale", manifest.scale);
    // Takes whole rates only: 60 passes, 29.97 fails as not an integer.
    if (const std::optional<QJsonValue> value = read.optional(key("fps")); value && !read.failed())
        manifest.fps = read.integer(key("fps"), *value);
    optionalTexts("joinedSounds", manifest.joinedSounds);
    if (const std::optional<QJsonValue> value = read.optional(key("camera"));
        value && !read.failed()) {
        // Taken over whole without a look inside, so whatever keys it holds survive a decode
        // followed by an encode.
        if (value->isObject())
            manifest.camera = value->toObject();
        else
            read.wrongType(key("camera"), "an object");
    }
    optionalNumber("joinedCamera", manifest.joinedCamera);
    optionalTexts("pieces", manifest.pieces);
    if (const std::optional<QJsonValue> value = read.optional(key("joinedPartial"));
        value && !read.failed())
        manifest.joinedPartial = read.text(key("joinedPartial"), *value);
    optionalNumber("joinedUpTo", manifest.joinedUpTo);
    optionalTexts("joinedPieces", manifest.joinedPieces);
    if (const std::optional<QJsonValue> value = read.optional(key("savedTo"));
        value && !read.failed())
        manifest.savedTo = read.text(key("savedTo"), *value);

    // Failures noted by the reader, from the required and optional keys alike, end the decoding
    // here. Code that relies on the fields belongs after this check, as before it they can hold
    // placeholders.
    if (read.failed())
        return failWith(read.error());
    return manifest;
}
