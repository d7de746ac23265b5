#pragma once

#include "platform/installed_applications.h"
#include "platform/linux/desktop_applications.h"

namespace platform {

// The applications of the desktop's menus: its desktop entries (`DesktopApplications::
// menuApplications`): title its Name, found also by its GenericName and Keywords, located by
// its id, opened by its file's URL. Watches the data folders' "applications" folders and their
// subfolders. No system settings panes here.
class DesktopEntryApplications final : public InstalledApplications {
public:
    explicit DesktopEntryApplications(DesktopApplications::Folders folders);

    Scan scanner() const override;
    // The identifier is the entry's id without ".desktop".
    std::optional<InstalledApplication> application(const QString& identifier) const override;
    bool hasSystemSettingsPanes() const override { return false; }
    QList<Categorised> applicationsIn(const QStringList& categories) const override;
    // The Mac's programs become the suite's explorer and settings (the shell), the default
    // application for the browser's, mail's, calendar's, photos' and notes' types, and the
    // first menu entry of the calculators' and package managers' categories.
    std::optional<QString> counterpart(const QString& identifier) const override;

    static InstalledApplication fromEntry(const DesktopApplications::Entry& entry);

private:
    DesktopApplications::Folders folders_;
    DesktopApplications applications_;
};

} // namespace platform
