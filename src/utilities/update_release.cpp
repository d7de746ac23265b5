/*
 * Reads an update manifest into a checked release, writes one back, and orders version strings.
 * decode() fills a local candidate and returns it only after every test has passed, so a caller
 * gets a complete release or none. The functions share no state.
 */
#include "utilities/update_release.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <algorithm>

namespace {

// The ASCII ranges are spelled out because QChar's own letter test accepts every script, and this
// one decides what may enter a file name.
bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHexDigest(const QString& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                      (c >= u'A' && c <= u'F');
           });
}

// Digits are joined across other characters within a part: "1.4-2" gives {1, 42}.
QList<quint64> versionNumbers(const QString& version)
{
    QList<quint64> numbers;
    for (const QString& part : version.split(u'.', Qt::SkipEmptyParts)) {
        QString digits;
        for (QChar c : part) {
            if (c.isDigit())
                digits.append(c);
        }
        bool ok = false;
        // Conversion fails for a part without digits and for a value beyond 64 bits; both are
        // stored as 0, so the later parts keep their positions.
        const quint64 number = digits.toULongLong(&ok, 10);
        numbers.append(ok ? number : 0);
    }
    return numbers;
}

} // namespace

std::optional<UpdateRelease> UpdateRelease::decode(const QByteArray& manifest)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(manifest, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue pkg = object.value(QLatin1String("pkg"));
    const QJsonValue sha256 = object.value(QLatin1String("sha256"));
    const QJsonValue notes = object.value(QLatin1String("notes"));
    if (!version.isString() || !pkg.isString() || !sha256.isString())
        return std::nullopt;
    // A missing member reads as undefined, while encode() writes null for a release without notes;
    // both must pass for its output to decode again.
    if (!(notes.isUndefined() || notes.isNull() || notes.isString()))
        return std::nullopt;

    UpdateRelease release;
    release.version = version.toString();
    // Strict mode makes a malformed address invalid instead of repairing it, so the validity test
    // below can refuse it.
    release.pkg = QUrl(pkg.toString(), QUrl::StrictMode);
    release.sha256 = sha256.toString();
    if (notes.isString())
        release.notes = notes.toString();
    if (!release.pkg.isValid() || release.pkg.isRelative() ||
        release.pkg.scheme() != QLatin1String("https") || release.pkg.host().isEmpty())
        return std::nullopt;
    if (!isHexDigest(release.sha256) || !isSafeVersion(release.version))
        return std::nullopt;
    return release;
}

QByteArray UpdateRelease::encode() const
{
    QJsonObject object{{QLatin1String("version"), version},
                       {QLatin1String("pkg"), pkg.toString(QUrl::FullyEncoded)},
                       {QLatin1String("sha256"), sha256}};
    object.insert(QLatin1String("notes"), notes ? QJsonValue(*notes) : QJsonValue());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool UpdateRelease::isNewer(const QString& a, const QString& b)
{
    const QList<quint64> left = versionNumbers(a);
    const QList<quint64> right = versionNumbers(b);
    // For 1.2.1 against 1.2 the third pair is 1 and 0, so the first is newer.
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        const quint64 x = i < left.size() ? left[i] : 0;
        const quint64 y = i < right.size() ? right[i] : 0;
        if (x != y)
            return x > y;
    }
    // Equal versions are not newer, so the running version is never offered as an update.
    return false;
}

bool UpdateRelease::isSafeVersion(const QString& version)
{
    // The empty test must precede front(). Requiring a letter or digit first also rules out names
    // starting with "." or "-".
    if (version.isEmpty() || version.size() > 64 || !isAsciiLetterOrDigit(version.front()))
        return false;
    return std::all_of(version.begin(), version.end(), [](QChar c) {
        return isAsciiLetterOrDigit(c) || c == u'.' || c == u'+' || c == u'-';
    });
}
