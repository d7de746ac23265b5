/*
 * Turns clipboard entries into JSON text and back, and holds the conversions that both directions
 * share. Encoding walks the list once and appends straight into one byte buffer, leaving out
 * absent optional fields. Decoding has simdjson parse the whole text, then builds one entry per
 * object; the first refusal travels up as an empty optional and ends the whole read. Ids, kinds
 * and dates pass through paired functions of ClipEntry, so a change to one of a pair needs the
 * same change in the other or stored text stops reading back.
 */
#include "clipboard/clip_entry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocale>

#include <array>
#include <cmath>
#include <simdjson.h>

namespace {

// Built once, on first use, and used by both date conversions, so what one subtracts the other
// adds back. It is in UTC, which keeps stored seconds independent of the machine's time zone.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// An optional text: absent when null, refused when of another type.
bool takeOptionalString(simdjson::dom::element value, std::optional<QString>& into)
{
    // Null also clears a value set by an earlier copy of the same key, which keeps the rule that
    // the last one counts.
    if (value.is_null()) {
        into.reset();
        return true;
    }
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        return false;
    into = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return true;
}

// A UUID in 8-4-4-4-12 form, of either letter case, from any run of characters.
template <typename Text>
std::optional<QUuid> uuidFromCharacters(const Text& text, qsizetype size)
{
    // The length is checked before any character is read, since `text` is called with places 0 to
    // 35 without further checks.
    if (size != 36)
        return std::nullopt;
    std::array<uchar, 16> bytes{};
    int nibble = 0;
    for (qsizetype at = 0; at < 36; ++at) {
        // Only ASCII hyphens and hex digits pass below; any other code unit or byte, whatever its
        // width, falls through to the refusal.
        const char16_t c = char16_t(text(at));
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
        // Two digits make one byte, the high half first: for "3f" the byte becomes 0x03, then 0x03
        // << 4 | 0xf = 0x3f. `nibble` counts digits and not hyphens, so the 32 digits fill exactly
        // the 16 bytes.
        bytes[nibble / 2] = uchar(bytes[nibble / 2] << 4 | value);
        ++nibble;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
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
    // Start of the bytes not copied yet. Plain stretches are appended in one go: for a"b the quote
    // makes the loop copy a, write the escape and move `run` to b, which the append after the loop
    // adds.
    const char* run = begin;
    for (const char* at = begin; at != end; ++at) {
        // Unsigned, because where char is signed the bytes of a non-ASCII character would be
        // negative, count as below 0x20 and be escaped one by one. Every such byte is 0x80 or
        // more, so none can be mistaken for a quote or backslash.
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
    // JSON has no form for infinity or NaN; writing one would make the whole text unreadable to
    // decode().
    json += std::isfinite(number) ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest)
                                  : QByteArrayLiteral("0");
}

// One entry object, read in a single pass over its fields (a key given twice counts by its
// last value, as a JSON object reader keeps it).
std::optional<ClipEntry> decodeEntry(simdjson::dom::element value)
{
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    ClipEntry entry;
    // One flag per required key: the entry's default values cannot show whether a key was really
    // there.
    bool hasId = false, hasKind = false, hasDate = false, hasPinned = false;
    // Kept as Base64 text until all fields are read, so only the last of several values is
    // decoded.
    std::optional<QString> imagePNG;
    for (const simdjson::dom::key_value_pair field : object) {
        const std::string_view key = field.key;
        if (key == "id") {
            std::string_view text;
            if (field.value.get_string().get(text) != simdjson::SUCCESS)
                return std::nullopt;
            // The cast to uchar keeps bytes above 0x7f from being sign-extended on their way to
            // char16_t.
            const auto id = uuidFromCharacters([&](qsizetype at) { return uchar(text[size_t(at)]); },
                                               qsizetype(text.size()));
            if (!id)
                return std::nullopt;
            entry.id = *id;
            hasId = true;
        } else if (key == "kind") {
            std::string_view text;
            if (field.value.get_string().get(text) != simdjson::SUCCESS)
                return std::nullopt;
            const auto kind = ClipEntry::kindFromName(
                QString::fromUtf8(text.data(), qsizetype(text.size())));
            if (!kind)
                return std::nullopt;
            entry.kind = *kind;
            hasKind = true;
        } else if (key == "date") {
            double seconds;
            // Whole numbers are taken as well as fractions; simdjson converts integers to double
            // here.
            if (field.value.get_double().get(seconds) != simdjson::SUCCESS)
                return std::nullopt;
            entry.date = ClipEntry::fromSecondsSinceReference(seconds);
            // An out-of-range number comes back as an invalid date, which refuses the entry.
            if (!entry.date.isValid())
                return std::nullopt;
            hasDate = true;
        } else if (key == "pinned") {
            if (field.value.get_bool().get(entry.pinned) != simdjson::SUCCESS)
                return std::nullopt;
            hasPinned = true;
        } else if (key == "text") {
            if (!takeOptionalString(field.value, entry.text))
                return std::nullopt;
        } else if (key == "sourceApp") {
            if (!takeOptionalString(field.value, entry.sourceApp))
                return std::nullopt;
        } else if (key == "imageHash") {
            if (!takeOptionalString(field.value, entry.imageHash))
                return std::nullopt;
        } else if (key == "files") {
            if (field.value.is_null()) {
                entry.files.reset();
                continue;
            }
            simdjson::dom::array paths;
            if (field.value.get_array().get(paths) != simdjson::SUCCESS)
                return std::nullopt;
            QStringList list;
            // Only a reservation; the list grows by itself if more paths follow.
            list.reserve(qsizetype(paths.size()));
            for (const simdjson::dom::element path : paths) {
                std::string_view text;
                if (path.get_string().get(text) != simdjson::SUCCESS)
                    return std::nullopt;
                list.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
            }
            entry.files = std::move(list);
        } else if (key == "imagePNG") {
            if (!takeOptionalString(field.value, imagePNG))
                return std::nullopt;
        }
    }
    if (!hasId || !hasKind || !hasDate || !hasPinned)
        return std::nullopt;
    if (imagePNG) {
        // Decoding stops at the first wrong character instead of skipping it. Characters outside
        // Latin-1 become question marks in toLatin1(), which Base64 does not have, so they are
        // refused too.
        auto decoded = QByteArray::fromBase64Encoding(imagePNG->toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        entry.imagePNG = std::move(*decoded);
    }
    return entry;
}

} // namespace

// The history's filter searches this text, so files are found by name and not by folder:
// /home/a/x.txt and /tmp/y give "x.txt, y". The word for a picture is translated, and is therefore
// searched in the language of the interface.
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
    return uuidFromCharacters([&](qsizetype at) { return text[at].unicode(); }, text.size());
}

// These names are stored. Renaming one makes decode() refuse every history that holds the old
// name.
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
    // Compares with kindName(), so each spelling exists once, and letter case counts. A new kind
    // must be added to this list too, or encode() would write entries that decode() refuses.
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
    // Tested before the multiplication: the limit is 316,224,000,000 s, about 3.2e14 ms, well
    // within a qint64, whereas rounding an unlimited double could overflow.
    if (!std::isfinite(seconds) || std::abs(seconds) > limit)
        return {};
    // Rounded, not cut: 1.005 * 1000 is 1004.9999999999999 as a double, which would lose a
    // millisecond and make an entry differ from its stored self.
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
        // Only the opening bracket is there before the first entry, so a longer buffer means that
        // a comma is due.
        if (json.size() > 1)
            json += ',';
        json += "{\"id\":\"";
        // Needs no escaping: an id is hex digits and hyphens alone.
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
        // An empty list is written as [] and reads back as an empty list, distinct from an absent
        // one.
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
    // The reader checks the whole text (grammar and UTF-8) before anything is taken from it,
    // and refuses nesting deeper than its limit, so a hostile file ends here as unreadable
    // rather than deep in a recursion.
    simdjson::dom::parser parser;
    // Elements, and the string views taken from them, point into the parser's memory, so the
    // parser has to outlive the loop below. The entries hold copies.
    simdjson::dom::element document;
    // Empty input is a parse error and gives none, while the text [] gives an empty list.
    if (parser.parse(json.constData(), size_t(json.size())).get(document) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::array array;
    if (document.get_array().get(array) != simdjson::SUCCESS)
        return std::nullopt;
    QList<ClipEntry> entries;
    entries.reserve(qsizetype(array.size()));
    for (const simdjson::dom::element value : array) {
        auto entry = decodeEntry(value);
        if (!entry)
            return std::nullopt;
        entries.append(std::move(*entry));
    }
    return entries;
}

} // namespace ClipJson
