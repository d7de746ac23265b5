#pragma once

#include "platform/accessibility.h"
#include "platform/scheduler.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace platform {
struct RunningApplication;
}

// The shell's one listener for other programs' window changes: one accessibility observer per
// running program, whose notifications become two trailing signals (the window list changed,
// quiet for 0.12 s; the front window changed or moved, quiet for 0.25 s). On the way a focus
// change reaches the focus history, and a window coming or going makes the jump lists fetch
// every program's recent files anew. Main thread only.
//
// shared() is the program's own instance unless a test installed another.
class WindowEvents : public QObject {
    Q_OBJECT
public:
    // The notifications registered on each program's element.
    static const QStringList& appNotifications();
    // Those that may change which window is in front, or where it is.
    static const QStringList& frontNotifications();
    static constexpr auto windowsChangedDelay = std::chrono::milliseconds(120);
    static constexpr auto frontChangedDelay = std::chrono::milliseconds(250);

    // `focusChanged` hears of every focused- or main-window change; the program's focus
    // history by default.
    explicit WindowEvents(std::function<void()> focusChanged = {});
    ~WindowEvents() override;

    // The installed instance, else the program's own.
    static WindowEvents& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(WindowEvents* instance);

    // Follows launches and terminations and observes the running programs. Once.
    virtual void start();
    // Drops every observer and observes the running regular programs again.
    virtual void rebuild();
    // Reports the closing of each of these windows of an observed program, even when the
    // program does not tell it on its own element. Nothing for a program not observed.
    void watch(const QList<platform::AXElement>& windows, qint32 pid);
    // Whether the program is observed, so that watch() would do something for its windows.
    bool observes(qint32 pid) const { return observers_.count(pid) > 0; }

    // Called once window-list changes have been quiet for 0.12 s.
    std::function<void()> onWindowsChanged;
    // Called once front-window changes have been quiet for 0.25 s.
    std::function<void()> onFrontWindowChanged;

    bool isStarted() const { return !workspaceObservers_.isEmpty(); }
    // The observed programs.
    QList<qint32> observedPids() const;

private:
    void observe(const platform::RunningApplication& application);
    void forget(qint32 pid);
    // Makes and keeps the observer of one program, unless the system refuses one.
    void addObserver(qint32 pid);
    void received(const QString& name);
    // Runs `callback` `delay` after the last restart, replacing the pending one.
    void restart(platform::TimerId WindowEvents::*pending, std::chrono::milliseconds delay,
                 std::function<void()> WindowEvents::*callback);

    std::function<void()> focusChanged_;
    std::map<qint32, std::unique_ptr<platform::AXObserver>> observers_;
    QList<QMetaObject::Connection> workspaceObservers_;
    platform::TimerId pendingChange_ = platform::TimerId::none;
    platform::TimerId pendingFront_ = platform::TimerId::none;
};
