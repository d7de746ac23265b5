#pragma once

#include "platform/accessibility.h"
#include "platform/scheduler.h"
#include "settings/bar_prefs.h"
#include "taskbar/taskbar_app.h"
#include "taskbar/taskbar_own_entries.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <optional>

// What every taskbar shows: the pinned applications, then the other running ordinary
// applications (by the saved running order, then by launch), one entry per window when windows
// are not combined, then the screenshot editor's entry. Each refresh reads the settings, the
// running programs and their windows (through accessibility) afresh and builds the list beside
// the published one, keeping the entries it finds unchanged; `appsChanged` follows only when it
// differs from the last one. The actions act on the entries'
// programs from the outside and never report a failure. Main thread only.
//
// shared() is the program's own model unless a test or the shell installed another.
class TaskbarModel : public QObject {
    Q_OBJECT
public:
    static constexpr auto refreshInterval = std::chrono::seconds(20);
    // After a click on a window entry, or one that raised a window.
    static constexpr auto clickRefreshDelay = std::chrono::milliseconds(150);
    // From a new window's open call to its key press.
    static constexpr auto newWindowKeyDelay = std::chrono::milliseconds(400);
    // From the explorer's announcement of a new icon.
    static constexpr auto chosenIconDelay = std::chrono::milliseconds(300);
    // From a click on the screenshot editor's entry.
    static constexpr auto snapClickRefreshDelay = std::chrono::milliseconds(200);

    TaskbarModel();
    ~TaskbarModel() override;
    Q_DISABLE_COPY_MOVE(TaskbarModel)

    // The installed instance, else the program's own.
    static TaskbarModel& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(TaskbarModel* instance);

    // Follows the workspace, the window events, the settings, a 20 s timer and the explorer's
    // icon announcement, then refreshes. Once.
    virtual void start();
    // Builds the list again; publishes it when it changed.
    virtual void refresh();

    const QList<TaskbarApp>& apps() const { return apps_; }
    // Shows the entries in a new order at once (a drop), before the settings' refresh.
    void reorder(QList<TaskbarApp> apps);
    // The entry with that id, else the group entry with that id, else none.
    std::optional<TaskbarApp> entry(const QString& id) const;
    // The element of a window entry's window, when its process still has it.
    std::optional<platform::AXElement> window(const TaskbarApp& app) const;

    // The click on an entry's button: launches, brings forward, minimises or restores.
    virtual void click(const TaskbarApp& app);
    // Launches the entry's application (or starts its command), or brings it forward when it
    // runs.
    void launch(const TaskbarApp& app);
    // Launches or brings forward the entry's application, then asks it for a new window with
    // its new-window shortcut when it is in front 0.4 s later. A program known by its command
    // is started again; one without anything to start says so (`startRefused`).
    void newWindow(const TaskbarApp& app);
    // Refreshes, then clicks (or asks for a new window of) the entry at that place of `apps`;
    // nothing outside the list.
    virtual void activatePinned(int index);
    virtual void newWindowOfApp(int index);
    // Pins the entry's application, or unpins it; a program without an identifier is pinned by
    // its command. Nothing for the screenshot editor or a program without either.
    void togglePin(const TaskbarApp& app);
    // Pins the installed application with that identifier before `before` (when pinned), else
    // at the end; an application already pinned moves.
    void pin(const QString& bundleIdentifier, const std::optional<QString>& before);
    // Moves a pinned application to just before another pinned one.
    void movePin(const QString& bundleIdentifier, const QString& before);
    // Opens the files with the entry's application; nothing without files or a location.
    void open(const QStringList& files, const TaskbarApp& app);

    // The show-desktop corner: clears the desktop of the programs' windows, or brings them
    // back.
    void toggleShowDesktop();

    // Unhides, restores, activates, raises and focuses one window of a program.
    void raise(const platform::AXElement& window, qint64 pid);

    // The screenshot editor's entry and the explorer's chosen icon.
    TaskbarOwnEntries& ownEntries() { return ownEntries_; }

signals:
    // `apps` changed.
    void appsChanged();
    // Nothing could be started for the entry, said in a line of its own: it told no command,
    // or its command did not start. Once for each request.
    void startRefused(const TaskbarApp& app, const QString& message);

private:
    struct SettingsKey {
        QStringList pinned, runningOrder, hidden;
        bool onlyThisDisplay = false, combine = true;
        bool operator==(const SettingsKey&) const = default;
    };
    static SettingsKey settingsKey(const BarPrefs& bar);
    void settingsChanged();
    // Runs refresh() `delay` from now, unless the model is gone by then.
    void refreshLater(platform::Duration delay);
    // `live`: the entry's processes that still run, at least one.
    void clickApplication(const TaskbarApp& app, const QList<qint64>& live);
    void storePinned(const QStringList& pinned);
    // Starts the entry's command; says so when it cannot.
    void startCommand(const TaskbarApp& app);

    QList<TaskbarApp> apps_;
    TaskbarOwnEntries ownEntries_;
    // The window a click on an application's entry minimised, by its application id.
    QHash<QString, platform::AXElement> minimisedByClick_;
    std::optional<SettingsKey> settingsKey_;
    QList<QMetaObject::Connection> connections_;
    platform::TimerId timer_ = platform::TimerId::none;
    bool started_ = false;
};
