#pragma once

#include <QObject>
#include <QStringList>

class WindowShortcuts;

namespace platform {
class InstanceChannel;
}

// What starts and steers the explorer beside its windows: the launch tasks, the shortcuts of
// every window, and the items the explorer is asked to open from outside. One per process,
// main thread only.
class ExplorerApp final : public QObject {
    Q_OBJECT

public:
    explicit ExplorerApp(QObject* parent = nullptr);
    ~ExplorerApp() override;

    // Runs the launch tasks once the first window exists, in this order.
    void didFinishLaunching();
    // The app icon is put in place when it is not the one the explorer comes with.
    static void applyIconAtLaunch();
    // The snapshot checks start, and the archive cache is cleared in the background.
    static void startBackgroundWork();
    // The windows' key and mouse shortcuts, installed once on the application.
    void installShortcuts();
    // URLs to open from outside: the local files and folders among them, in order, each in a
    // tab of the front window or a new window; anything else is dropped. Brings the explorer to
    // the front, also when nothing is left.
    void openUrls(const QStringList& urls);
    // Takes what later launches hand the running explorer through its single-instance
    // channel: their items are opened, a launch without any reopens.
    void listen(platform::InstanceChannel& channel);
    // Started again without items: the front window comes forward, or a new window opens when
    // none is visible.
    void reopen();

    const WindowShortcuts* shortcuts() const { return shortcuts_; }

private:
    WindowShortcuts* shortcuts_ = nullptr;
};
