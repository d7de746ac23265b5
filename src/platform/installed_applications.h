#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace platform {

// An application the start menu can list and open.
struct InstalledApplication {
    // Where the desktop keeps it: a bundle's path, or a desktop entry's id.
    QString location;
    // Its name as menus show it.
    QString title;
    // Further texts that find it besides the title (what kind of program it is, keywords).
    QStringList searchTexts;
    // What opens it.
    QUrl url;
    bool operator==(const InstalledApplication&) const = default;
};

// The applications installed on the desktop, as its menus list them. A scan reads them afresh
// and may take a while: it runs on another thread than the main one. The rest is main-thread.
class InstalledApplications {
public:
    InstalledApplications() = default;
    InstalledApplications(const InstalledApplications&) = delete;
    InstalledApplications& operator=(const InstalledApplications&) = delete;
    virtual ~InstalledApplications() = default;

    using Scan = std::function<QList<InstalledApplication>()>;

    // A scan: every application the menus show, in the order the desktop finds them, each
    // location once (the first found wins). It holds what it reads, so it may outlive the
    // service, and runs on any thread.
    virtual Scan scanner() const = 0;
    // The application a program identifier names, when it is installed.
    virtual std::optional<InstalledApplication> application(const QString& identifier) const = 0;
    // Whether the system's own settings panes exist here, to be opened by their addresses.
    virtual bool hasSystemSettingsPanes() const = 0;

    // An application with the menu categories its desktop entry names.
    struct Categorised {
        QString identifier; // the program identifier its windows carry
        InstalledApplication application;
        QStringList categories; // "System", "TerminalEmulator"...
        bool operator==(const Categorised&) const = default;
    };
    // The applications the menus show that name one of `categories` (the freedesktop menu
    // categories), in the order `scan` finds them; none where applications carry no
    // categories. Reads what the desktop keeps at each call. Main thread.
    virtual QList<Categorised> applicationsIn(const QStringList& categories) const = 0;
    // The identifier of the application that takes the place of the one named, found through
    // the desktop's own defaults: where the Mac's programs are named (its file manager,
    // settings, browser, mail, calendar, photos, notes, calculator, app store), the program
    // this desktop has for the same use; none when it has none. Any other identifier is its
    // own counterpart. Installed or not, as `application` then tells.
    virtual std::optional<QString> counterpart(const QString& identifier) const
    {
        return identifier;
    }
};

} // namespace platform
