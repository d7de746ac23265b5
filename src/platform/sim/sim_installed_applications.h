#pragma once

#include "platform/installed_applications.h"

#include <QHash>
#include <QMap>

namespace platform {

// The simulated desktop's applications: bundles ("Name.app" folders) in the Mac's application
// folders under the desktop's root, and in "Applications" of its home folder, read from the
// disk; their program identifiers are scripted.
class SimInstalledApplications final : public InstalledApplications {
public:
    SimInstalledApplications(QString root, QString home);

    // The folders looked through, in order: "/Applications", "/System/Applications",
    // "/System/Applications/Utilities", "/Applications/Utilities", the home folder's
    // "Applications", "/System/Library/CoreServices/Applications" (under the root).
    QStringList folders() const;

    // A bundle is found directly in one of the folders, or in a folder inside one; its title is
    // its name with every ".app" removed, and the first found of a title wins.
    Scan scanner() const override;
    static QList<InstalledApplication> scan(const QStringList& folders);
    std::optional<InstalledApplication> application(const QString& identifier) const override;
    bool hasSystemSettingsPanes() const override { return settingsPanes_; }
    // The bundles given categories (`setCategories`) whose identifier names one, by identifier.
    QList<Categorised> applicationsIn(const QStringList& categories) const override;

    // The bundle at `path` carries `identifier` (an empty path: no bundle does).
    void setIdentifier(const QString& identifier, const QString& path);
    // The bundle `identifier` names (`setIdentifier`) names those menu categories, as a
    // desktop entry would; none at first.
    void setCategories(const QString& identifier, QStringList categories);
    // The system's settings panes are there at first.
    void setSystemSettingsPanes(bool there) { settingsPanes_ = there; }

    // The application a bundle path gives.
    static InstalledApplication bundle(const QString& path);

private:
    QString root_;
    QString home_;
    QHash<QString, QString> identifiers_;
    QMap<QString, QStringList> categories_;
    bool settingsPanes_ = true;
};

} // namespace platform
