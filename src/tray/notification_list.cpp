#include "tray/notification_list.h"

#include "core/stored_file.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

constexpr QChar unitSeparator(0x1F);

// Stored dates count seconds from the first instant of 2001 (UTC).
const QDateTime& referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

template <class Bucket, class KeyOf>
QList<Bucket> bucketsOf(const QList<TrayNotification>& items, KeyOf keyOf)
{
    QList<Bucket> result;
    QHash<QString, qsizetype> indexOf;
    for (const TrayNotification& item : items) {
        const QString key = keyOf(item);
        auto found = indexOf.constFind(key);
        if (found == indexOf.constEnd()) {
            found = indexOf.insert(key, result.size());
            result.append(Bucket{});
        }
        result[*found].items.append(item);
    }
    return result;
}

std::optional<TrayNotification> entryFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    for (const char* name : {"id", "app", "title", "subtitle", "body", "key"})
        if (!object.value(QLatin1String(name)).isString())
            return std::nullopt;
    const QJsonValue date = object.value(QLatin1String("date"));
    if (!date.isDouble())
        return std::nullopt;
    const QString idText = object.value(QLatin1String("id")).toString();
    const QUuid id = QUuid::fromString(idText);
    if (idText.size() != 36 || id.isNull())
        return std::nullopt;
    const double seconds = date.toDouble();
    // Beyond a few thousand years either way a date means nothing and would overflow.
    if (!(seconds > -1e11 && seconds < 1e11))
        return std::nullopt;
    TrayNotification entry;
    entry.id = id;
    entry.app = object.value(QLatin1String("app")).toString();
    entry.title = object.value(QLatin1String("title")).toString();
    entry.subtitle = object.value(QLatin1String("subtitle")).toString();
    entry.body = object.value(QLatin1String("body")).toString();
    entry.date = referenceDate().addMSecs(qRound64(seconds * 1000));
    entry.key = object.value(QLatin1String("key")).toString();
    return entry;
}

} // namespace

QString NotificationStack::identity() const
{
    return items.isEmpty() ? QString() : NotificationList::stackKey(items.first());
}

QList<NotificationGroup> NotificationList::groups() const
{
    QList<NotificationGroup> result =
        bucketsOf<NotificationGroup>(items, [](const TrayNotification& item) { return item.app; });
    for (NotificationGroup& group : result)
        group.app = group.items.first().app;
    return result;
}

QList<NotificationStack> NotificationList::stacks() const
{
    return bucketsOf<NotificationStack>(items, &NotificationList::stackKey);
}

QString NotificationList::groupKey(const QString& app)
{
    return QStringLiteral("app") + unitSeparator + app;
}

QString NotificationList::stackKey(const TrayNotification& entry)
{
    return entry.app + unitSeparator + entry.title;
}

double NotificationList::panelHeight(const QList<NotificationGroup>& groups,
                                     const QSet<QString>& expanded, double max)
{
    if (groups.isEmpty())
        return 90;
    constexpr double row = 62 + 6;
    constexpr double moreButton = 24 + 6;
    constexpr double groupChrome = 28 + 16 - 6 + 8;
    constexpr double flyoutChrome = 32 + 28;
    double height = 0;
    for (const NotificationGroup& group : groups) {
        const auto count = double(group.items.size());
        if (group.items.size() < 2 || expanded.contains(groupKey(group.app)))
            height += count * row;
        else
            height += row + moreButton;
        height += groupChrome;
    }
    return std::min(height + flyoutChrome, max);
}

QString NotificationList::clean(const QString& text)
{
    QString result = text;
    result.remove(QChar(0x200E));
    result.remove(QChar(0x200F));
    return result.trimmed();
}

QString NotificationList::appName(const QString& description, const QString& title,
                                  const QString& subtitle, const QString& body)
{
    const QString separator = QStringLiteral(", ");
    QString text = description;
    for (const QString& part : {body, subtitle, title}) {
        if (!part.isEmpty() && text.endsWith(separator + part))
            text.chop(part.size() + separator.size());
    }
    if (text == description) {
        const qsizetype first = text.indexOf(separator);
        if (first >= 0)
            text.truncate(first);
    }
    // Blanks only: a line end at either end stays.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

QByteArray NotificationList::toJson() const
{
    QJsonArray array;
    for (const TrayNotification& item : items) {
        QJsonObject object;
        object.insert(QLatin1String("id"), item.id.toString(QUuid::WithoutBraces).toUpper());
        object.insert(QLatin1String("app"), item.app);
        object.insert(QLatin1String("title"), item.title);
        object.insert(QLatin1String("subtitle"), item.subtitle);
        object.insert(QLatin1String("body"), item.body);
        object.insert(QLatin1String("date"), double(referenceDate().msecsTo(item.date)) / 1000.0);
        object.insert(QLatin1String("key"), item.key);
        array.append(object);
    }
    QJsonObject root;
    root.insert(QLatin1String("items"), array);
    root.insert(QLatin1String("unseen"), unseen);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<NotificationList> NotificationList::fromJson(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue items = root.value(QLatin1String("items"));
    const QJsonValue unseen = root.value(QLatin1String("unseen"));
    if (!items.isArray() || !unseen.isDouble())
        return std::nullopt;
    const double unseenValue = unseen.toDouble();
    if (unseenValue != std::floor(unseenValue))
        return std::nullopt;

    NotificationList list;
    for (const QJsonValue& value : items.toArray()) {
        auto entry = entryFromJson(value);
        if (!entry)
            return std::nullopt;
        // Every entry is checked; only the newest are kept.
        if (list.items.size() < capacity)
            list.items.append(std::move(*entry));
    }
    list.unseen = int(std::clamp(unseenValue, 0.0, double(list.items.size())));
    return list;
}

std::optional<NotificationList> NotificationList::load(const QString& path, bool* unusable)
{
    const StoredFileRead stored = readStoredFile(path, maxFileSize);
    std::optional<NotificationList> list;
    if (stored.isRead())
        list = fromJson(stored.bytes);
    if (unusable)
        *unusable = stored.outcome != StoredFileRead::Outcome::missing && !list;
    return list;
}

bool NotificationList::save(const QString& path) const
{
    const QByteArray data = toJson();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The texts may hold one-time codes and private messages.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}
