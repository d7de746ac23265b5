#pragma once

#include <QMetaObject>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

namespace platform {
struct RunningApplication;
}

// The program in front, as the workspace last reported it: its bundle identifier and process
// id, which the event tap's thread reads without a lock. Tests install a fake.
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

    // Held by the main thread while it records.
    std::mutex lock_;
    // Every bundle identifier recorded so far, each once, never changed nor dropped while this
    // lives (there is one per program that came to the front): the current one is published by
    // its address, so a reader copies it without a lock.
    std::deque<QString> names_;
    std::atomic<const QString*> bundleID_{nullptr};
    // Read without the lock: the event tap asks it for keys the Finder remaps.
    std::atomic<qint64> pid_{0};
    QMetaObject::Connection activations_;
};
