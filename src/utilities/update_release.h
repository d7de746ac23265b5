#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// One version of the suite as the update manifest offers it: the JSON object
// {"version", "pkg", "sha256", "notes"}, members not listed ignored.
struct UpdateRelease {
    QString version;
    // The package's address; always https.
    QUrl pkg;
    // The package's SHA-256, 64 hexadecimal digits (either case).
    QString sha256;
    std::optional<QString> notes;

    bool operator==(const UpdateRelease&) const = default;

    // The release a manifest holds, or none unless every one of these holds: the required members
    // are there with the right types ("notes" may be absent or null), "pkg" is a URL whose scheme
    // is exactly https with a host, "sha256" is 64 hexadecimal digits, and the version is safe to
    // become part of a file name (`isSafeVersion`).
    static std::optional<UpdateRelease> decode(const QByteArray& manifest);
    QByteArray encode() const;

    // Whether version `a` is newer than `b`: each is split at "." (empty parts dropped), each part
    // read as the decimal number of its digits alone (none, or too many, count as 0), and the
    // lists compared position by position, a missing position counting as 0. So 1.10 is newer
    // than 1.9, 2.0 is not newer than 2, 1.3beta compares as 1.3 and r2 as 2.
    static bool isNewer(const QString& a, const QString& b);

    // A version that may be part of a file name: a letter or digit, then at most 63 letters,
    // digits, ".", "+" or "-" (ASCII only).
    static bool isSafeVersion(const QString& version);
};
