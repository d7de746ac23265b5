#include "platform/linux/xbel_recent_documents.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace platform {

namespace {

const QString mimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

QDateTime xbelDate(QStringView text)
{
    QDateTime date = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    return date.isValid() ? date.toUTC() : QDateTime();
}

// The later of two dates, an invalid one counting as none.
QDateTime later(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return std::max(a, b);
}

// The local path of a bookmark's location; none for other schemes, remote hosts or relative
// paths.
std::optional<QString> localPath(QStringView href)
{
    const QUrl url(href.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return std::nullopt;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return path;
}

} // namespace

XbelRecentDocuments::XbelRecentDocuments(QString listPath, DesktopApplications::Folders folders)
    : listPath_(std::move(listPath)), applications_(std::move(folders))
{
}

std::optional<QList<XbelRecentDocuments::Bookmark>>
XbelRecentDocuments::parse(const QByteArray& contents)
{
    QXmlStreamReader xml(contents);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("xbel"))
        return std::nullopt;
    QList<Bookmark> bookmarks;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("bookmark")) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const std::optional<QString> path = localPath(attributes.value(QLatin1String("href")));
        QDateTime used = later(xbelDate(attributes.value(QLatin1String("modified"))),
                               xbelDate(attributes.value(QLatin1String("visited"))));
        QString mimeType;
        // Everything inside the bookmark, at any depth: its type and its applications' dates.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (xml.name() == QLatin1String("mime-type") &&
                    xml.namespaceUri() == mimeNamespace)
                    mimeType = xml.attributes().value(QLatin1String("type")).toString();
                else if (xml.name() == QLatin1String("application"))
                    used = later(used,
                                 xbelDate(xml.attributes().value(QLatin1String("modified"))));
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (path)
            bookmarks.append(Bookmark{*path, used, mimeType});
    }
    // Anything left over (a second root, a truncated end) leaves the list unread.
    if (!xml.hasError())
        xml.readNext();
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return bookmarks;
}

QStringList XbelRecentDocuments::documentTypes(const QString& applicationIdentifier) const
{
    if (applicationIdentifier.isEmpty())
        return {};
    const std::optional<DesktopApplications::Entry> entry =
        applications_.entry(applicationIdentifier + QStringLiteral(".desktop"));
    return entry ? entry->mimeTypes : QStringList();
}

QList<RecentDocument> XbelRecentDocuments::documents(const QStringList& types,
                                                     const QDateTime& since, int limit) const
{
    if (types.isEmpty() || limit <= 0)
        return {};
    QFile file(listPath_);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestList)
        return {};
    const QByteArray contents = file.read(largestList + 1);
    if (contents.size() > largestList)
        return {};
    const std::optional<QList<Bookmark>> bookmarks = parse(contents);
    if (!bookmarks)
        return {};

    const QMimeDatabase mimeTypes;
    QHash<QString, bool> conforms;
    QList<const Bookmark*> found;
    for (const Bookmark& bookmark : *bookmarks) {
        if (bookmark.mimeType.isEmpty() || !bookmark.used.isValid() || bookmark.used < since)
            continue;
        auto known = conforms.constFind(bookmark.mimeType);
        if (known == conforms.constEnd()) {
            bool matches = types.contains(bookmark.mimeType);
            if (!matches) {
                const QMimeType type = mimeTypes.mimeTypeForName(bookmark.mimeType);
                matches = type.isValid() &&
                          std::any_of(types.begin(), types.end(), [&type](const QString& wanted) {
                              return type.inherits(wanted);
                          });
            }
            known = conforms.insert(bookmark.mimeType, matches);
        }
        if (*known)
            found.append(&bookmark);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Bookmark* a, const Bookmark* b) { return a->used > b->used; });
    if (found.size() > limit)
        found.resize(limit);

    // Each type's default application is asked once.
    QHash<QString, std::optional<QString>> openers;
    QList<RecentDocument> documents;
    documents.reserve(found.size());
    for (const Bookmark* bookmark : found) {
        auto opener = openers.constFind(bookmark->mimeType);
        if (opener == openers.constEnd()) {
            const QList<DesktopApplications::Entry> candidates =
                applications_.applicationsFor(bookmark->mimeType);
            opener = openers.insert(bookmark->mimeType,
                                    candidates.isEmpty()
                                        ? std::nullopt
                                        : std::optional(DesktopApplications::identifier(
                                              candidates.first())));
        }
        documents.append(RecentDocument{bookmark->path, bookmark->used, *opener});
    }
    return documents;
}

} // namespace platform
