#include "explorer/explorer_app.h"

#include "explorer/app_settings.h"
#include "explorer/explorer_main_window.h"
#include "explorer/external_open.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/copy_leftovers.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/fileops/transfer_queue.h"
#include "explorer/fileops/transfer_records.h"
#include "explorer/fileops/utility_work.h"
#include "explorer/tools/snapshot_store.h"
#include "explorer/views/quit_progress_window.h"
#include "explorer/window/window_state.h"
#include "explorer/window_shortcuts.h"
#include "platform/file_system.h"
#include "platform/instance_channel.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

std::atomic<bool>& leftoverRemovalStopped()
{
    static std::atomic<bool> stopped{false};
    return stopped;
}

bool explorerWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return qobject_cast<const ExplorerMainWindow*>(window) && window->isVisible();
    });
}

} // namespace

ExplorerApp::ExplorerApp(QObject* parent) : QObject(parent) {}

ExplorerApp::~ExplorerApp()
{
    if (shortcuts_)
        qApp->removeEventFilter(shortcuts_);
}

void ExplorerApp::didFinishLaunching()
{
    // Qt windows never group into tabs of their own accord, so there is no automatic tabbing to
    // switch off.
    applyIconAtLaunch();
    startBackgroundWork();
    installShortcuts();
}

void ExplorerApp::applyIconAtLaunch()
{
    // A generated icon is put in place again at every launch; the icon the explorer comes with
    // needs nothing.
    AppSettings& settings = AppSettings::shared();
    if (settings.appIconStyle() != AppIconStyle::tavelin)
        settings.applyIcon();
}

void ExplorerApp::startBackgroundWork()
{
    // Scheduled snapshots run while the explorer is open; the first check catches up with those
    // that fell due while it was closed.
    SnapshotStore::shared().startScheduler();
    // Entries written out of archives by an earlier run are not needed any more; nobody waits
    // for their removal.
    UtilityWork::pool().start([] { ArchiveBrowser::clearCache(); });
    // Nor are copies an earlier run left unfinished; the removal stops when the explorer quits
    // (the rest waits for the next start).
    leftoverRemovalStopped().store(false);
    QThreadPool::globalInstance()->start([] {
        CopyLeftovers::removeLeftovers([] { return leftoverRemovalStopped().load(); });
    });
    // And the transfers an earlier run did not finish are said, once.
    QtConcurrent::run(QThreadPool::globalInstance(),
                      [journal = TransferRecords::journalPath()] {
                          return TransferRecords::takeUnfinished(journal);
                      })
        .then(qApp, [journal = TransferRecords::journalPath()](
                        const QList<TransferRecords::Record>& records) {
            sayUnfinished(records, journal);
        });
}

void ExplorerApp::sayUnfinished(const QList<TransferRecords::Record>& records,
                                const QString& journal)
{
    if (records.isEmpty())
        return;
    if (WindowState* state = ExternalOpen::frontState()) {
        state->sayUnfinished(records);
        return;
    }
    // No window to say them in: they wait for the next start.
    QThreadPool::globalInstance()->start([records, journal] {
        for (const TransferRecords::Record& record : records)
            TransferRecords::note(journal, record);
    });
}

void ExplorerApp::finishWorkBeforeQuitting()
{
    if (quitting_ != Quitting::free)
        return;
    quitting_ = Quitting::held;
    qApp->installEventFilter(this);
}

bool ExplorerApp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != qApp || event->type() != QEvent::Quit || quitting_ == Quitting::free)
        return false;
    if (quitting_ == Quitting::finishing) {
        TransferQueue::shared().hurryShutDown();
        return true;
    }
    quitting_ = Quitting::finishing;
    // Out of the quit's own handling, so that the event loop turns while the work ends.
    QTimer::singleShot(0, this, [this] {
        letTransfersFinish(TransferQueue::shared());
        finishWork();
        quitting_ = Quitting::free;
        QCoreApplication::quit();
    });
    return true;
}

bool ExplorerApp::finishWork(std::chrono::milliseconds transferBound)
{
    leftoverRemovalStopped().store(true);
    if (endTransfers(TransferQueue::shared(), transferBound) == TransferQueue::Ending::stillRunning)
        return false;
    FileUndo::shared().waitForWork();
    return true;
}

bool ExplorerApp::letTransfersFinish(TransferQueue& transfers)
{
    // A signal's quit has shut the queue down already: a signal to end is not a question.
    const auto active = [&transfers] {
        return !transfers.isShutDown() && (transfers.running() || !transfers.waiting().isEmpty());
    };
    if (!active())
        return true;
    QList<std::shared_ptr<TransferJob>> jobs = transfers.waiting();
    if (transfers.running())
        jobs.prepend(transfers.running());
    // The quit waits for them to end: a paused one goes on, as the window says.
    for (const std::shared_ptr<TransferJob>& job : jobs) {
        if (job->isPaused())
            job->togglePause();
    }
    QEventLoop wait;
    bool stopped = false;
    QuitProgressWindow window(*jobs.first(), QuitProgressWindow::Stage::finishing, [&] {
        stopped = true;
        wait.quit();
    });
    const QMetaObject::Connection following =
        QObject::connect(&transfers, &TransferQueue::changed, &window, [&] {
            if (!active())
                wait.quit();
            else if (transfers.running())
                window.follow(*transfers.running());
        });
    window.show();
    window.raise();
    wait.exec();
    QObject::disconnect(following);
    if (stopped) {
        // The user's own stop: nothing for the next start to say.
        transfers.stopsAskedFor();
        return false;
    }

    QStringList failures;
    for (const std::shared_ptr<TransferJob>& job : jobs) {
        if (job->phase().value() == TransferJob::Phase::failed)
            failures << job->title() + QLatin1String(": ") + job->phase().message();
    }
    if (!failures.isEmpty()) {
        window.showFailures(failures, [&] { wait.quit(); });
        wait.exec();
    }
    return true;
}

TransferQueue::Ending ExplorerApp::endTransfers(TransferQueue& transfers,
                                                std::chrono::milliseconds bound,
                                                std::chrono::milliseconds grace)
{
    std::unique_ptr<QuitProgressWindow> progress;
    if (transfers.running() && !transfers.isShutDown()) {
        if (explorerWindowShown()) {
            AppSettings::shared().setShowTransfersBar(true);
        } else {
            progress = std::make_unique<QuitProgressWindow>(
                *transfers.running(), QuitProgressWindow::Stage::takingBack,
                [&transfers] { transfers.hurryShutDown(); });
            progress->show();
            progress->raise();
        }
    }
    return transfers.shutDown(bound, grace);
}

void ExplorerApp::installShortcuts()
{
    if (shortcuts_)
        return;
    shortcuts_ = new WindowShortcuts(this);
    qApp->installEventFilter(shortcuts_);
}

void ExplorerApp::openUrls(const QStringList& urls)
{
    QStringList paths;
    for (const QString& text : urls) {
        // Read by its bytes, which keeps a name that is no text.
        if (const QString path = platform::pathOfFileUrl(text.toUtf8()); !path.isEmpty()) {
            paths << path;
            continue;
        }
        const QUrl url(text);
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    ExternalOpen::open(paths);
}

void ExplorerApp::listen(platform::InstanceChannel& channel)
{
    connect(&channel, &platform::InstanceChannel::urlsReceived, this,
            [this](const QStringList& urls, bool) {
                if (urls.isEmpty())
                    reopen();
                else
                    openUrls(urls);
            });
}

void ExplorerApp::reopen()
{
    if (ExternalOpen::frontState()) {
        ExternalOpen::open({});
        return;
    }
    ExplorerMainWindow::openWindow();
}
