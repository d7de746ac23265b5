#include "platform/linux/desktop_entry_applications.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace platform {

DesktopEntryApplications::DesktopEntryApplications(DesktopApplications::Folders folders)
    : folders_(folders), applications_(std::move(folders))
{}

InstalledApplication DesktopEntryApplications::fromEntry(const DesktopApplications::Entry& entry)
{
    QStringList texts;
    if (!entry.genericName.isEmpty())
        texts << entry.genericName;
    texts << entry.keywords;
    return {entry.id, entry.name, texts, QUrl::fromLocalFile(entry.file)};
}

InstalledApplications::Scan DesktopEntryApplications::scanner() const
{
    return [folders = folders_] {
        QList<InstalledApplication> found;
        for (const DesktopApplications::Entry& entry :
             DesktopApplications(folders).menuApplications())
            found << fromEntry(entry);
        return found;
    };
}

QStringList DesktopEntryApplications::watchedFolders() const
{
    QStringList watched;
    for (const QString& data : folders_.data) {
        const QString root = data + QStringLiteral("/applications");
        if (!QFileInfo(root).isDir())
            continue;
        watched << root;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            watched << it.next();
    }
    return watched;
}

std::optional<InstalledApplication>
DesktopEntryApplications::application(const QString& identifier) const
{
    if (identifier.isEmpty())
        return std::nullopt;
    const std::optional<DesktopApplications::Entry> entry =
        applications_.entry(identifier + QStringLiteral(".desktop"));
    if (!entry)
        return std::nullopt;
    return fromEntry(*entry);
}

QList<InstalledApplications::Categorised>
DesktopEntryApplications::applicationsIn(const QStringList& categories) const
{
    QList<Categorised> found;
    for (const DesktopApplications::Entry& entry : applications_.menuApplications()) {
        const bool named = std::any_of(categories.begin(), categories.end(),
                                       [&entry](const QString& category) {
                                           return entry.categories.contains(category);
                                       });
        if (named)
            found << Categorised{DesktopApplications::identifier(entry), fromEntry(entry),
                                 entry.categories};
    }
    return found;
}

} // namespace platform
