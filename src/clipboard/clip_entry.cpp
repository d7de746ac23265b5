#include "clipboard/clip_entry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>

#include <array>
#include <cmath>

namespace {

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// An optional text: absent when missing or null, refused when of another type.
bool takeOptionalString(const QJsonValue& value, std::optional<QString>& into)
{
    if (value.isNull() || value.isUndefined())
        return true;
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

// `text` as a JSON string in UTF-8: quotes, backslashes and control characters escaped, all
// else as it is (a lone surrogate, which UTF-8 cannot hold, becomes a question mark).
void appendJsonString(QByteArray& json, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    json += '"';
    const char* begin = utf8.constData();
    const char* const end = begin + utf8.size();
    const char* run = begin;
    for (const char* at = begin; at != end; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        json.append(run, at - run);
        run = at + 1;
        switch (byte) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xf]};
            json.append(escape, sizeof escape);
        }
        }
    }
    json.append(run, end - run);
    json += '"';
}

// A finite number as JSON writes it, in the fewest digits that read back as the same double.
void appendJsonNumber(QByteArray& json, double number)
{
    json += std::isfinite(number) ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest)
                                  : QByteArrayLiteral("0");
}

// Looked up by name: the object's keys are compared where they lie, never copied out.
std::optional<ClipEntry> decodeEntry(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ClipEntry entry;

    const QJsonValue id = object.value(QLatin1StringView("id"));
    const auto parsedId = id.isString() ? ClipEntry::idFromText(id.toString()) : std::nullopt;
    if (!parsedId)
        return std::nullopt;
    entry.id = *parsedId;

    const QJsonValue kind = object.value(QLatin1StringView("kind"));
    const auto parsedKind = kind.isString() ? ClipEntry::kindFromName(kind.toString()) : std::nullopt;
    if (!parsedKind)
        return std::nullopt;
    entry.kind = *parsedKind;

    const QJsonValue date = object.value(QLatin1StringView("date"));
    if (!date.isDouble())
        return std::nullopt;
    entry.date = ClipEntry::fromSecondsSinceReference(date.toDouble());
    if (!entry.date.isValid())
        return std::nullopt;

    const QJsonValue pinned = object.value(QLatin1StringView("pinned"));
    if (!pinned.isBool())
        return std::nullopt;
    entry.pinned = pinned.toBool();

    // Optional keys are looked for, most common first, only while the object has keys not yet
    // found.
    const qsizetype keys = object.size();
    qsizetype found = 4;
    const auto optionalString = [&](QLatin1StringView key, std::optional<QString>& into) {
        if (found == keys)
            return true;
        const QJsonValue field = object.value(key);
        if (field.isUndefined())
            return true;
        ++found;
        return takeOptionalString(field, into);
    };
    if (!optionalString(QLatin1StringView("text"), entry.text)
        || !optionalString(QLatin1StringView("sourceApp"), entry.sourceApp)
        || !optionalString(QLatin1StringView("imageHash"), entry.imageHash))
        return std::nullopt;
    if (found == keys)
        return entry;

    const QJsonValue files = object.value(QLatin1StringView("files"));
    if (!files.isUndefined())
        ++found;
    if (files.isArray()) {
        const QJsonArray paths = files.toArray();
        QStringList list;
        list.reserve(paths.size());
        for (const QJsonValue& path : paths) {
            if (!path.isString())
                return std::nullopt;
            list.append(path.toString());
        }
        entry.files = std::move(list);
    } else if (!files.isNull() && !files.isUndefined()) {
        return std::nullopt;
    }

    std::optional<QString> imagePNG;
    if (!optionalString(QLatin1StringView("imagePNG"), imagePNG))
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
    // Read here rather than by QUuid::fromString, which also takes other forms: every entry's
    // id passes through this at each start.
    if (text.size() != 36)
        return std::nullopt;
    std::array<uchar, 16> bytes{};
    int nibble = 0;
    for (qsizetype at = 0; at < 36; ++at) {
        const char16_t c = text[at].unicode();
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            if (c != u'-')
                return std::nullopt;
            continue;
        }
        int value;
        if (c >= u'0' && c <= u'9')
            value = c - u'0';
        else if (c >= u'a' && c <= u'f')
            value = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            value = c - u'A' + 10;
        else
            return std::nullopt;
        bytes[nibble / 2] = uchar(bytes[nibble / 2] << 4 | value);
        ++nibble;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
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
    QByteArray json;
    json.reserve(256 * (entries.size() + 1));
    json += '[';
    for (const ClipEntry& entry : entries) {
        if (json.size() > 1)
            json += ',';
        json += "{\"id\":\"";
        json += ClipEntry::idText(entry.id).toLatin1();
        json += "\",\"kind\":\"";
        json += ClipEntry::kindName(entry.kind).toLatin1();
        json += '"';
        if (entry.text) {
            json += ",\"text\":";
            appendJsonString(json, *entry.text);
        }
        if (entry.imagePNG) {
            json += ",\"imagePNG\":\"";
            json += entry.imagePNG->toBase64();
            json += '"';
        }
        if (entry.files) {
            json += ",\"files\":[";
            for (qsizetype index = 0; index < entry.files->size(); ++index) {
                if (index > 0)
                    json += ',';
                appendJsonString(json, entry.files->at(index));
            }
            json += ']';
        }
        json += ",\"date\":";
        appendJsonNumber(json, ClipEntry::secondsSinceReference(entry.date));
        json += entry.pinned ? ",\"pinned\":true" : ",\"pinned\":false";
        if (entry.sourceApp) {
            json += ",\"sourceApp\":";
            appendJsonString(json, *entry.sourceApp);
        }
        if (entry.imageHash) {
            json += ",\"imageHash\":";
            appendJsonString(json, *entry.imageHash);
        }
        json += '}';
    }
    json += ']';
    return json;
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
