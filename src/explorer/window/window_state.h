#pragma once

#include "explorer/fileops/archive_format.h"
#include "explorer/fileops/file_op_error.h"
#include "explorer/fileops/new_file_kind.h"
#include "explorer/fileops/transfer_records.h"
#include "explorer/tools/disk_usage_model.h"
#include "explorer/tools/folder_sync_seed.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/transfer_entry.h"
#include "explorer/window/url_list.h"
#include "explorer/window/window_command.h"
#include "platform/scheduler.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class PaneState;

// The state of one explorer window: its tabs of one or two panes, the selected tab, the
// window it belongs to, and what the window shows beside the panes (the preview, the prompts,
// the sheets' requests, the error alert, the busy text, the list of background work). The
// window's commands are its operations and act on the selected tab's active pane. A command
// that needs the user sets a field; the window presents it and clears it afterwards.
// Every state is listed in a registry of weak references, so that a window's state can be
// found from the window. Main thread only.
class WindowState final : public QObject {
    Q_OBJECT

public:
    // The transfers list keeps this many rows, newest first.
    static constexpr qsizetype transfersLimit = 50;

    // A window whose one tab shows `url`, entered in the registry.
    explicit WindowState(const QString& url, QObject* parent = nullptr);
    ~WindowState() override;

    // The live state attached to `window`; for no window, the first live state not attached
    // yet. None when there is none.
    static WindowState* state(const QWidget* window);
    // The state of the window that has the keyboard focus; none when no explorer window has.
    static WindowState* focused();

    const QList<std::shared_ptr<TabState>>& tabs() const { return tabs_; }
    const QUuid& selectedTabID() const { return selectedTabID_; }
    void setSelectedTabID(const QUuid& id);
    QWidget* window() const { return window_; }
    void setWindow(QWidget* window);

    // The selected tab, else the first one; there is always one.
    TabState& currentTab() const;
    const std::shared_ptr<PaneState>& activePane() const;

    const std::optional<QString>& previewURL() const { return previewURL_; }
    void setPreviewURL(const std::optional<QString>& url);
    const std::optional<QString>& renameTarget() const { return renameTarget_; }
    void setRenameTarget(const std::optional<QString>& url);
    const QString& renameText() const { return renameText_; }
    void setRenameText(const QString& text);
    bool renameInline() const { return renameInline_; }
    void setRenameInline(bool inPlace);
    bool isNamingNewFile() const { return isNamingNewFile_; }
    void setNamingNewFile(bool naming);
    const QString& newFileName() const { return newFileName_; }
    void setNewFileName(const QString& name);

    // Requests that open a sheet; each new one is announced, also when it equals the last.
    const std::optional<URLList>& batchRename() const { return batchRename_; }
    void setBatchRename(const std::optional<URLList>& request);
    const std::optional<QString>& checksumURL() const { return checksumURL_; }
    void setChecksumURL(const std::optional<QString>& url);
    bool showSnapshots() const { return showSnapshots_; }
    void setShowSnapshots(bool show);
    const std::optional<DiskUsageSeed>& diskUsage() const { return diskUsage_; }
    void setDiskUsage(const std::optional<DiskUsageSeed>& request);
    const std::optional<URLList>& properties() const { return properties_; }
    void setProperties(const std::optional<URLList>& request);
    const std::optional<URLList>& confirmDelete() const { return confirmDelete_; }
    void setConfirmDelete(const std::optional<URLList>& request);

    // The text of the window's one error alert; none while no alert shows.
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(const std::optional<QString>& message);
    // The text of the busy indicator; none while idle.
    const std::optional<QString>& busyMessage() const { return busyMessage_; }
    void setBusyMessage(const std::optional<QString>& message);
    // Busy work that overlaps other busy work: the indicator shows the title of the newest
    // work still running, and goes once the last one ends.
    QUuid startBusy(const QString& title, const QUuid& id = QUuid::createUuid());
    void endBusy(const QUuid& id);
    const QList<TransferEntry>& transfers() const { return transfers_; }
    // The title of a transfer's row: "Copying “name” to folder", "Moving 3 items to folder".
    static QString transferTitle(int count, const QString& firstItem, const QString& destination,
                                 bool move);
    // Transfers an earlier run did not finish (see TransferRecords): a failed row each, the
    // transfers bar shown, and the alert naming them.
    void sayUnfinished(const QList<TransferRecords::Record>& records);
    // Removes every row that is not running (the transfers bar's Clear).
    void clearTransfers();

    // Each pane of every tab (the second one also while hidden): refreshed, listed again, or
    // its folder sizes measured again.
    void refreshAll();
    void reloadAll();
    void updateFolderSizes();

    // Long work that is not a transfer: shows `title` as busy text and as a running row until
    // `work` ends; a failure goes to the alert and the row. Returns at once.
    void performAsync(const QString& title, QFuture<FileResult<void>> work);

    // Hands items to `action`: at once, or, when `pane` (none: the active pane) shows the inside
    // of an archive, once the entries were written out as real files (with busy text unless
    // `quiet`; a failure goes to the alert and the action does not run).
    void withFiles(const QStringList& urls, std::shared_ptr<PaneState> pane, bool quiet,
                   std::function<void(const QStringList&)> action);
    // Whether the target (`url`, else the active pane's location) lies inside an archive; if it
    // does, the alert says that archives are read-only.
    bool refuseInArchive(const std::optional<QString>& url = std::nullopt);

    // Tabs and panes.
    void newTab(const std::optional<QString>& url = std::nullopt); // after the selected one
    // Closes a tab (none: the selected one); the last one closes the window instead.
    void closeTab(const std::optional<QUuid>& id = std::nullopt);
    void selectTab(int offset); // wraps around
    void moveTab(const QUuid& id, const QUuid& before);
    void switchPane();

    // Opens items: a folder (or, when archives open as folders, an archive) alone is shown in
    // the pane; several folders open in tabs; files open in their default application
    // (entries of an archive are written out first).
    void open(const QStringList& urls, std::shared_ptr<PaneState> pane = nullptr);
    // Previews an item (none: the first selected one), or closes an open preview when none
    // is given.
    void quickLook(const std::optional<QString>& url = std::nullopt);
    // Moves an open preview to another item.
    void followPreview(const QString& url);
    // What the preview steps through: the selection when it holds several items, else the
    // whole pane; inside an archive only the item previewed.
    QStringList previewCandidates() const;

    // Transfers: each one queued as a job of the explorer's transfer queue, followed by a row of
    // the transfers list, and taken back with one undo step when it ended well.
    // Items dropped on a folder: moved within one volume, copied across volumes; Ctrl copies
    // and Shift moves whatever the volumes. Refused into an archive.
    void receiveDrop(const QStringList& urls, const QString& folder,
                     Qt::KeyboardModifiers modifiers);
    static bool dropMoves(const QStringList& urls, const QString& folder,
                          Qt::KeyboardModifiers modifiers);
    // Copies items into a folder.
    void send(const QStringList& urls, const QString& folder);
    // Copies or moves the active pane's selection into the other pane's folder.
    void transferToOtherPane(bool move);
    // Takes the newest file action back, or does the newest undone one again.
    void runUndo(bool redo);

    // --- The commands on the active pane's items ---
    // A command that finds nothing to act on does nothing and shows nothing; `canRun` tells
    // beforehand whether it would act (a change inside an archive counts as acting: it shows
    // the refusal).
    bool canRun(WindowCommand::Value command) const;

    // The selection on the pasteboard as files; a cut is refused inside an archive.
    void copy(bool cut);
    // The pasteboard's files into `folder` (none: the active pane's), moved once after a cut.
    void paste(const std::optional<QString>& folder = std::nullopt);
    void selectAll();
    void selectNone();
    void invertSelection();
    // Copies the selection beside itself, then selects the copies.
    void duplicate();
    // Moves the selection to the Trash in the background; what reached the Trash is one
    // "Delete" step, also when a later item failed.
    void trashSelection();
    // Asks to confirm (`confirmDelete`); `deletePermanently` runs the confirmed request.
    void askDeletePermanently();
    void deletePermanently(const URLList& request);
    // A link to the first selected item beside it, selected once listed.
    void createSymlink();
    // The folder Pin would pin or unpin: the first selected folder, else the pane's folder.
    QString pinTarget() const;
    void togglePin();
    // Shows items (none: the selection) in the desktop's file viewer: their folder, or the
    // archive's folder inside an archive, or the pane's folder when there is nothing.
    void revealInFinder(const std::optional<QStringList>& urls = std::nullopt);
    // The folder a terminal opens in, and opening it there.
    QString terminalFolder() const;
    void openInTerminal();
    // Hands items to a sharing service by name; none is available on this system, which
    // the alert says.
    void share(const QStringList& urls, const QString& service);
    static bool canShare(const QString& service);

    // --- Renaming and new items ---
    // Opens a rename of `url` (none: the selection; several selected open the batch sheet).
    void beginRename(const std::optional<QString>& url = std::nullopt);
    // Applies `renameText` to `renameTarget` in the background; the rename closes at once.
    void commitRename();
    // Drops an open rename (Escape).
    void cancelRename();
    // Why `renameText` cannot be the target's new name ("Invalid name.", or the name taken by
    // another item); none when it can.
    std::optional<QString> renameProblem() const;
    // A click on the name of the only selected item opens its rename after the double-click
    // interval unless anything else happens meanwhile.
    void scheduleSlowClickRename(const QString& url);
    void cancelSlowClickRename();
    bool isSlowClickPending() const { return slowClickWork_ != platform::TimerId::none; }
    bool isRenamingInline(const QString& url, const PaneState* pane) const;
    // Both paths name one file once links are resolved.
    static bool isSameFile(const QString& first, const QString& second);
    // How much of a name the rename field selects at first: the name before its extension, as
    // the field shows it; none for a folder or a name without one.
    static std::optional<qsizetype> baseNameLength(const QString& url);
    // A new folder or document in the active pane's folder, selected and put into rename.
    void newFolder();
    void newFile(NewFileKind::Value kind);
    // Opens the new-file prompt with "New File.txt"; its Create makes the typed name.
    void askNewFileName();
    void commitNewFileName();

    // --- Tool sheets ---
    void showProperties(const std::optional<QStringList>& urls = std::nullopt);
    void startBatchRename();
    void startChecksum(const std::optional<QString>& url = std::nullopt);
    void startFolderSync(bool compareOnly);
    void showDiskUsage(const std::optional<QString>& folder = std::nullopt);
    const std::optional<FolderSyncSeed>& folderSync() const { return folderSync_; }
    void setFolderSync(const std::optional<FolderSyncSeed>& request);

    // --- Archives ---
    // Packs the selection into one archive beside its first item, selected once made.
    void compress(ArchiveFormat::Value format);
    // Unpacks the selected archives beside themselves, or, inside an archive, the selected
    // entries (or the folder shown) into the archive's folder.
    void extract();

    // --- The file basket ---
    // Adds items (none: the selection) to the basket, archive entries written out first.
    void addToFileBasket(const std::optional<QStringList>& urls = std::nullopt);
    // Moves or copies the whole basket into the active pane's folder.
    void fileBasketTransfer(bool move);
    // Writes one "File Basket.zip" of the basket's items into the active pane's folder.
    void fileBasketZip();

signals:
    void tabsChanged();
    void selectedTabIDChanged();
    void windowChanged();
    void previewURLChanged();
    void renameTargetChanged();
    void renameTextChanged();
    void renameInlineChanged();
    void isNamingNewFileChanged();
    void newFileNameChanged();
    void batchRenameChanged();
    void checksumURLChanged();
    void showSnapshotsChanged();
    void diskUsageChanged();
    void propertiesChanged();
    void confirmDeleteChanged();
    void errorMessageChanged();
    void busyMessageChanged();
    void transfersChanged();
    void folderSyncChanged();
    // Inside an archive, Properties asks for the details pane instead of a sheet.
    void showDetailsPaneRequested();

private:
    std::shared_ptr<TabState> makeTab(const QString& url);
    void followSelection(const PaneState* pane);
    void insertTransfer(TransferEntry entry);
    void setTransferStatus(const QUuid& id, const TransferEntry::Status& status);
    void transfer(const QStringList& urls, const QString& destination, bool move);
    void transferEnded(const TransferJob& job, const QUuid& entry, bool move,
                       const QString& destination, const std::shared_ptr<PaneState>& pane);
    void openFiles(const QStringList& urls, const std::shared_ptr<PaneState>& pane);
    // Why the file `url` did not open: it cannot be reached, or no program opens it.
    static QString cannotOpen(const QString& url);
    template <typename Apply> void forEachPane(Apply apply);
    // Runs `then` with the work's result on the main thread, always after the caller returned;
    // not at all once this state is gone.
    template <typename T, typename Then> void whenDone(QFuture<T> work, Then then)
    {
        auto* watcher = new QFutureWatcher<T>(this);
        connect(watcher, &QFutureWatcher<T>::finished, this, [watcher, then = std::move(then)] {
            then(watcher->result());
            watcher->deleteLater();
        });
        watcher->setFuture(std::move(work));
    }

    // Long work with a result: busy text and a running row until it ends; `then` runs with the
    // value on the main thread, a failure goes to the alert and the row instead.
    template <typename T, typename Then>
    void performAsync(const QString& title, QFuture<FileResult<T>> work, Then then)
    {
        const QUuid id = startRow(title);
        whenDone(std::move(work), [this, id, then = std::move(then)](const FileResult<T>& result) {
            if constexpr (std::is_void_v<T>) {
                if (result)
                    then();
            } else if (result) {
                then(result.value());
            }
            endRow(id, result ? std::nullopt : std::optional(result.error()));
        });
    }
    // A running row and busy work of the same id, and their end.
    QUuid startRow(const QString& title);
    // Ends a row: failed with `error`, or done, with `notice` to read when there is one.
    void endRow(const QUuid& id, const std::optional<FileOpError>& error,
                const QString& notice = {});
    // Selects `url` in `pane` once its next listing has it.
    static void selectWhenListed(PaneState& pane, const QString& url);
    // The name `renameText` asks for the rename target.
    QString typedName() const;
    void slowClickElapsed(const QString& url);
    void newItemMade(const FileResult<QString>& made, const QString& undoName,
                     const std::shared_ptr<PaneState>& pane, bool rename);

    QList<std::shared_ptr<TabState>> tabs_;
    QUuid selectedTabID_;
    QPointer<QWidget> window_;
    std::optional<QString> previewURL_;
    std::optional<QString> renameTarget_;
    QString renameText_;
    bool renameInline_ = false;
    bool isNamingNewFile_ = false;
    QString newFileName_;
    std::optional<URLList> batchRename_;
    std::optional<QString> checksumURL_;
    bool showSnapshots_ = false;
    std::optional<DiskUsageSeed> diskUsage_;
    std::optional<URLList> properties_;
    std::optional<URLList> confirmDelete_;
    std::optional<QString> errorMessage_;
    std::optional<QString> busyMessage_;
    QList<std::pair<QUuid, QString>> busyWork_; // oldest first
    QList<TransferEntry> transfers_;
    std::optional<FolderSyncSeed> folderSync_;
    platform::TimerId slowClickWork_ = platform::TimerId::none;
    std::unique_ptr<QObject> slowClickMonitor_;
};
