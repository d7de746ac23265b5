/*
 * Turns the desktop's bookmark list into file rows. The short fetch passes the list's path and the
 * current UTC time to the full one, which has parse extract paths and dates, then filters, sorts
 * and cuts to the limit. Nothing is cached, so each call reads the list again.
 */
#include "explorer/panes/recent_files.h"

#include "platform/folders.h"
#include "platform/platform.h"

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The newest valid one of a bookmark's dates (ISO 8601, in UTC).
QDateTime newestDate(const QXmlStreamAttributes& attributes)
{
    QDateTime newest;
    for (const char* name : {"added", "modified", "visited"}) {
        const QDateTime date = QDateTime::fromString(
            attributes.value(QLatin1String(name)).toString(), Qt::ISODateWithMs);
        // A missing attribute parses to an invalid date and is skipped; with no valid date at all
        // the result stays invalid, and fetch drops the entry.
        if (date.isValid() && (!newest.isValid() || date > newest))
            newest = date;
    }
    return newest;
}

} // namespace

namespace RecentFiles {

QList<Entry> parse(const QByteArray& xbel)
{
    QList<Entry> entries;
    QXmlStreamReader reader(xbel);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("xbel"))
        return {};
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("bookmark"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QUrl url(attributes.value(QLatin1String("href")).toString(), QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            continue;
        entries.append({url.toLocalFile(), newestDate(attributes)});
    }
    // An error may surface after many good bookmarks; those are discarded too, so a truncated list
    // gives nothing.
    if (reader.hasError())
        return {};
    return entries;
}

QString listPath()
{
    return platform::Platform::current().folders().path(platform::Folder::applicationSupport) +
           QStringLiteral("/recently-used.xbel");
}

QList<FileItem> fetch(const QString& listFile, const QDateTime& now, int limit)
{
    QFile file(listFile);
    if (limit <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    const QDateTime oldest = now.addDays(-maximumAgeDays);
    struct Used {
        FileItem item;
        QDateTime used;
    };
    QList<Used> found;
    for (const Entry& entry : parse(file.readAll())) {
        // An entry exactly 30 days old still passes.
        if (!entry.used.isValid() || entry.used < oldest)
            continue;
        // "/." finds a hidden name at any level, as in "/home/.cache/x".
        if (!entry.path.startsWith(QLatin1Char('/')) || entry.path.contains(QLatin1String("/.")))
            continue;
        std::optional<FileItem> item = FileItem::make(entry.path);
        if (!item || (item->isDirectory && !item->isPackage))
            continue;
        found.append({std::move(*item), entry.used});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Used& a, const Used& b) { return a.used > b.used; });
    QList<FileItem> items;
    // The cut follows the sort, since stored order need not be by date.
    for (qsizetype i = 0; i < found.size() && i < limit; ++i)
        items.append(std::move(found[i].item));
    return items;
}

QList<FileItem> fetch(int limit)
{
    return fetch(listPath(), QDateTime::currentDateTimeUtc(), limit);
}

} // namespace RecentFiles
