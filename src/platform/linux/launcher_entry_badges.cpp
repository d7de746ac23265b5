/*
 * Collects the badge state programs broadcast on the bus and turns it into badge texts by program
 * identifier. `received` checks a signal and merges it into the stored entry; `read` builds the
 * texts from these entries and adds the programs named by `urgent_`. The mutex guards the entries,
 * as the two may run on different threads.
 */
#include "platform/linux/launcher_entry_badges.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QMetaType>
#include <QVariantMap>

namespace platform {

namespace {

const QString launcherInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString updateSignal = QStringLiteral("Update");

// A whole number of any of the bus's integer types; nothing for another type.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        // A value beyond qint64's range would turn negative if converted directly. Anything too
        // large becomes largestCount + 1 instead, which `received` refuses by its range check.
        const qulonglong unsignedValue = value.toULongLong();
        if (unsignedValue > qulonglong(LauncherEntryBadges::largestCount))
            return LauncherEntryBadges::largestCount + 1;
        return qint64(unsignedValue);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

LauncherEntryBadges::LauncherEntryBadges(QDBusConnection bus, std::function<QStringList()> urgent)
    : bus_(std::move(bus)), urgent_(std::move(urgent))
{
    // Empty service and path match signals from any sender and object. The destructor has to pass
    // the same arguments to undo the connection.
    if (bus_.isConnected())
        listening_ = bus_.connect(QString(), QString(), launcherInterface, updateSignal, this,
                                  SLOT(received(QDBusMessage)));
}

LauncherEntryBadges::~LauncherEntryBadges()
{
    if (listening_)
        bus_.disconnect(QString(), QString(), launcherInterface, updateSignal, this,
                        SLOT(received(QDBusMessage)));
}

std::optional<QString> LauncherEntryBadges::identifierOfUri(const QString& uri)
{
    static const QString scheme = QStringLiteral("application://");
    if (!uri.startsWith(scheme))
        return std::nullopt;
    QString id = uri.mid(scheme.size());
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return std::nullopt;
    return id;
}

void LauncherEntryBadges::received(const QDBusMessage& message)
{
    if (message.signature() != QLatin1String("sa{sv}"))
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2)
        return;
    const std::optional<QString> id = identifierOfUri(arguments.at(0).toString());
    if (!id)
        return;
    // The a{sv} argument arrives still marshalled, so it needs qdbus_cast rather than a plain
    // toMap().
    const QVariantMap properties = qdbus_cast<QVariantMap>(arguments.at(1));
    const std::lock_guard lock(mutex_);
    // Works on a copy of the stored entry, or on defaults for a new id. A signal with only
    // "urgent" thus keeps the earlier count, and a return at a bad property discards the valid
    // ones read before it too.
    Entry entry = entries_.value(*id);
    for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
        const QVariant& value = property.value();
        if (property.key() == QLatin1String("count")) {
            const std::optional<qint64> count = wholeNumber(value);
            if (!count || *count < 0 || *count > largestCount)
                return;
            entry.count = *count;
        } else if (property.key() == QLatin1String("count-visible")) {
            if (value.typeId() != QMetaType::Bool)
                return;
            entry.countVisible = value.toBool();
        } else if (property.key() == QLatin1String("urgent")) {
            if (value.typeId() != QMetaType::Bool)
                return;
            entry.urgent = value.toBool();
        }
        // Other properties (progress, quicklist) are not shown.
    }
    entries_.insert(*id, entry);
}

QMap<QString, QString> LauncherEntryBadges::read()
{
    QMap<QString, QString> badges;
    // Called before the lock is taken, so a slow callback does not hold up `received`.
    const QStringList urgent = urgent_ ? urgent_() : QStringList();
    const std::lock_guard lock(mutex_);
    for (auto entry = entries_.cbegin(); entry != entries_.cend(); ++entry) {
        // The number wins over the mark: an urgent entry with a visible count of 5 shows the
        // number, while one with a visible count of 0 falls through to the mark.
        if (entry->countVisible && entry->count > 0)
            badges.insert(entry.key(), countText(entry->count));
        else if (entry->urgent)
            badges.insert(entry.key(), attentionMark());
    }
    // Only programs without a badge get the mark here, so a count is not overwritten.
    for (const QString& id : urgent)
        if (!id.isEmpty() && !badges.contains(id))
            badges.insert(id, attentionMark());
    return badges;
}

} // namespace platform
