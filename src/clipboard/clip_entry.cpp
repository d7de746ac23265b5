#include "clipboard/clip_entry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// An optional text: absent when null, refused when of another type.
bool takeOptionalString(const QJsonValue& value, std::optional<QString>& into)
{
    if (value.isNull())
        return true;
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

// One pass over the object's keys (the history is read whole at every start).
std::optional<ClipEntry> decodeEntry(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ClipEntry entry;
    bool hasId = false, hasKind = false, hasDate = false, hasPinned = false;
    std::optional<QString> imagePNG;
    for (auto it = object.begin(), end = object.end(); it != end; ++it) {
        const QString key = it.key();
        const QJsonValue field = it.value();
        if (key == QLatin1String("id")) {
            const auto id = field.isString() ? ClipEntry::idFromText(field.toString()) : std::nullopt;
            if (!id)
                return std::nullopt;
            entry.id = *id;
            hasId = true;
        } else if (key == QLatin1String("kind")) {
            const auto kind = field.isString() ? ClipEntry::kindFromName(field.toString())
                                               : std::nullopt;
            if (!kind)
                return std::nullopt;
            entry.kind = *kind;
            hasKind = true;
        } else if (key == QLatin1String("date")) {
            if (!field.isDouble())
                return std::nullopt;
            entry.date = ClipEntry::fromSecondsSinceReference(field.toDouble());
            if (!entry.date.isValid())
                return std::nullopt;
            hasDate = true;
        } else if (key == QLatin1String("pinned")) {
            if (!field.isBool())
                return std::nullopt;
            entry.pinned = field.toBool();
            hasPinned = true;
        } else if (key == QLatin1String("text")) {
            if (!takeOptionalString(field, entry.text))
                return std::nullopt;
        } else if (key == QLatin1String("sourceApp")) {
            if (!takeOptionalString(field, entry.sourceApp))
                return std::nullopt;
        } else if (key == QLatin1String("imageHash")) {
            if (!takeOptionalString(field, entry.imageHash))
                return std::nullopt;
        } else if (key == QLatin1String("imagePNG")) {
            if (!takeOptionalString(field, imagePNG))
                return std::nullopt;
        } else if (key == QLatin1String("files")) {
            if (field.isNull())
                continue;
            if (!field.isArray())
                return std::nullopt;
            const QJsonArray paths = field.toArray();
            QStringList files;
            files.reserve(paths.size());
            for (const QJsonValue& path : paths) {
                if (!path.isString())
                    return std::nullopt;
                files.append(path.toString());
            }
            entry.files = std::move(files);
        }
    }
    if (!hasId || !hasKind || !hasDate || !hasPinned)
        return std::nullopt;
    if (imagePNG) {
        auto decoded = QByteArray::fromBase64Encoding(imagePNG->toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        entry.imagePNG = std::move(*decoded);
    }
    return entry;
}

} // namespace

QString ClipEntry::preview() const
{
    switch (kind) {
    case Kind::text:
        return text.value_or(QString());
    case Kind::image:
        return QCoreApplication::translate("ClipEntry", "Image");
    case Kind::files: {
        if (!files)
            return {};
        QStringList names;
        names.reserve(files->size());
        for (const QString& path : *files)
            names.append(QFileInfo(path).fileName());
        return names.join(QLatin1String(", "));
    }
    }
    return {};
}

QString ClipEntry::idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> ClipEntry::idFromText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

QString ClipEntry::kindName(Kind kind)
{
    switch (kind) {
    case Kind::text:
        return QStringLiteral("text");
    case Kind::image:
        return QStringLiteral("image");
    case Kind::files:
        return QStringLiteral("files");
    }
    return {};
}

std::optional<ClipEntry::Kind> ClipEntry::kindFromName(QStringView name)
{
    for (Kind kind : {Kind::text, Kind::image, Kind::files}) {
        if (name == kindName(kind))
            return kind;
    }
    return std::nullopt;
}

double ClipEntry::secondsSinceReference(const QDateTime& date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime ClipEntry::fromSecondsSinceReference(double seconds)
{
    // Beyond ±10,000 years from the reference the date means nothing; it is refused.
    constexpr double limit = 10000.0 * 366 * 24 * 3600;
    if (!std::isfinite(seconds) || std::abs(seconds) > limit)
        return {};
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QString ClipEntry::hash(const QByteArray& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

namespace ClipJson {

QByteArray encode(const QList<ClipEntry>& entries)
{
    QJsonArray array;
    for (const ClipEntry& entry : entries) {
        QJsonObject object;
        object.insert(QLatin1String("id"), ClipEntry::idText(entry.id));
        object.insert(QLatin1String("kind"), ClipEntry::kindName(entry.kind));
        if (entry.text)
            object.insert(QLatin1String("text"), *entry.text);
        if (entry.imagePNG)
            object.insert(QLatin1String("imagePNG"), QString::fromLatin1(entry.imagePNG->toBase64()));
        if (entry.files)
            object.insert(QLatin1String("files"), QJsonArray::fromStringList(*entry.files));
        object.insert(QLatin1String("date"), ClipEntry::secondsSinceReference(entry.date));
        object.insert(QLatin1String("pinned"), entry.pinned);
        if (entry.sourceApp)
            object.insert(QLatin1String("sourceApp"), *entry.sourceApp);
        if (entry.imageHash)
            object.insert(QLatin1String("imageHash"), *entry.imageHash);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<ClipEntry>> decode(const QByteArray& json)
{
    // Qt's reader refuses nesting deeper than its limit, so a hostile file ends here as
    // unreadable rather than deep in a recursion.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<ClipEntry> entries;
    entries.reserve(array.size());
    for (const QJsonValue& value : array) {
        auto entry = decodeEntry(value);
        if (!entry)
            return std::nullopt;
        entries.append(std::move(*entry));
    }
    return entries;
}

} // namespace ClipJson
