#pragma once

#include "platform/debouncer.h"
#include "platform/scheduler.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace platform {
struct RunningApplication;
} // namespace platform

// Puts windows back into the main layout of the screens attached now without being asked:
// shortly after start-up, once the set of displays has settled after a change, and when a
// program is launched. Each trigger has its own switch in the window-memory settings, read when
// it fires (the one at start-up when starting). Every automatic restore is quiet and leaves the
// windows on their desktops. Started once per run, never stopped. Main thread only.
class LayoutAutoRestore final {
public:
    // How long after the last screen change the set-up is looked at.
    static constexpr platform::Duration screenSettle = std::chrono::seconds(2);
    // How long after start-up the restore at launch runs.
    static constexpr platform::Duration launchDelay = std::chrono::seconds(2);
    // The two passes over a launched program's windows: it may open them late.
    static constexpr platform::Duration firstAppPass = std::chrono::milliseconds(1000);
    static constexpr platform::Duration secondAppPass = std::chrono::milliseconds(2500);

    LayoutAutoRestore();
    ~LayoutAutoRestore();
    Q_DISABLE_COPY_MOVE(LayoutAutoRestore)

    // The program's one instance.
    static LayoutAutoRestore& shared();

    // Follows screen changes and program launches on the installed platform, remembers the
    // set-up attached now, and schedules the restore at launch when it is switched on. Once: a
    // second call does nothing.
    void start();
    bool isStarted() const { return !observers_.isEmpty(); }
    // The id of the set-up seen last.
    const QString& lastSetup() const { return lastSetup_; }

private:
    void screensChanged();
    void checkScreens();
    void applicationLaunched(const platform::RunningApplication& application);
    // Restores the current set-up's main layout, for every program or only `app`.
    static void restoreMain(const std::optional<QString>& app);

    QList<QMetaObject::Connection> observers_;
    QString lastSetup_;
    // The debounced screen check.
    std::unique_ptr<platform::Debouncer> pending_;
    // Work handed to the scheduler holds this weakly, and so never reaches an instance that is
    // gone.
    std::shared_ptr<LayoutAutoRestore*> self_;
};
