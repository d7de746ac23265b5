#pragma once

#include <QMetaObject>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <optional>

namespace platform {
struct RunningApplication;
}

// The program in front, as the workspace last reported it: its bundle identifier and process
// id under a lock, so the event tap's thread can read them. Tests install a fake.
class FrontApp {
public:
    FrontApp() = default;
    virtual ~FrontApp();
    Q_DISABLE_COPY_MOVE(FrontApp)

    // The installed instance, else the shared one.
    static FrontApp& shared();
    // Installs `instance` (nullptr: the shared one again); the caller keeps it.
    static void install(FrontApp* instance);

    // Records the workspace's front program now and follows every activation from then on.
    // Main thread; a second call starts over on the current platform.
    virtual void start();
    // The recorded program's process id, nothing when there is none. Any thread.
    virtual std::optional<qint64> pid();
    // Its bundle identifier, empty when there is none or it has none. Any thread.
    virtual QString bundleID();
    // The workspace's front program right now, without the record. Main thread.
    virtual std::optional<qint64> workspaceFrontmostPid();

private:
    void record(const platform::RunningApplication* application);

    std::mutex lock_;
    QString bundleID_;
    // Read without the lock: the event tap asks it for keys the Finder remaps.
    std::atomic<qint64> pid_{0};
    QMetaObject::Connection activations_;
};
