/*
 * Turns snapshot rules into stored JSON and back, names their snapshots, and decides when a rule
 * is due and whether its destination is acceptable. encode() and decode() share the key names
 * below: folders travel as file URLs, dates as seconds from 2001. Decoding goes member by member
 * through helpers that answer none for a bad value, and one bad member voids the whole list. No
 * state is kept between calls; the file system is consulted only to resolve links.
 */
#include "explorer/tools/snapshot_config.h"

#include "core/json_text.h"
#include "explorer/fileops/file_names.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>

#include <cmath>

namespace {

// Stored dates count seconds from the first instant of 2001 (UTC).
constexpr qint64 snapshotReferenceDateOffset = 978307200; // seconds from 1970 to 2001

// These names are part of the stored format. Renaming a required one makes saved rule lists
// undecodable; renaming "lastRun" or "lastError" silently drops the saved value.
const QString ruleIdKey = QStringLiteral("id");
const QString ruleSourceKey = QStringLiteral("source");
const QString ruleDestinationKey = QStringLiteral("destination");
const QString ruleFrequencyKey = QStringLiteral("frequency");
const QString ruleKeepKey = QStringLiteral("keep");
const QString ruleLastRunKey = QStringLiteral("lastRun");
const QString ruleLastErrorKey = QStringLiteral("lastError");

QString storedFolderURL(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

std::optional<QString> storedFolderPath(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    // Only a path from the root: Qt takes a leading ":" (a resource) for absolute too.
    const QString path = url.toLocalFile();
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return FileNames::absolute(path);
}

std::optional<QUuid> storedRuleId(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    const QUuid id = QUuid::fromString(text);
    // The length test turns away the braced form, which fromString() also accepts. A text that
    // fails to parse gives the null id, so null counts only when the text spells out that very id.
    if (text.size() != 36 || (id.isNull() && text != QUuid().toString(QUuid::WithoutBraces)))
        return std::nullopt;
    return id;
}

std::optional<qint64> storedWholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger answers its fallback for a number with a fraction or beyond 64 bits.
    const qint64 number = value.toInteger(0);
    // Two different fallbacks expose a failed conversion: 2.5 gives 0 and then 1 and is refused,
    // while a stored 0 gives 0 both times and is kept.
    if (number != value.toInteger(1))
        return std::nullopt;
    return number;
}

std::optional<SnapshotConfig> decodeSnapshotRule(const QJsonValue& member)
{
    if (!member.isObject())
        return std::nullopt;
    const QJsonObject object = member.toObject();
    SnapshotConfig rule;
    const auto id = storedRuleId(object.value(ruleIdKey));
    const auto source = storedFolderPath(object.value(ruleSourceKey));
    const auto destination = storedFolderPath(object.value(ruleDestinationKey));
    const QJsonValue frequencyValue = object.value(ruleFrequencyKey);
    const auto frequency = frequencyValue.isString()
                               ? SnapshotFrequency::fromRawValue(frequencyValue.toString())
                               : std::nullopt;
    const auto keep = storedWholeNumber(object.value(ruleKeepKey));
    if (!id || !source || !destination || !frequency || !keep)
        return std::nullopt;
    rule.id = *id;
    rule.source = *source;
    rule.destination = *destination;
    rule.frequency = *frequency;
    rule.keep = *keep;

    const QJsonValue lastRun = object.value(ruleLastRunKey);
    if (lastRun.isDouble()) {
        // Beyond some 250,000 years either way a date means nothing.
        const double milliseconds =
            (lastRun.toDouble() + double(snapshotReferenceDateOffset)) * 1000.0;
        // Checked before llround(), whose result is unspecified when it does not fit. A stored 0
        // becomes 978,307,200,000 ms, the first instant of 2001.
        if (!std::isfinite(milliseconds) || std::abs(milliseconds) > 8.0e15)
            return std::nullopt;
        rule.lastRun = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(milliseconds)), Qt::UTC);
    } else if (!lastRun.isUndefined() && !lastRun.isNull()) {
        return std::nullopt;
    }
    const QJsonValue lastError = object.value(ruleLastErrorKey);
    if (lastError.isString())
        rule.lastError = lastError.toString();
    else if (!lastError.isUndefined() && !lastError.isNull())
        return std::nullopt;
    return rule;
}

// The path as the file system reaches it: links in it resolved as far as it exists.
QString pathAsReached(const QString& path)
{
    QString existing = path;
    QString rest;
    while (true) {
        // Empty for a path that does not exist, so the loop climbs to the nearest existing folder
        // and collects the missing names in `rest`. With "/a/link" leading to "/b",
        // "/a/link/new/x" gathers "/new/x" and gives "/b/new/x".
        const QString real = QFileInfo(existing).canonicalFilePath();
        if (!real.isEmpty())
            return rest.isEmpty() ? real : FileNames::absolute(real + rest);
        const QString parent = FileNames::folderOf(existing);
        if (parent == existing || parent.isEmpty())
            return path;
        rest.prepend(QLatin1Char('/') + FileNames::nameOf(existing));
        existing = parent;
    }
}

} // namespace

QString SnapshotConfig::snapshotPrefix() const
{
    return FileNames::nameOf(source) + QStringLiteral(" \u2013 ");
}

QString SnapshotConfig::snapshotName(const QDateTime& localTime) const
{
    // The C locale and the zero-padded fields give the stamp a fixed width whatever the user's
    // language, so names sort by text in order of time. SnapshotRun::snapshots() relies on that to
    // put the newest first.
    return snapshotPrefix() +
           QLocale::c().toString(localTime, QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

bool SnapshotConfig::isDue(const QDateTime& now) const
{
    const std::optional<qint64> interval = SnapshotFrequency::interval(frequency);
    if (!interval)
        return false;
    // A daily rule last run at 10:00:00 is due from 10:00:00 the next day, when 86,400,000 ms have
    // passed, and not a millisecond sooner.
    return !lastRun || lastRun->msecsTo(now) >= *interval * 1000;
}

std::optional<FileOpError> SnapshotConfig::refusal() const
{
    const QString from = FileNames::absolute(source);
    const QString to = FileNames::absolute(destination);
    // The first test needs no disk; the second catches a destination such as "/mnt/l" that is a
    // link into the source. The destination may not exist yet, which pathAsReached() allows for.
    if (FileNames::isWithin(to, from) ||
        FileNames::isWithin(pathAsReached(to), pathAsReached(from)))
        return FileOpError{QCoreApplication::translate(
            "SnapshotStore",
            "Choose where to save snapshots outside the folder you are backing up.")};
    return std::nullopt;
}

QByteArray SnapshotConfig::encode(const QList<SnapshotConfig>& configs)
{
    QJsonArray array;
    for (const SnapshotConfig& rule : configs) {
        QJsonObject object{
            {ruleIdKey, rule.id.toString(QUuid::WithoutBraces).toUpper()},
            {ruleSourceKey, storedFolderURL(rule.source)},
            {ruleDestinationKey, storedFolderURL(rule.destination)},
            {ruleFrequencyKey, SnapshotFrequency::rawValue(rule.frequency)},
            {ruleKeepKey, rule.keep},
        };
        // Absent optionals get no key at all. One minute into 2001 is 978,307,260,000 ms and is
        // stored as 60.
        if (rule.lastRun)
            object.insert(ruleLastRunKey, double(rule.lastRun->toMSecsSinceEpoch()) / 1000.0 -
                                              double(snapshotReferenceDateOffset));
        if (rule.lastError)
            object.insert(ruleLastErrorKey, *rule.lastError);
        array.append(object);
    }
    return compactJsonWithEscapedSlashes(array);
}

std::optional<QList<SnapshotConfig>> SnapshotConfig::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // An empty array passes and gives an empty list, which callers must tell apart from none, the
    // answer for unreadable bytes.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<SnapshotConfig> configs;
    for (const QJsonValue& member : document.array()) {
        std::optional<SnapshotConfig> rule = decodeSnapshotRule(member);
        if (!rule)
            return std::nullopt;
        configs.append(std::move(*rule));
    }
    return configs;
}
