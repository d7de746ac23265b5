/*
 * Finds application bundles by reading folders on disk and answers identifier and category lookups
 * from scripted tables. A scan collects candidate paths folder by folder and then keeps the first
 * of each title, so the order of the folders decides which bundle wins. Identifiers lead to paths
 * and categories hang on identifiers, so a bundle appears by category only when both tables name
 * it and its folder exists.
 */
#include "platform/sim/sim_installed_applications.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace platform {

namespace {

const QString bundleSuffix = QStringLiteral(".app");

QStringList bundleNames(const QString& folder)
{
    // Sorted by name, so that a scan's order does not depend on the file system; a path that is no
    // readable folder gives an empty list.
    return QDir(folder).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

SimInstalledApplications::SimInstalledApplications(QString root, QString home)
    : root_(std::move(root)), home_(std::move(home))
{}

QStringList SimInstalledApplications::folders() const
{
    return {root_ + QStringLiteral("/Applications"),
            root_ + QStringLiteral("/System/Applications"),
            root_ + QStringLiteral("/System/Applications/Utilities"),
            root_ + QStringLiteral("/Applications/Utilities"),
            home_ + QStringLiteral("/Applications"),
            root_ + QStringLiteral("/System/Library/CoreServices/Applications")};
}

InstalledApplication SimInstalledApplications::bundle(const QString& path)
{
    QString title = QFileInfo(path).fileName();
    // Takes out every occurrence, not just the last: "A.app.b.app" becomes "A.b".
    title.remove(bundleSuffix);
    return {path, title, {}, QUrl::fromLocalFile(path)};
}

InstalledApplications::Scan SimInstalledApplications::scanner() const
{
    // The list is captured by value, so the scan does not touch this object and may run after it
    // is gone.
    return [folders = folders()] { return scan(folders); };
}

QList<InstalledApplication> SimInstalledApplications::scan(const QStringList& folders)
{
    QStringList candidates;
    for (const QString& folder : folders) {
        for (const QString& name : bundleNames(folder)) {
            const QString path = folder + QLatin1Char('/') + name;
            if (name.endsWith(bundleSuffix)) {
                candidates << path;
                continue;
            }
            // A folder of bundles (a vendor's), one level down only.
            for (const QString& inner : bundleNames(path)) {
                if (inner.endsWith(bundleSuffix))
                    candidates << path + QLatin1Char('/') + inner;
            }
        }
    }
    QList<InstalledApplication> found;
    QSet<QString> titles;
    for (const QString& path : std::as_const(candidates)) {
        InstalledApplication application = bundle(path);
        // Also drops bundles met twice: "/Applications/Utilities/X.app" is found first as an inner
        // bundle of "/Applications" and again when "/Applications/Utilities" has its own turn.
        if (titles.contains(application.title))
            continue;
        titles.insert(application.title);
        found << std::move(application);
    }
    return found;
}

std::optional<InstalledApplication>
SimInstalledApplications::application(const QString& identifier) const
{
    const QString path = identifiers_.value(identifier);
    // Checked on disk at each call, so an identifier whose bundle was deleted stops resolving
    // without a change to the table.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return std::nullopt;
    return bundle(path);
}

void SimInstalledApplications::setIdentifier(const QString& identifier, const QString& path)
{
    if (path.isEmpty())
        identifiers_.remove(identifier);
    else
        identifiers_.insert(identifier, path);
}

QList<InstalledApplications::Categorised>
SimInstalledApplications::applicationsIn(const QStringList& categories) const
{
    QList<Categorised> found;
    // The map is ordered by key, which gives the result its order by identifier. An empty list of
    // categories matches nothing.
    for (auto each = categories_.cbegin(); each != categories_.cend(); ++each) {
        const bool named = std::any_of(categories.begin(), categories.end(),
                                       [&each](const QString& category) {
                                           return each.value().contains(category);
                                       });
        if (!named)
            continue;
        if (const std::optional<InstalledApplication> bundle = application(each.key()))
            found << Categorised{each.key(), *bundle, each.value()};
    }
    return found;
}

void SimInstalledApplications::setCategories(const QString& identifier, QStringList categories)
{
    if (categories.isEmpty())
        categories_.remove(identifier);
    else
        categories_.insert(identifier, std::move(categories));
}

} // namespace platform
