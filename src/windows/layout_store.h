#pragma once

#include "platform/file_writer.h"
#include "settings/coding_fwd.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace platform {
class Clock;
} // namespace platform

// One window of a saved layout.
struct SavedWindow {
    // The owning program's bundle identifier, empty when it had none.
    QString bundleID;
    // The program's name at save time (informational).
    QString appName;
    // The window's accessibility title, empty when it had none.
    QString title;
    // The window's accessibility identifier, when its program gives one.
    std::optional<QString> axIdentifier;
    // The window's place in its program's window list (0 = first).
    qint64 order = 0;
    // Position and size in accessibility coordinates (top-left origin, y down), in points.
    QRectF frame;
    // The display that held most of the window (informational).
    QString displayUUID;
    // The desktop the window was on, when the lookup told.
    std::optional<qint64> desktop;

    bool operator==(const SavedWindow&) const = default;
};

// One saved arrangement of windows.
struct WindowLayout {
    QUuid id;
    // A main layout's profile name at save time, or the name the user gave.
    QString name;
    // When the layout was last written (UTC, to the millisecond).
    QDateTime date;
    // The screen set-up it was saved on.
    QString setupID;
    // Grouped by program, each program's windows in their order.
    QList<SavedWindow> windows;

    bool operator==(const WindowLayout&) const = default;
};

// One screen set-up seen so far.
struct LayoutProfile {
    // The set-up's id.
    QString id;
    // The set-up's name when the profile was made; never updated.
    QString name;
    // The set-up's main layout.
    std::optional<WindowLayout> main;

    bool operator==(const LayoutProfile&) const = default;
};

// JSON: keys are the field names; optional members are left out when absent; frames are
// [[x, y], [width, height]]; dates are seconds since 2001-01-01 00:00:00 UTC; ids are upper-case
// UUIDs. Reading is strict: a required member missing or of the wrong type fails the whole value.
TAVELIN_DECLARE_CODING(SavedWindow);
TAVELIN_DECLARE_CODING(WindowLayout);
TAVELIN_DECLARE_CODING(LayoutProfile);

// The saved window layouts: every screen set-up seen (with its main layout) and the named
// layouts, kept in "window-layouts.json". Every assignment writes the whole file at once
// (pretty printed, keys sorted, atomically) and tells the observers. A file that cannot be read
// is set aside (its name + ".broken-" + the time) before anything is written, so the layouts in
// it are never overwritten. Main thread only.
class LayoutStore final : public QObject {
    Q_OBJECT
public:
    // The whole file.
    struct File {
        QList<LayoutProfile> profiles;
        QList<WindowLayout> layouts;
        bool operator==(const File&) const = default;
    };

    static constexpr const char* fileName = "window-layouts.json";

    // The installed store, else the program's store in the settings folder, made on first use.
    static LayoutStore& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(LayoutStore* instance);

    // Moves a file; false with a description on failure. Tests replace it to make the
    // setting aside of an unreadable file fail.
    using FileMover = std::function<bool(const QString& from, const QString& to, QString* error)>;

    // A store of the file in `folder`, loaded at once; `clock` stamps a set-aside file.
    LayoutStore(const QString& folder, const platform::Clock& clock, FileMover moveFile = {});

    // Every screen set-up seen so far, in the order first seen.
    const QList<LayoutProfile>& profiles() const { return profiles_; }
    // Replaces the set-ups (deleting one deletes its main layout); writes the file.
    void setProfiles(QList<LayoutProfile> profiles);
    // The named layouts, newest first.
    const QList<WindowLayout>& layouts() const { return layouts_; }
    // Replaces the named layouts; writes the file.
    void setLayouts(QList<WindowLayout> layouts);

    // The profile of the screens attached now, added (and written) when first seen.
    LayoutProfile currentProfile();
    // Makes `layout` the main layout of the first profile with the id `profileID`; nothing
    // when there is none.
    void setMain(const WindowLayout& layout, const QString& profileID);

    QString filePath() const;
    // Waits until the file holds the last change (it is written on a thread of its own, so the
    // main thread never waits on the disk); done too when the program quits.
    void flush();
    // Where the unreadable file found at load was set aside, if one was.
    const std::optional<QString>& brokenBackup() const { return brokenBackup_; }

    // The file's bytes, or nothing with `error` when a value cannot be written.
    static std::optional<QByteArray> encode(const File& file, QString* error = nullptr);
    // The file read strictly, or nothing when anything in it is missing or malformed.
    static std::optional<File> decode(const QByteArray& data);

signals:
    // After every assignment of the profiles or the layouts.
    void changed();

private:
    void load(const platform::Clock& clock);
    std::optional<QString> setAsideUnreadableFile(const platform::Clock& clock);
    void save();

    QString folder_;
    FileMover moveFile_;
    QList<LayoutProfile> profiles_;
    QList<WindowLayout> layouts_;
    std::optional<QString> brokenBackup_;
    // True only while the constructor loads the file: nothing is written then.
    bool loading_ = false;
    // An unreadable file that could not be set aside is never overwritten.
    bool writesBlocked_ = false;
    platform::FileWriter writer_{QStringLiteral("Tavelin.Windows.Layouts")};
};
