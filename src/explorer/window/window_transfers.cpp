// The window's transfers (paste, drops, Send To, the other pane), followed in its transfers
// list, and its undo and redo of file actions.

#include "explorer/app_settings.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/fileops/transfer_queue.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"
#include "platform/file_system.h"

#include <QDateTime>

#include <algorithm>

// The first item is read only when the count is one, so callers may pass any list's first entry
// along with its size. Each wording is a whole sentence of its own, so a translation can order the
// words freely. With a count of 3 and a move, the text comes from "Moving %1 items to %2".
QString WindowState::transferTitle(int count, const QString& firstItem, const QString& destination,
                                   bool move)
{
    const QString folder = platform::shownPath(FileNames::nameOf(destination));
    if (count == 1) {
        // Both texts go into one arg() call, which replaces the two places at once. Chained calls
        // would look for places again inside the inserted name, so a file called "50%2.txt" would
        // take the folder's name in its middle.
        const QString name = platform::shownPath(FileNames::nameOf(firstItem));
        return move ? tr("Moving “%1” to %2").arg(name, folder)
                    : tr("Copying “%1” to %2").arg(name, folder);
    }
    // Turned into text first, because the arg() that fills several places in one pass takes
    // strings.
    const QString number = QString::number(count);
    return move ? tr("Moving %1 items to %2").arg(number, folder)
                : tr("Copying %1 items to %2").arg(number, folder);
}

// Lists each record as a failed entry without a job, since nothing runs for it any more, and then
// reports them all in a single message. With no records neither the transfers bar nor the error is
// touched.
void WindowState::sayUnfinished(const QList<TransferRecords::Record>& records)
{
    if (records.isEmpty())
        return;
    QStringList titles;
    for (const TransferRecords::Record& record : records) {
        TransferEntry entry;
        entry.title =
            transferTitle(record.count, record.firstItem, record.destination, record.move);
        entry.date = record.queued;
        entry.status =
            TransferEntry::Status::failedWith(tr("Not finished: the explorer ended before it was done"));
        // The title is kept for the message before the entry is moved into the list.
        titles << entry.title;
        insertTransfer(std::move(entry));
    }
    AppSettings::shared().setShowTransfersBar(true);
    setErrorMessage((records.size() == 1
                         ? tr("The explorer ended before this transfer was finished; what it had "
                              "not copied or moved yet is not there:\n%1")
                         : tr("The explorer ended before these transfers were finished; what they "
                              "had not copied or moved yet is not there:\n%1"))
                        .arg(titles.join(QLatin1Char('\n'))));
}

// Queues the work and returns at once; the outcome comes back through transferEnded(). The entry
// in the list and the job are tied together by the entry's id alone, which the finish callback
// carries.
void WindowState::transfer(const QStringList& urls, const QString& destination, bool move)
{
    if (urls.isEmpty())
        return;
    // Held from the start, so that the result is selected in the pane where the transfer began
    // even if another pane or tab is active when it ends. The shared pointer keeps that pane alive
    // until then.
    const std::shared_ptr<PaneState> pane = activePane();
    const QString title = transferTitle(int(urls.size()), urls.first(), destination, move);
    auto job = std::make_shared<TransferJob>(title, urls, destination, move);

    TransferEntry entry;
    entry.title = title;
    entry.date = QDateTime::currentDateTime();
    entry.job = job;
    // Copied out because the entry is moved away on the next line.
    const QUuid id = entry.id;
    insertTransfer(std::move(entry));
    AppSettings::shared().setShowTransfersBar(true);

    // A closed window's state is not kept for its jobs: they end without it.
    job->onFinish = [self = QPointer<WindowState>(this), id, move, destination,
                     pane](TransferJob& ended) {
        if (self)
            self->transferEnded(ended, id, move, destination, pane);
    };
    // Comes last: the entry is listed and onFinish is set before the queue can start the job, so
    // even a job that ends at once finds both.
    TransferQueue::shared().enqueue(std::move(job));
}

// Brings the window up to date with an ended job, whichever way it ended: first the entry's
// status, then the undo history, then the panes.
void WindowState::transferEnded(const TransferJob& job, const QUuid& entry, bool move,
                                const QString& destination, const std::shared_ptr<PaneState>& pane)
{
    const TransferJob::Phase& phase = job.phase();
    // A failure is shown both in the alert and in the list. A cancellation is marked in the list
    // only, as the user asked for it.
    if (phase.value() == TransferJob::Phase::failed) {
        setErrorMessage(phase.message());
        setTransferStatus(entry, TransferEntry::Status::failedWith(phase.message()));
    } else if (phase.value() == TransferJob::Phase::cancelled) {
        setTransferStatus(entry, TransferEntry::Status::failedWith(tr("Cancelled")));
    } else {
        setTransferStatus(entry, {TransferEntry::Status::done, {}});
    }
    // Only a job that ended well can be taken back as one step.
    if (phase.value() == TransferJob::Phase::done)
        FileUndo::shared().recordTransfer(move, job.pairs());
    // Not tied to the phase: a job that failed or was cancelled may still have left results to
    // show. A pane that has since gone to another folder is left alone.
    if (!job.results().isEmpty() && pane->currentURL() == FileNames::absolute(destination)) {
        // Set before the reload, which is what brings the new item into the listing to be
        // selected.
        pane->setPendingSelection(FileNames::absolute(job.results().first()));
        pane->reload();
    }
    reloadAll();
}

// Control is tested first, so Control and Shift together copy. Without either, the drop moves only
// if every item is on the folder's volume: of three files with one on another disk, all three are
// copied.
bool WindowState::dropMoves(const QStringList& urls, const QString& folder,
                            Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier)
        return false;
    if (modifiers & Qt::ShiftModifier)
        return true;
    return std::all_of(urls.begin(), urls.end(),
                       [&](const QString& url) { return FileOps::sameVolume(url, folder); });
}

void WindowState::receiveDrop(const QStringList& urls, const QString& folder,
                              Qt::KeyboardModifiers modifiers)
{
    if (refuseInArchive(folder))
        return;
    transfer(urls, folder, dropMoves(urls, folder, modifiers));
}

// Always a copy, whatever the volumes, unlike a drop.
void WindowState::send(const QStringList& urls, const QString& folder)
{
    withFiles(urls, nullptr, false,
              [this, folder](const QStringList& files) { transfer(files, folder, false); });
}

void WindowState::transferToOtherPane(bool move)
{
    TabState& tab = currentTab();
    const std::shared_ptr<PaneState> other = tab.otherPane();
    if (!other)
        return;
    // The receiving folder is checked for a copy and a move alike; the further check below applies
    // to a move alone, which also takes the items away from their source.
    if (refuseInArchive(other->currentURL()))
        return;
    if (move && refuseInArchive())
        return;
    const std::shared_ptr<PaneState> active = tab.activePane();
    withFiles(active->selectedURLs(), active, false, [this, other, move](const QStringList& files) {
        transfer(files, other->currentURL(), move);
    });
}

// One step of undo or redo at a time: a request made while the history is working is dropped, not
// queued, and so is one with no step to take.
void WindowState::runUndo(bool redo)
{
    FileUndo& history = FileUndo::shared();
    if (history.isWorking())
        return;
    const std::optional<QString> name = redo ? history.redoName() : history.undoName();
    if (!name)
        return;
    const std::shared_ptr<PaneState> pane = activePane();
    // The id ties the busy note to this run; both ways out of the callback below must end it, or
    // the note would stay.
    const QUuid busy =
        startBusy(redo ? tr("Redoing %1…").arg(*name) : tr("Undoing %1…").arg(*name));
    whenDone(redo ? history.redo() : history.undo(),
             [this, pane, busy](const FileResult<QStringList>& result) {
                 if (!result) {
                     setErrorMessage(result.error().localizedDescription());
                     endBusy(busy);
                     return;
                 }
                 // Selects the first result that lies directly in the pane's folder and stops
                 // there. With results /a/x and /b/y and the pane at /b, y is selected; if none
                 // matches, the selection is left as it is.
                 for (const QString& url : result.value()) {
                     if (FileNames::folderOf(FileNames::absolute(url)) == pane->currentURL()) {
                         pane->setPendingSelection(FileNames::absolute(url));
                         pane->reload();
                         break;
                     }
                 }
                 reloadAll();
                 endBusy(busy);
             });
}
