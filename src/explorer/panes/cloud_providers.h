#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A provider's folder in the cloud storage folder: the sidebar's cloud section.
struct CloudFolder {
    QString url; // absolute and clean
    QString name;

    friend bool operator==(const CloudFolder&, const CloudFolder&) = default;
};
size_t qHash(const CloudFolder& folder, size_t seed = 0);

// The folders that cloud apps keep in Library/CloudStorage of the home folder, their readable
// names and their apps' logos. Only what those folders hold is known: nothing here guesses at
// providers kept elsewhere.
namespace CloudProviders {

// The cloud storage folder: Library/CloudStorage in the user's home folder.
QString root();
// The provider folders (links to folders count), by name in natural order; hidden entries
// and plain files left out. Empty when the cloud storage folder is missing or unreadable.
QList<CloudFolder> folders();
// A provider folder's readable name: "Dropbox", "Google Drive", "OneDrive - Work"...; an
// unknown folder keeps its own name.
QString displayName(const QString& url);

// Finds a provider app's icon by its bundle identifier; none when the app is not installed.
using AppIconLookup = std::function<std::optional<QIcon>(const QString& bundleIdentifier)>;
// The logo of the app behind a provider folder (a direct child of the cloud storage folder),
// looked up once per app. None for other folders and for apps not installed, which are asked
// for again next time. Main thread only.
std::optional<QIcon> logo(const QString& url);
// Installs the app lookup (none: the desktop's, which knows no app by a bundle identifier
// and so finds none) and forgets the logos found so far.
void setAppIconLookup(AppIconLookup lookup);

} // namespace CloudProviders
