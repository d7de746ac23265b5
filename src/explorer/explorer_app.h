#pragma once

#include "explorer/fileops/transfer_queue.h"
#include "explorer/fileops/transfer_records.h"

#include <QObject>
#include <QStringList>

#include <chrono>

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
    // The snapshot checks start, and the archive cache is cleared and what copies cut short
    // left under their hidden names (see CopyLeftovers) is removed, in the background.
    // And the transfers an earlier run left unfinished are said once (sayUnfinished).
    static void startBackgroundWork();
    // Says `records` in the front window (WindowState::sayUnfinished); with no window shown,
    // they go back into the journal at `journal` for the next start.
    static void sayUnfinished(const QList<TransferRecords::Record>& records, const QString& journal);
    // What runs on other threads and reaches the platform ends, before the windows and the
    // platform go: the transfers (a running one is cancelled and takes back its part for at
    // most `transferBound`, the windows up and showing their transfers bar; see
    // TransferQueue::shutDown), the undo history's file work, and the removal of leftovers.
    // False when a copying thread is still held in the kernel (a disk that takes its time):
    // the process must then end without taking the platform down under it.
    static bool finishWork(std::chrono::milliseconds transferBound = quitBound);
    // The transfers' part of it (TransferQueue::shutDown): while a cancelled transfer takes
    // back its part, the user sees it, in the transfers bar of the windows still shown, else
    // (the last window was closed) in a QuitProgressWindow of its own, gone once it ends.
    static TransferQueue::Ending
    endTransfers(TransferQueue& transfers, std::chrono::milliseconds bound,
                 std::chrono::milliseconds grace = std::chrono::seconds(2));
    // Before a quit that is no signal: the transfers under way and waiting go on to their end (a
    // paused one resumes), shown in a QuitProgressWindow that offers to stop them (then they end
    // as finishWork ends them). One that failed meanwhile is said there, and the quit waits for
    // the user.
    // True when every transfer ended by itself.
    static bool letTransfersFinish(TransferQueue& transfers);
    // How long the explorer, quitting, lets a cancelled copy take back its part.
    static constexpr std::chrono::milliseconds quitBound{8000};
    // From now on the application's quit (a signal, the Quit command, the last window closed)
    // first lets the transfers finish (letTransfersFinish) and runs finishWork, while the
    // windows are still there: Qt closes every window as it quits. Asked to quit again
    // meanwhile, the wait for the transfers ends at once.
    void finishWorkBeforeQuitting();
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Quitting { held, finishing, free };

    WindowShortcuts* shortcuts_ = nullptr;
    Quitting quitting_ = Quitting::free;
};
