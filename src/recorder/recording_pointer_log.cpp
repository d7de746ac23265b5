/*
 * Turns pointer log entries into JSON lines and back, reads a whole log in time order, and scales
 * positions from points to pixels. Writing goes through line, which turns away numbers that are
 * not finite before encode builds the JSON. Reading goes through decode, which pulls the fields
 * out of one object with an EntryReader and accepts the entry only if none of them was refused.
 */
#include "recorder/recording_pointer_log.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// A field read from a log line: absent, or present with the right type, or refused.
struct EntryReader {
    const QJsonObject& object;
    // Once false it stays false, so decode can read all the fields and check for a wrong type or
    // range once at the end.
    bool ok = true;

    std::optional<QJsonValue> value(const char* key) const
    {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return v;
    }
    std::optional<double> number(const char* key)
    {
        const std::optional<QJsonValue> v = value(key);
        if (!v)
            return std::nullopt;
        ok = ok && v->isDouble();
        return v->toDouble();
    }
    std::optional<qint64> integer(const char* key)
    {
        const std::optional<double> n = number(key);
        if (!n)
            return std::nullopt;
        // The upper bound is excluded because 2^63 is one past the largest qint64, while -2^63
        // fits exactly. A whole 3.0 passes and 3.5 refuses the entry.
        if (*n != std::floor(*n) || *n < -9223372036854775808.0 || *n >= 9223372036854775808.0) {
            ok = false;
            return std::nullopt;
        }
        return qint64(*n);
    }
    std::optional<quint64> unsignedInteger(const char* key)
    {
        const std::optional<double> n = number(key);
        if (!n)
            return std::nullopt;
        // The range is checked before the cast, since converting a negative number or one from
        // 2^64 up would be undefined.
        if (*n != std::floor(*n) || *n < 0 || *n >= 18446744073709551616.0) {
            ok = false;
            return std::nullopt;
        }
        return quint64(*n);
    }
    std::optional<QString> text(const char* key)
    {
        const std::optional<QJsonValue> v = value(key);
        if (!v)
            return std::nullopt;
        ok = ok && v->isString();
        return v->toString();
    }
};

} // namespace

QByteArray RecordingPointerEntry::encode() const
{
    QJsonObject object{{"e", e}, {"t", t}};
    const auto put = [&](const char* key, const auto& field) {
        if (field)
            object.insert(QLatin1String(key), QJsonValue(*field));
    };
    put("x", x);
    put("y", y);
    // The integer fields c, b, k and m go in as doubles, the form decode reads them back from;
    // whole numbers are exact up to 2^53.
    if (c)
        object.insert("c", double(*c));
    if (b)
        object.insert("b", double(*b));
    if (k)
        object.insert("k", double(*k));
    put("s", s);
    if (m)
        object.insert("m", double(*m));
    put("ch", ch);
    put("l", l);
    put("hx", hx);
    put("hy", hy);
    put("w", w);
    put("h", h);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray RecordingPointerEntry::line() const
{
    // JSON has no NaN or infinity, and Qt writes them as null, which decode takes for an absent
    // field: a position would vanish, and without its time the whole line would be refused.
    for (const std::optional<double>& number : {std::optional<double>(t), x, y, hx, hy, w, h})
        if (number && !std::isfinite(*number))
            return {};
    return encode() + '\n';
}

std::optional<RecordingPointerEntry> RecordingPointerEntry::decode(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    EntryReader reader{object};
    RecordingPointerEntry entry;
    const std::optional<QString> e = reader.text("e");
    const std::optional<double> t = reader.number("t");
    if (!e || !t)
        return std::nullopt;
    entry.e = *e;
    entry.t = *t;
    entry.x = reader.number("x");
    entry.y = reader.number("y");
    entry.c = reader.integer("c");
    entry.b = reader.integer("b");
    entry.k = reader.integer("k");
    entry.s = reader.text("s");
    entry.m = reader.unsignedInteger("m");
    entry.ch = reader.text("ch");
    entry.l = reader.text("l");
    entry.hx = reader.number("hx");
    entry.hy = reader.number("hy");
    entry.w = reader.number("w");
    entry.h = reader.number("h");
    // Needed even though e and t were found above: a "t" holding the text "5" arrives there as 0
    // and shows up only in ok.
    if (!reader.ok)
        return std::nullopt;
    return entry;
}

std::vector<RecordingPointerEntry> RecordingPointerEntry::read(const QString& folder)
{
    std::vector<RecordingPointerEntry> entries;
    QFile file(QDir(folder).filePath(QStringLiteral("pointer.log")));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray bytes = file.readAll();
    // Each line is decoded by itself, so a last line cut short in the middle of its object costs
    // only that entry.
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        if (std::optional<RecordingPointerEntry> entry = decode(line))
            entries.push_back(std::move(*entry));
    }
    // Cursor pictures carry time 0, so they come ahead of the moves with later times that name
    // them by id.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RecordingPointerEntry& a, const RecordingPointerEntry& b) { return a.t < b.t; });
    return entries;
}

bool RecordingPointerEntry::inPixels(const std::vector<RecordingPointerEntry>& entries)
{
    // Searches the whole list, so the answer doesn't depend on where sorting put the marker entry.
    return std::any_of(entries.begin(), entries.end(),
                       [](const RecordingPointerEntry& entry) { return entry.e == pixelsKind(); });
}

void RecordingPointerEntry::pointsToPixels(std::vector<RecordingPointerEntry>& entries, double pixelsPerPoint)
{
    // A scale that is NaN, infinite, zero or negative leaves the entries as they are.
    if (!std::isfinite(pixelsPerPoint) || !(pixelsPerPoint > 0))
        return;
    for (RecordingPointerEntry& entry : entries) {
        // Rounded after scaling: 10.26 points at 2 pixels per point make 20.52, kept as 20.5. The
        // fields hx, hy, w and h are not scaled, and no marker entry is added, so inPixels answers
        // as before and a second call would scale again.
        if (entry.x)
            entry.x = logged(*entry.x * pixelsPerPoint);
        if (entry.y)
            entry.y = logged(*entry.y * pixelsPerPoint);
    }
}
