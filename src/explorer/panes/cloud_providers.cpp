/*
 * Recognises cloud apps by the start of a folder's name and derives readable names and icons from
 * one fixed table. displayName works on the text of the path alone, while logo also resolves links
 * and checks where the folder really lies. Icons found are kept in one process-wide state beside
 * the lookup that found them; it has no lock.
 */
#include "explorer/panes/cloud_providers.h"

#include "explorer/panes/sort_descriptor.h"
#include "platform/folders.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>

namespace {

struct CloudApp {
    const char* prefix;
    const char* name;
    const char* bundleIdentifier;
};

// Searched from the top; the first prefix that starts a folder's name (letter case counts) wins.
constexpr std::array<CloudApp, 4> cloudApps = {{
    {"Dropbox", "Dropbox", "com.getdropbox.dropbox"},
    {"GoogleDrive", "Google Drive", "com.google.drivefs"},
    {"OneDrive", "OneDrive", "com.microsoft.OneDrive"},
    {"Box", "Box", "com.box.desktop"},
}};

const CloudApp* cloudAppFor(const QString& folderName)
{
    for (const CloudApp& app : cloudApps) {
        if (folderName.startsWith(QLatin1String(app.prefix)))
            return &app;
    }
    return nullptr;
}

// Cleaning first drops a trailing slash, so "/a/b/" gives "b"; without any slash, lastIndexOf
// gives -1 and the whole text is kept.
QString lastComponent(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

struct LogoState {
    CloudProviders::AppIconLookup lookup;
    QHash<QString, QIcon> icons; // by bundle identifier
};

LogoState& logoState()
{
    static LogoState state;
    return state;
}

} // namespace

size_t qHash(const CloudFolder& folder, size_t seed)
{
    return qHashMulti(seed, folder.url, folder.name);
}

namespace CloudProviders {

QString root()
{
    return platform::Platform::current().folders().path(platform::Folder::home) +
           QStringLiteral("/Library/CloudStorage");
}

QList<CloudFolder> folders()
{
    const QString storage = root();
    QList<CloudFolder> found;
    const QStringList names = QDir(storage).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString child = storage + QLatin1Char('/') + name;
        // A link counts when it leads to a folder.
        if (!QFileInfo(child).isDir())
            continue;
        found.append({QDir::cleanPath(child), displayName(child)});
    }
    // Sorts by the readable name, not the name on disk; equal names keep their listing order.
    std::stable_sort(found.begin(), found.end(), [](const CloudFolder& a, const CloudFolder& b) {
        return RowOrder::compareNames(a.name, b.name) < 0;
    });
    return found;
}

QString displayName(const QString& url)
{
    const QString name = lastComponent(url);
    const CloudApp* app = cloudAppFor(name);
    if (!app)
        return name;
    // "OneDrive-Work" leaves "-Work", then "Work", and gives "OneDrive - Work". For the other apps
    // the rest is dropped: "GoogleDrive-me" gives "Google Drive".
    QString rest = name.mid(qstrlen(app->prefix));
    while (rest.startsWith(QLatin1Char('-')))
        rest.remove(0, 1);
    if (qstrcmp(app->prefix, "OneDrive") == 0 && !rest.isEmpty())
        return QStringLiteral("OneDrive - ") + rest;
    return QLatin1String(app->name);
}

std::optional<QIcon> logo(const QString& url)
{
    // A cheap test of the name as given, before the file system is asked; a link under an
    // unrelated name stops here even if it leads to a provider folder.
    if (!cloudAppFor(lastComponent(url)))
        return std::nullopt;
    // Only the provider folders themselves, wherever their links lead.
    const QString canonical = QFileInfo(url).canonicalFilePath();
    // canonicalFilePath is empty for a missing item; the cleaned path then stands in.
    const QString resolved = canonical.isEmpty() ? QDir::cleanPath(url) : canonical;
    const QString resolvedRoot = QFileInfo(root()).canonicalFilePath();
    // The root is resolved too, so that a link on the way to it does not make the parents differ.
    if (resolvedRoot.isEmpty() || QFileInfo(resolved).path() != resolvedRoot)
        return std::nullopt;
    // Matched again, since the resolved folder may carry another name than the link.
    const CloudApp* app = cloudAppFor(lastComponent(resolved));
    if (!app)
        return std::nullopt;
    LogoState& state = logoState();
    const QString bundle = QLatin1String(app->bundleIdentifier);
    if (const auto known = state.icons.constFind(bundle); known != state.icons.cend())
        return *known;
    if (!state.lookup)
        return std::nullopt;
    const std::optional<QIcon> icon = state.lookup(bundle);
    if (icon)
        state.icons.insert(bundle, *icon);
    return icon;
}

void setAppIconLookup(AppIconLookup lookup)
{
    // Replacing the whole state also drops the icons that the former lookup gave.
    logoState() = LogoState{std::move(lookup), {}};
}

} // namespace CloudProviders
