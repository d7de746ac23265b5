#pragma once

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

namespace platform {
struct Display;
}

// The identifiers the system keeps for displays across connections and restarts. Tests install
// a fake; the stand-in knows none. Main thread only.
class DisplayUUIDs {
public:
    DisplayUUIDs() = default;
    virtual ~DisplayUUIDs() = default;
    Q_DISABLE_COPY_MOVE(DisplayUUIDs)

    // The installed instance, else the stand-in.
    static DisplayUUIDs& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(DisplayUUIDs* instance);

    // The display's identifier, when the system has one.
    virtual std::optional<QUuid> uuid(quint32 display);
};

// The displays attached now, as one screen set-up. Computed on demand; never stored by itself.
struct ScreenSetup {
    // The displays' identifiers sorted and joined with "|": the same whatever the screens' order
    // and whichever is the main one.
    QString id;
    // The screens' names in the system's order, joined with " + ".
    QString name;

    bool operator==(const ScreenSetup&) const = default;

    // The set-up of the displays attached now.
    static ScreenSetup current();
    // One display's identifier: its UUID in upper case, or "display-" and its number when the
    // system has none.
    static QString uuid(quint32 display);
    // The identifier of one attached screen: its UUID when the system keeps one, else its
    // placement (its monitor's size and place) when the platform gives one, else "display-" and
    // its number.
    static QString identity(const platform::Display& screen);
};
