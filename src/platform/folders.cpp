/*
 * Creates folders on request and maps each one to a path under a single root. ensure relies on the
 * virtual path for the location, and RootedFolders builds that location from folderName, so
 * changing a name there also moves the folder.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFile>

namespace platform {

QString Folders::ensure(Folder folder) const
{
    const QString folderPath = path(folder);
    if (folderPath.isEmpty() || !QDir().mkpath(folderPath))
        return {};
    // Applied on every call, so a folder that existed before is also narrowed to its owner.
    if (folder == Folder::temporary) {
        QFile::setPermissions(folderPath,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folderPath;
}

QString folderName(Folder folder)
{
    // Without a default case, compilers can warn about an enumerator left out; the empty return
    // covers values outside the enumeration.
    switch (folder) {
    case Folder::home: return QStringLiteral("Home");
    case Folder::applicationSupport: return QStringLiteral("Application Support");
    case Folder::caches: return QStringLiteral("Caches");
    case Folder::logs: return QStringLiteral("Logs");
    case Folder::preferences: return QStringLiteral("Preferences");
    case Folder::temporary: return QStringLiteral("Temporary");
    case Folder::movies: return QStringLiteral("Movies");
    case Folder::pictures: return QStringLiteral("Pictures");
    case Folder::desktop: return QStringLiteral("Desktop");
    case Folder::documents: return QStringLiteral("Documents");
    case Folder::downloads: return QStringLiteral("Downloads");
    case Folder::trash: return QStringLiteral("Trash");
    case Folder::applications: return QStringLiteral("Applications");
    case Folder::configuration: return QStringLiteral("Configuration");
    }
    return {};
}

// Cleaning drops a trailing separator: "/tmp/x/" becomes "/tmp/x", and caches "/tmp/x/Caches".
RootedFolders::RootedFolders(QString root) : root_(QDir::cleanPath(std::move(root))) {}

QString RootedFolders::path(Folder folder) const
{
    if (folder == Folder::home)
        return root_;
    return root_ + QLatin1Char('/') + folderName(folder);
}

} // namespace platform
