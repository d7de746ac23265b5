#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One clipboard-history entry: a copied text, picture or list of files. Pictures live in files
// of their own beside the history (named by the id); only entries of the older single-file
// history carry their picture inline (`imagePNG`).
struct ClipEntry {
    enum class Kind { text, image, files };

    QUuid id;
    Kind kind = Kind::text;
    std::optional<QString> text;
    std::optional<QByteArray> imagePNG;
    std::optional<QStringList> files;
    QDateTime date; // UTC, kept to the millisecond
    bool pinned = false;
    std::optional<QString> sourceApp;
    std::optional<QString> imageHash; // SHA-256 of the picture's PNG, 64 lower-case hex digits

    friend bool operator==(const ClipEntry&, const ClipEntry&) = default;

    // What a row shows: the text; "Image"; or the files' names joined with ", ".
    QString preview() const;

    // The id as the history writes it and names picture files: 36 upper-case characters.
    static QString idText(const QUuid& id);
    // The id of such a text (any letter case); none unless it is exactly a UUID in 8-4-4-4-12 form.
    static std::optional<QUuid> idFromText(QStringView text);

    // The kind's stored name ("text", "image", "files") and back.
    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(QStringView name);

    // Dates as stored: seconds since 1 January 2001 00:00:00 UTC, with fraction.
    static double secondsSinceReference(const QDateTime& date);
    static QDateTime fromSecondsSinceReference(double seconds);

    // SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
    static QString hash(const QByteArray& bytes);
};

// The history's plaintext: one compact JSON array of entry objects. Decoding is strict and
// whole: every object needs "id" (a UUID), "kind" (a known name), "date" (a number) and
// "pinned" (a Boolean); optional keys may be missing (or null) but never of another type; one
// bad object, or anything but an array, makes the whole text unreadable (none). Unknown keys
// are ignored.
namespace ClipJson {

QByteArray encode(const QList<ClipEntry>& entries);
std::optional<QList<ClipEntry>> decode(const QByteArray& json);

} // namespace ClipJson
