#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/panes/archive_listing.h"
#include "explorer/panes/cancel_flag.h"
#include "explorer/panes/cloud_sync.h"
#include "explorer/panes/file_item.h"
#include "explorer/panes/folder_watcher.h"
#include "explorer/panes/sort_descriptor.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace platform {
class Debouncer;
}

// The model of one file pane: the location it shows (a folder, a folder inside an archive or
// the Recents view), its rows, selection, history, view mode, sort order, filter and search.
// Locations are absolute paths, kept clean ("." and ".." resolved). Listings and searches run
// in the background and come back to the main thread; a result that no longer belongs to the
// pane's newest work is dropped. Every field announces a change by its signal, only when it
// changed. Main thread only.
class PaneState final : public QObject {
    Q_OBJECT

public:
    // At most this many results of a name or contents search.
    static constexpr int searchLimit = 2000;
    // At most this many files in the Recents view.
    static constexpr int recentsLimit = 150;
    // A contents search starts once the text has rested this long (seconds).
    static constexpr double contentSearchDelay = 0.25;
    // The media facts are read this many files at a time, the rows rebuilt after each batch.
    static constexpr qsizetype mediaChunk = 24;
    // Folders expanded in place show children down to this depth.
    static constexpr qsizetype deepestRow = 12;
    // A folder's sync state looks at no more than this many items below it.
    static constexpr int cloudFolderLimit = 4000;

    // Shows `url` (listed and watched at once), in the folder's saved view mode.
    explicit PaneState(const QString& url, QObject* parent = nullptr);
    ~PaneState() override;

    // The Recents view's location, which names no real folder.
    static const QString& recentsURL();

    QUuid id() const { return id_; }
    const QString& currentURL() const { return currentURL_; }
    const std::optional<ArchiveListing::Place>& archiveLocation() const { return archiveLocation_; }
    bool isInArchive() const { return archiveLocation_.has_value(); }
    bool isRecents() const { return currentURL_ == recentsURL(); }
    bool canGoUp() const;
    // "Recents", rootTitle() for "/", else the folder's name.
    QString title() const;
    // The name of the volume mounted at "/" (its label), else "Computer".
    static QString rootTitle();

    const QList<FileItem>& displayedItems() const { return displayedItems_; }
    const QList<FileItem>& allItems() const { return allItems_; }
    const QList<FileItem>& topItems() const { return topItems_; }
    const QHash<QString, QList<FileItem>>& children() const { return children_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    bool isLoading() const { return isLoading_; }
    bool isSearching() const { return isSearching_; }
    const QStringList& backStack() const { return backStack_; }
    const QStringList& forwardStack() const { return forwardStack_; }
    const QSet<QString>& expanded() const { return expanded_; }

    const QSet<QString>& selection() const { return selection_; }
    void setSelection(const QSet<QString>& selection);
    // The selection in row order; selected paths that are not rows are left out.
    QStringList selectedURLs() const;
    QList<FileItem> selectedItems() const;
    // The item to select once the next listing arrives (also through a link to it).
    const std::optional<QString>& pendingSelection() const { return pendingSelection_; }
    void setPendingSelection(const std::optional<QString>& path);

    bool isEditingPath() const { return isEditingPath_; }
    void setEditingPath(bool editing);
    int searchFocusRequest() const { return searchFocusRequest_; }
    void requestSearchFocus();

    ViewMode::Value viewMode() const { return viewMode_; }
    // Saves the mode for the folder shown (outside Recents), also when it is unchanged.
    void setViewMode(ViewMode::Value mode);

    const SortOrder& sortOrder() const { return sortOrder_; }
    // Rebuilds the rows in the new order, also when it is unchanged.
    void setSortOrder(const SortOrder& order);
    SortColumn::Value sortColumn() const;
    // Sorts by one column: in the given direction, else ascending for a new column and the
    // other direction for the present one.
    void sort(SortColumn::Value column, std::optional<bool> ascending = std::nullopt);
    // The items in the pane's order (folders first when the settings ask for it).
    QList<FileItem> sorted(const QList<FileItem>& items) const;

    const QString& filterText() const { return filterText_; }
    // A different text filters or searches again at once; the same text does nothing.
    void setFilterText(const QString& text);
    bool recursiveSearch() const { return recursiveSearch_; }
    void setRecursiveSearch(bool recursive); // filters again, also when unchanged
    bool contentSearch() const { return contentSearch_; }
    void setContentSearch(bool content); // filters again, also when unchanged
    // The rows come from several folders: Recents, or a search for a non-blank text.
    bool isRecursiveResult() const;

    // The location lies in cloud storage (never Recents or the inside of an archive).
    bool isCloudFolder() const;
    // The sync states of the rows found since the last navigation or refresh; a row without
    // an entry has none.
    const QHash<QString, CloudStatus>& syncStatuses() const { return syncStatuses_; }

    // Moves to a location; `select` is selected once the location is listed. The location
    // shown already is only listed again: nothing else changes, `select` included.
    void navigate(const QString& url, bool recordHistory = true,
                  const std::optional<QString>& select = std::nullopt);
    // Shows the item at `url` selected once listed: a move to its folder (recorded in the
    // history), or when that folder is shown already, its listing again.
    void showItem(const QString& url);
    void goBack();
    void goForward();
    void goUp();

    // Lists the location again in the background; the newest listing wins, and the one it
    // replaces stops at its next entry.
    void reload();
    // Drops what was measured of the rows, then lists again.
    void refresh();
    // Follows changes of the folder shown (none for Recents and archives).
    void startMonitoring();
    // Lists again 0.2 s after the last of a burst of calls.
    void scheduleReload();

    // Expands a folder row in place (listing it the first time) or collapses it with
    // everything expanded below it.
    void setExpanded(const FileItem& item, bool expand);
    // Rebuilds the rows from the top rows, the expanded folders and their listings.
    void rebuildRowsKeepingSizes();

    // The entries of a folder, or of a folder inside an archive, unsorted; hidden ones only
    // when asked. Fails (ECANCELED) once `cancel`, when given, is raised. Any thread.
    static FileResult<QList<FileItem>> contents(const QString& url, bool showHidden,
                                                const CancelFlag* cancel = nullptr);
    // The text shown for a listing that failed.
    static QString listingMessage(const FileOpError& error);
    // Folder sizes: the measured totals of folder rows, shown in the Details view when the
    // settings ask. Folders are measured one at a time in the background, through the
    // process-wide cache. Called after every publication of the rows.
    const QHash<QString, qint64>& folderSizes() const { return folderSizes_; }
    void updateFolderSizes();
    // The text of a row's size cell: a file's size, a folder's measured size, "…" while it
    // is measured, "–" where none is shown.
    QString sizeText(const FileItem& item) const;

    // Media facts: the pictures' and videos' sizes, running times and capture dates, read in
    // the background for the rows of the Details view while one of the media columns is
    // shown. A file is read once between two navigations or refreshes.
    const QHash<QString, MediaInfo>& mediaInfo() const { return mediaInfo_; }
    void updateMediaInfo();

    // Items under `folder` whose names match, depth first, at most `limit`; stops early when
    // `cancel` is raised. Hidden items (and everything in hidden folders) only when asked.
    // Any thread.
    static QList<FileItem> searchNames(const QString& folder, const NameMatcher::Matcher& matches,
                                       bool showHidden, int limit, const CancelFlag& cancel);

signals:
    void currentURLChanged();
    void displayedItemsChanged();
    void allItemsChanged();
    void topItemsChanged();
    void childrenChanged();
    void errorMessageChanged();
    void isLoadingChanged();
    void isSearchingChanged();
    void backStackChanged();
    void forwardStackChanged();
    void expandedChanged();
    void selectionChanged();
    void pendingSelectionChanged();
    void isEditingPathChanged();
    void searchFocusRequestChanged();
    void viewModeChanged();
    void sortOrderChanged();
    void filterTextChanged();
    void recursiveSearchChanged();
    void contentSearchChanged();
    void archiveLocationChanged();
    void folderSizesChanged();
    void mediaInfoChanged();
    void syncStatusesChanged();
    // A listing's result was applied (or a search's rows published).
    void listingApplied();

private:
    struct Listing;

    void applyListing(const Listing& listing);
    void applyFilter();
    void startNameSearch(const QString& pattern);
    void searchContents(const QString& text);
    void publish(const QList<FileItem>& items);
    void selectAfterListing();
    void addRows(QList<FileItem>& rows, const QList<FileItem>& items, qsizetype depth) const;
    // The sync-state pass over the rows not examined since the last listing: files first, all
    // in one background task, then folder by folder.
    void updateCloudStatuses();
    void examineCloudFolders(QStringList folders, const std::shared_ptr<CancelFlag>& cancel);
    void resetCloudStatuses();
    void setSyncStatuses(const QHash<QString, CloudStatus>& statuses);

    void setCurrentURL(const QString& url);
    void setDisplayedItems(const QList<FileItem>& items);
    void setAllItems(const QList<FileItem>& items);
    void setTopItems(const QList<FileItem>& items);
    void setChildren(const QHash<QString, QList<FileItem>>& children);
    void setErrorMessage(const std::optional<QString>& message);
    void setIsLoading(bool loading);
    void setIsSearching(bool searching);
    void setExpandedSet(const QSet<QString>& expanded);
    void setArchiveLocation(const std::optional<ArchiveListing::Place>& location);

    // The enrichment passes after the rows were rebuilt, in their order.
    void enrichRows();
    // Folder sizes.
    bool showsFolderSizes() const;
    void cancelFolderSizes();
    void startSizeWorker();
    void measureNextFolder(const std::shared_ptr<CancelFlag>& cancel);
    // Media facts.
    void resetMediaInfo();
    void readMediaChunk(QStringList urls, qsizetype from,
                        const std::shared_ptr<CancelFlag>& cancel);

    const QUuid id_;
    QString currentURL_;
    std::optional<ArchiveListing::Place> archiveLocation_;
    QList<FileItem> displayedItems_;
    std::optional<QString> errorMessage_;
    bool isLoading_ = false;
    bool isSearching_ = false;
    QStringList backStack_;
    QStringList forwardStack_;
    QSet<QString> expanded_;
    QSet<QString> selection_;
    bool isEditingPath_ = false;
    int searchFocusRequest_ = 0;
    ViewMode::Value viewMode_ = ViewMode::list;
    SortOrder sortOrder_ = {SortDescriptor{}};
    QString filterText_;
    bool recursiveSearch_ = false;
    bool contentSearch_ = false;
    QList<FileItem> allItems_;
    QList<FileItem> topItems_;
    QHash<QString, QList<FileItem>> children_;
    std::unique_ptr<FolderWatcher> monitor_;
    quint64 loadGeneration_ = 0;
    // The running listing's flag, raised when a newer listing starts and when the pane goes.
    std::shared_ptr<CancelFlag> loadCancel_;
    std::unique_ptr<platform::Debouncer> reloadDebounce_;
    std::shared_ptr<CancelFlag> searchCancel_;
    std::optional<QString> pendingSelection_;
    // Measured folder sizes and media facts, laid onto the rows when they are built.
    QHash<QString, qint64> folderSizes_;
    QHash<QString, MediaInfo> mediaInfo_;
    // The folders waiting to be measured (first first), their paths and the one being
    // measured; the running worker's flag.
    QList<FileItem> sizeQueue_;
    QSet<QString> sizeQueued_;
    bool sizeWorkerRunning_ = false;
    std::shared_ptr<CancelFlag> sizeCancel_;
    // Every file handed to a media pass since the last reset, and the passes' one flag.
    QSet<QString> mediaQueued_;
    std::shared_ptr<CancelFlag> mediaCancel_;
    // Sync states, the rows handed to a sync pass since the last listing, and the flag that
    // stops every pass running.
    QHash<QString, CloudStatus> syncStatuses_;
    QSet<QString> syncQueued_;
    std::shared_ptr<CancelFlag> syncCancel_;
};
