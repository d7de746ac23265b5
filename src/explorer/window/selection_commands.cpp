// The commands on the active pane's items: the pasteboard, the selection, duplicates, the
// Trash and permanent deletion, shortcuts, pins, revealing, the terminal and sharing; and the
// rule that says whether each command would act.

#include "explorer/app_settings.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/panes/file_clipboard.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/file_basket.h"
#include "explorer/window/undo_names.h"
#include "explorer/window/window_state.h"
#include "platform/platform.h"
#include "platform/system_info.h"
#include "platform/trash.h"
#include "platform/workspace.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// What a trip to the Trash did: the items that reached it (from their place in the Trash back
// to where they were), and the failure that ended it.
struct Trashing {
    QList<FilePair> placed;
    std::optional<FileOpError> error;
};

// Moves the items one after another and stops at the first failure, so the items after it stay
// where they are. With three items of which the second fails, the outcome holds the pair of the
// first and an error naming the second.
Trashing trashEach(const QStringList& urls, platform::Trash& trash)
{
    Trashing outcome;
    for (const QString& url : urls) {
        const platform::Trash::Trashed trashed = trash.moveToTrash(url);
        if (!trashed.ok()) {
            outcome.error = FileOpError{
                WindowState::tr("“%1” could not be moved to the Trash: %2")
                    .arg(FileNames::nameOf(url), FileOpError::system(trashed.error).message),
                trashed.error};
            break;
        }
        // A move can succeed without telling where the item ended up. Such an item gets no pair,
        // since undo would have no place to fetch it from.
        if (!trashed.path.isEmpty())
            outcome.placed.append({trashed.path, url});
    }
    return outcome;
}

// A package is a directory on disk but counts as one file here: it is passed over as a pin or
// terminal folder, and it can have a checksum.
bool isPlainFolder(const FileItem& item)
{
    return item.isDirectory && !item.isPackage;
}

} // namespace

// Adds the row and marks the work as busy under the same id. The caller keeps the returned id and
// hands it to endRow when the work is over, whether it succeeded or failed.
QUuid WindowState::startRow(const QString& title)
{
    TransferEntry entry;
    entry.title = title;
    entry.date = QDateTime::currentDateTime();
    // Read before the entry is moved into the list on the next line.
    const QUuid id = entry.id;
    insertTransfer(std::move(entry));
    return startBusy(title, id);
}

// Closes what startRow opened. A failure is shown twice, as the window's error message and on the
// row, and the notice is then dropped. The busy mark is taken away on both paths.
void WindowState::endRow(const QUuid& id, const std::optional<FileOpError>& error,
                         const QString& notice)
{
    if (error) {
        setErrorMessage(error->localizedDescription());
        setTransferStatus(id, TransferEntry::Status::failedWith(error->localizedDescription()));
    } else {
        setTransferStatus(id, {TransferEntry::Status::done, notice});
    }
    endBusy(id);
}

void WindowState::selectWhenListed(PaneState& pane, const QString& url)
{
    // Set before the reload, so that the selection is already waiting when the new listing arrives
    // with the item in it.
    pane.setPendingSelection(FileNames::absolute(url));
    pane.reload();
}

// Answers from the active pane's present state, so the answer can change with each selection or
// change of folder. The conditions follow the early returns of the commands themselves; a change
// to one of those guards needs the same change here.
bool WindowState::canRun(WindowCommand::Value command) const
{
    const PaneState& pane = *activePane();
    const bool selected = !pane.selectedURLs().isEmpty();
    const bool inArchive = pane.isInArchive();
    // Paste, new folder and new file put something into the pane's own folder, so both an archive
    // and the recents list rule them out.
    const bool changeable = !inArchive && !pane.isRecents();
    const QList<FileItem> items = pane.selectedItems();
    switch (command) {
    case WindowCommand::copy:
    case WindowCommand::addToFileBasket:
        return selected;
    case WindowCommand::cut:
    case WindowCommand::duplicate:
    case WindowCommand::trash:
    case WindowCommand::deletePermanently:
    case WindowCommand::createSymlink:
    case WindowCommand::compress:
    case WindowCommand::rename:
    case WindowCommand::batchRename:
        // These work on the selected items wherever they lie, so the recents list is no obstacle:
        // an item selected there can be cut, though nothing can be pasted there.
        return selected && !inArchive;
    case WindowCommand::paste:
        return changeable && FileClipboard::hasFiles();
    case WindowCommand::selectAll:
    case WindowCommand::invertSelection:
        return !pane.displayedItems().isEmpty();
    case WindowCommand::selectNone:
        return !pane.selection().isEmpty();
    case WindowCommand::togglePin:
        // No selection is needed, because pinTarget falls back to the pane's folder. The target is
        // looked up on disk, so a folder that has gone disables the command.
        return QFileInfo(pinTarget()).isDir();
    case WindowCommand::reveal:
        return true;
    case WindowCommand::openInTerminal:
        return QFileInfo(terminalFolder()).isDir();
    case WindowCommand::newFolder:
    case WindowCommand::newFile:
        return changeable;
    case WindowCommand::extract:
        // Inside an archive no selection is needed. Elsewhere one archive among the selected items
        // is enough, and its name is lowered first, so "A.ZIP" is tested as "a.zip".
        return inArchive || std::any_of(items.begin(), items.end(), [](const FileItem& item) {
                   return !item.isDirectory && ArchiveBrowser::isArchiveName(item.name.toLower());
               });
    case WindowCommand::properties:
        // False in just one state: the recents list with nothing selected, where showProperties
        // has neither items nor a folder to show.
        return inArchive || !pane.isRecents() || selected;
    case WindowCommand::checksum:
        return std::any_of(items.begin(), items.end(),
                           [](const FileItem& item) { return !isPlainFolder(item); });
    case WindowCommand::diskUsage:
        return !inArchive && !pane.isRecents();
    }
    // Reached only by a value that has no case above. Without a default label, compiler warnings
    // can point out a command that was added without a rule.
    return false;
}

// The pasteboard.

void WindowState::copy(bool cut)
{
    const QStringList urls = activePane()->selectedURLs();
    if (urls.isEmpty())
        return;
    // Only cutting is refused in an archive, since it would take the items away; copying goes on
    // to withFiles.
    if (cut && refuseInArchive())
        return;
    withFiles(urls, nullptr, false,
              [cut](const QStringList& files) { FileClipboard::write(files, cut); });
}

void WindowState::paste(const std::optional<QString>& folder)
{
    const FileClipboard::Contents contents = FileClipboard::read();
    if (contents.urls.isEmpty())
        return;
    const QString destination = folder.value_or(activePane()->currentURL());
    // The destination is tested rather than the pane, and before the cut is consumed, so a refused
    // paste leaves the cut ready for another folder.
    if (refuseInArchive(destination))
        return;
    // A cut moves once; pasting the same files again copies them.
    if (contents.isCut)
        FileClipboard::consumeCut();
    // The contents were read before the cut was consumed, so this copy still says whether to move.
    transfer(contents.urls, destination, contents.isCut);
}

// The selection.

void WindowState::selectAll()
{
    PaneState& pane = *activePane();
    QSet<QString> all;
    for (const FileItem& item : pane.displayedItems())
        all.insert(item.url);
    pane.setSelection(all);
}

void WindowState::selectNone()
{
    activePane()->setSelection({});
}

void WindowState::invertSelection()
{
    PaneState& pane = *activePane();
    // Collected in a set of its own and applied once, because the loop still reads the old
    // selection. With a, b and c displayed and b selected, the result is a and c; a selected item
    // that is not displayed drops out.
    QSet<QString> inverted;
    for (const FileItem& item : pane.displayedItems()) {
        if (!pane.selection().contains(item.url))
            inverted.insert(item.url);
    }
    pane.setSelection(inverted);
}

// Duplicates, the Trash, deletion and shortcuts.

void WindowState::duplicate()
{
    const QStringList urls = activePane()->selectedURLs();
    if (urls.isEmpty() || refuseInArchive())
        return;
    // Held until the work ends, so the copies are selected in the pane where the command began,
    // even if another pane is active by then.
    const std::shared_ptr<PaneState> pane = activePane();
    performAsync(tr("Duplicating %n item(s)", nullptr, int(urls.size())), FileOps::duplicate(urls),
                 [pane](const QStringList& copies) {
                     // Undoing a duplicate moves the copies to the Trash; the originals are not
                     // touched.
                     FileUndo::shared().record(
                         undoStepName(QT_TRANSLATE_NOOP("FileUndo", "Duplicate")),
                         FileUndoAction::trashing(copies));
                     pane->reload();
                     pane->setSelection(QSet<QString>(copies.begin(), copies.end()));
                 });
}

void WindowState::trashSelection()
{
    const QStringList urls = activePane()->selectedURLs();
    if (urls.isEmpty() || refuseInArchive())
        return;
    // Captured by reference and used on a worker thread, so the platform's Trash must outlive the
    // task. The outcome comes back through whenDone, which is where the window's state is changed.
    platform::Trash& trash = platform::Platform::current().trash();
    // The folder watchers show the change; what reached the Trash can be taken back even
    // when a later item stayed.
    whenDone(QtConcurrent::run([urls, &trash] { return trashEach(urls, trash); }),
             [this](const Trashing& outcome) {
                 FileUndo::shared().record(undoStepName(QT_TRANSLATE_NOOP("FileUndo", "Delete")),
                                           FileUndoAction::restoring(outcome.placed));
                 if (outcome.error)
                     setErrorMessage(outcome.error->localizedDescription());
             });
}

// Deletes nothing itself. It sets a request with a fresh id, by which deletePermanently later
// recognises the confirmation it belongs to.
void WindowState::askDeletePermanently()
{
    const QStringList urls = activePane()->selectedURLs();
    if (urls.isEmpty() || refuseInArchive())
        return;
    URLList request;
    request.urls = urls;
    setConfirmDelete(request);
}

void WindowState::deletePermanently(const URLList& request)
{
    // The request may be the confirmation itself, which closing it frees: read it first.
    const QStringList urls = request.urls;
    // Closes only the confirmation this request came from; one opened since for other items has
    // another id and stays. This comes before the test for an empty list, so an empty request
    // closes its sheet too.
    if (confirmDelete_ && confirmDelete_->id == request.id)
        setConfirmDelete(std::nullopt);
    if (urls.isEmpty())
        return;
    const QString title = tr("Deleting %n item(s)", nullptr, int(urls.size()));
    const QUuid row = startRow(title);
    // The folder watchers show what went.
    whenDone(QtConcurrent::run([urls] { return FileOps::deletePermanently(urls); }),
             [this, row](const FileResult<void>& result) {
                 // An empty optional stands for success in endRow. Unlike the Trash, this path
                 // records no undo step.
                 endRow(row, result ? std::nullopt : std::optional(result.error()));
             });
}

void WindowState::createSymlink()
{
    const QStringList urls = activePane()->selectedURLs();
    if (urls.isEmpty() || refuseInArchive())
        return;
    const std::shared_ptr<PaneState> pane = activePane();
    // Only the first of the selected items gets a shortcut, however many there are.
    const QString target = urls.first();
    whenDone(QtConcurrent::run([target] { return FileOps::createSymlink(target); }),
             [this, pane](const FileResult<QString>& link) {
                 if (!link) {
                     setErrorMessage(link.error().localizedDescription());
                     return;
                 }
                 FileUndo::shared().record(
                     undoStepName(QT_TRANSLATE_NOOP("FileUndo", "Create Shortcut")),
                     FileUndoAction::trashing({link.value()}));
                 selectWhenListed(*pane, link.value());
             });
}

// Pins, revealing, the terminal and sharing.

QString WindowState::pinTarget() const
{
    // The first plain folder in the selection wins, else the pane's own folder: with notes.txt and
    // Photos selected, the answer is Photos. Pinning, the terminal and canRun share this choice,
    // so they agree on the folder.
    const PaneState& pane = *activePane();
    for (const FileItem& item : pane.selectedItems()) {
        if (isPlainFolder(item))
            return item.url;
    }
    return pane.currentURL();
}

void WindowState::togglePin()
{
    // Both sides are compared in cleaned form, so "/a/b/" and "/a/b" count as the same pin.
    const QString target = QDir::cleanPath(pinTarget());
    AppSettings& settings = AppSettings::shared();
    const QStringList pinned = settings.quickAccess();
    const bool isPinned = std::any_of(pinned.begin(), pinned.end(), [&](const QString& folder) {
        return QDir::cleanPath(folder) == target;
    });
    if (isPinned)
        settings.unpin(target);
    else
        settings.pin(target);
}

void WindowState::revealInFinder(const std::optional<QStringList>& urls)
{
    platform::Workspace& workspace = platform::Platform::current().workspace();
    const PaneState& pane = *activePane();
    // The desktop's file viewer opens folders; the items' folder is where they show.
    if (pane.isInArchive()) {
        // Entries have no place of their own on disk, so the folder holding the archive is opened
        // and a list given by the caller is ignored.
        workspace.openFile(FileNames::folderOf(pane.archiveLocation()->archive));
        return;
    }
    const QStringList list = urls.value_or(pane.selectedURLs());
    // The first item decides: "/a/b/x.txt" opens "/a/b", even if later items lie elsewhere. An
    // empty list opens the pane's folder.
    workspace.openFile(list.isEmpty() ? pane.currentURL()
                                      : FileNames::folderOf(FileNames::absolute(list.first())));
}

QString WindowState::terminalFolder() const
{
    // A shell cannot start inside an archive, so the folder that holds it is used. The location is
    // read only after isInArchive has said there is one.
    const PaneState& pane = *activePane();
    if (pane.isInArchive())
        return FileNames::folderOf(pane.archiveLocation()->archive);
    return pinTarget();
}

void WindowState::openInTerminal()
{
    FileOps::openInTerminal(terminalFolder());
}

bool WindowState::canShare(const QString& service)
{
    // This system offers no sharing services (mail included) to hand files to.
    Q_UNUSED(service);
    return false;
}

void WindowState::share(const QStringList& urls, const QString& service)
{
    withFiles(urls, nullptr, false, [this, service](const QStringList&) {
        if (!canShare(service))
            setErrorMessage(platform::Platform::current().systemInfo().isMac()
                                ? tr("This way of sharing is not available on this Mac.")
                                : tr("This way of sharing is not available on this computer."));
    });
}
