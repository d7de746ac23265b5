/*
 * Finds the application for a file by reading the desktop's association files directly. The file's
 * MIME type is tried first and its ancestors after it; for each type the mimeapps.list files come
 * before the mimeinfo.cache files, and the first id with a usable desktop entry wins. Association
 * files are read afresh on each call, and one that can't be opened counts as listing nothing.
 */
#include "explorer/sheets/default_application.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The ids listed for `mime` under `[section]` of an ini-like file, in order.
QStringList listedIds(const QString& file, const QString& section, const QString& mime)
{
    QFile list(file);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inSection = false;
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    while (!list.atEnd()) {
        // The limit of 64 KiB bounds what a file without line breaks can bring into memory in one
        // read.
        const QString line = QString::fromUtf8(list.readLine(64 * 1024)).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // A header of another section ends the wanted one, so its keys aren't taken for this
            // section's.
            inSection = line == header;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without a key and compares the whole key, so a type isn't matched by a
        // longer one that begins with it.
        if (equals <= 0 || line.left(equals).trimmed() != mime)
            continue;
        // A value such as "a.desktop;b.desktop;" gives two ids; the empty part after the last
        // semicolon is dropped.
        QStringList ids = line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& id : ids)
            id = id.trimmed();
        return ids;
    }
    return {};
}

QStringList applicationFolders()
{
    return QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                     QStringLiteral("applications"),
                                     QStandardPaths::LocateDirectory);
}

// The desktop entry's file for an id ("a-b.desktop" may also lie at "a/b.desktop").
QString entryFile(const QString& id)
{
    // Folders come in order of precedence, the user's before the system's, so a user's own entry
    // hides a system entry with the same id.
    for (const QString& folder : applicationFolders()) {
        const QString direct = folder + QLatin1Char('/') + id;
        if (QFileInfo(direct).isFile())
            return direct;
        QString nested = id;
        nested.replace(QLatin1Char('-'), QLatin1Char('/'));
        if (QFileInfo(folder + QLatin1Char('/') + nested).isFile())
            return folder + QLatin1Char('/') + nested;
    }
    return {};
}

// Gives nothing when the id has no readable file or the entry says Hidden=true, which by
// convention counts as deleted; the caller then tries the next id.
std::optional<DefaultApplication> readEntry(const QString& id)
{
    const QString path = entryFile(id);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DefaultApplication application;
    application.desktopId = id;
    bool inEntry = false;
    QString icon;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Further groups, such as those for an entry's actions, can hold Name and Icon lines
            // of their own, which must not be picked up.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        // Translated names are written as "Name[de]=" and don't match, so the untranslated name is
        // the one shown.
        if (line.startsWith(QLatin1String("Name=")) && application.name.isEmpty())
            application.name = line.mid(5);
        else if (line.startsWith(QLatin1String("Icon=")) && icon.isEmpty())
            icon = line.mid(5);
        else if (line == QLatin1String("Hidden=true"))
            return std::nullopt;
    }
    // An entry without a name is shown by its id less the last suffix:
    // "org.example.Viewer.desktop" gives "org.example.Viewer".
    if (application.name.isEmpty())
        application.name = QFileInfo(id).completeBaseName();
    // The Icon value is either an absolute path to a picture or a name to look up in the icon
    // theme.
    if (!icon.isEmpty())
        application.icon = QFileInfo(icon).isAbsolute() ? QIcon(icon) : QIcon::fromTheme(icon);
    return application;
}

} // namespace

std::optional<DefaultApplication> DefaultApplication::of(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid())
        return std::nullopt;
    QStringList types{type.name()};
    types += type.allAncestors();

    QStringList lists;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists.append(folder + QLatin1String("/mimeapps.list"));
    for (const QString& folder : applicationFolders())
        lists.append(folder + QLatin1String("/mimeapps.list"));

    // The type is the outer loop, so even a cache listing for the exact type beats an explicit
    // default for an ancestor.
    for (const QString& mime : types) {
        for (const QString& list : lists) {
            for (const QString& id :
                 listedIds(list, QStringLiteral("Default Applications"), mime)) {
                if (std::optional<DefaultApplication> found = readEntry(id))
                    return found;
            }
        }
        for (const QString& folder : applicationFolders()) {
            for (const QString& id : listedIds(folder + QLatin1String("/mimeinfo.cache"),
                                               QStringLiteral("MIME Cache"), mime)) {
                if (std::optional<DefaultApplication> found = readEntry(id))
                    return found;
            }
        }
    }
    return std::nullopt;
}
