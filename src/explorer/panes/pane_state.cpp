/*
 * Keeps the state of one pane and moves it from folder to folder. Back, forward, up and showing an
 * item in another folder all go through navigate(), which clears what belonged to the old
 * location, then watches and lists the new one. Rows pass through three stages: allItems_ holds
 * the listing, topItems_ what the filter or a search leaves, and displayedItems_ the sorted rows
 * with those of expanded folders between them. Sizes and media details are kept apart by path and
 * put into the rows at each rebuild. The field stores signal only real changes, so storing an
 * equal value is silent.
 */
#include "explorer/panes/pane_state.h"
#include "explorer/panes/pane_state_parts.h"
#include "platform/file_system.h"

using namespace pane_parts;

PaneState::PaneState(const QString& url, QObject* parent)
    : QObject(parent), id_(QUuid::createUuid()), currentURL_(standardized(url))
{
    archiveLocation_ = ArchiveListing::current()->location(currentURL_);
    viewMode_ = AppSettings::shared().viewMode(currentURL_);
    // Has to exist before startMonitoring(), whose watcher triggers it on a change.
    reloadDebounce_ = std::make_unique<platform::Debouncer>(
        platform::Platform::current().scheduler(), reloadDelay, [this] { reload(); });
    // Watching starts before the listing, so a change made while the folder is being read leads to
    // another reload.
    startMonitoring();
    reload();
}

PaneState::~PaneState()
{
    // Background work still running for the pane stops at its next check.
    for (const auto& flag : {loadCancel_, searchCancel_, sizeCancel_, mediaCancel_, syncCancel_}) {
        // A flag is null when that kind of work was not started.
        if (flag)
            flag->cancel();
    }
}

const QString& PaneState::recentsURL()
{
    // Static, so the returned reference stays valid after the call.
    static const QString url = QStringLiteral("/.quennel-recents");
    return url;
}

bool PaneState::canGoUp() const
{
    return currentURL_ != QLatin1String("/") && !isRecents();
}

QString PaneState::title() const
{
    if (isRecents())
        return tr("Recents");
    if (currentURL_ == QLatin1String("/"))
        return rootTitle();
    // For /data/Music the last slash is at 5, and the text from 6 on is Music.
    return platform::shownPath(currentURL_.mid(currentURL_.lastIndexOf(QLatin1Char('/')) + 1));
}

QString PaneState::rootTitle()
{
    // Without an installed platform no volume is known.
    const platform::Platform* installed = platform::Platform::currentIfInstalled();
    const QList<platform::MountedVolume> volumes =
        installed ? installed->volumes().mountedVolumes() : QList<platform::MountedVolume>{};
    for (const platform::MountedVolume& volume : volumes) {
        if (volume.mountPoint == QLatin1String("/") && volume.name && !volume.name->isEmpty())
            return *volume.name;
    }
    return tr("Computer");
}

// Selection -------------------------------------------------------------------------------

void PaneState::setSelection(const QSet<QString>& selection)
{
    if (selection_ == selection)
        return;
    selection_ = selection;
    emit selectionChanged();
}

QStringList PaneState::selectedURLs() const
{
    QStringList urls;
    // Going through the rows gives the order shown on screen, which the set doesn't have, and
    // leaves out selected paths that have no row.
    for (const FileItem& item : displayedItems_) {
        if (selection_.contains(item.url))
            urls.append(item.url);
    }
    return urls;
}

QList<FileItem> PaneState::selectedItems() const
{
    QList<FileItem> items;
    for (const FileItem& item : displayedItems_) {
        if (selection_.contains(item.url))
            items.append(item);
    }
    return items;
}

void PaneState::setPendingSelection(const std::optional<QString>& path)
{
    if (pendingSelection_ == path)
        return;
    pendingSelection_ = path;
    emit pendingSelectionChanged();
}

void PaneState::setEditingPath(bool editing)
{
    if (isEditingPath_ == editing)
        return;
    isEditingPath_ = editing;
    emit isEditingPathChanged();
}

void PaneState::requestSearchFocus()
{
    // A counter, since a second request must be seen as a change too; a flag already set would not
    // change.
    ++searchFocusRequest_;
    emit searchFocusRequestChanged();
}

// View mode and order --------------------------------------------------------------------

void PaneState::setViewMode(ViewMode::Value mode)
{
    if (viewMode_ != mode) {
        viewMode_ = mode;
        emit viewModeChanged();
        updateFolderSizes();
        updateMediaInfo();
    }
    // Stored under currentURL_ even when the mode stays the same. navigate() must therefore set
    // the new location first, or the new folder's mode would be saved for the old one.
    if (!isRecents())
        AppSettings::shared().setViewMode(mode, currentURL_);
}

void PaneState::setSortOrder(const SortOrder& order)
{
    if (sortOrder_ != order) {
        sortOrder_ = order;
        emit sortOrderChanged();
    }
    // Done for an unchanged order as well: sorted() reads the folders-first setting each time, so
    // a change of that setting takes effect here.
    rebuildRowsKeepingSizes();
    enrichRows();
}

SortColumn::Value PaneState::sortColumn() const
{
    // No order at all counts as by name.
    return sortOrder_.isEmpty() ? SortColumn::name : sortOrder_.first().column();
}

void PaneState::sort(SortColumn::Value column, std::optional<bool> ascending)
{
    // A given direction wins. Otherwise a new column starts ascending and the same column turns
    // round: size, size, size gives up, down, up. With no order set, choosing name gives
    // descending, as the rows count as ascending by name already.
    bool upward = true;
    if (ascending)
        upward = *ascending;
    else if (column == sortColumn())
        upward = sortOrder_.isEmpty() ? false : !sortOrder_.first().ascending;
    setSortOrder({SortDescriptor::forColumn(column, upward)});
}

QList<FileItem> PaneState::sorted(const QList<FileItem>& items) const
{
    return RowOrder::sorted(items, sortOrder_, AppSettings::shared().foldersFirst());
}

// Rows -----------------------------------------------------------------------------------

void PaneState::rebuildRowsKeepingSizes()
{
    QList<FileItem> rows;
    rows.reserve(topItems_.size());
    addRows(rows, topItems_, 0);
    setDisplayedItems(rows);
}

// Adds one level of rows and, right after each expanded folder, the level inside it. Sorting is
// done within each level, so children stay below their own folder whatever the order.
void PaneState::addRows(QList<FileItem>& rows, const QList<FileItem>& items, qsizetype depth) const
{
    QList<FileItem> measured = items;
    if (!folderSizes_.isEmpty() || !mediaInfo_.isEmpty()) {
        for (FileItem& item : measured) {
            const auto size = folderSizes_.constFind(item.url);
            // A path without a known size loses the one its item carried, so a dropped measurement
            // doesn't linger in the rows. Media details are treated alike.
            item.folderSize =
                size == folderSizes_.cend() ? std::nullopt : std::optional<qint64>(*size);
            const auto media = mediaInfo_.constFind(item.url);
            item.media =
                media == mediaInfo_.cend() ? std::nullopt : std::optional<MediaInfo>(*media);
        }
    }
    // The sizes have to be filled in before this, so that the sort sees them.
    for (FileItem& item : sorted(measured)) {
        item.depth = depth;
        rows.append(item);
        // The limit on depth ends the recursion: rows at deepestRow are shown but not opened. A
        // folder whose children aren't known yet adds no rows.
        if (isFolderRow(item) && expanded_.contains(item.url) && depth < deepestRow)
            addRows(rows, children_.value(item.url), depth + 1);
    }
}

void PaneState::setExpanded(const FileItem& item, bool expand)
{
    if (!isFolderRow(item))
        return;
    if (expand) {
        expanded_.insert(item.url);
        emit expandedChanged();
        // Read at once on the calling thread, unlike in reload(). A failed read is stored as an
        // empty list, and collapsing keeps the entry, so opening the folder again reads nothing
        // until a new listing replaces the children.
        if (!children_.contains(item.url)) {
            auto listing = contents(item.url, AppSettings::shared().showHidden());
            children_.insert(item.url, listing ? listing.value() : QList<FileItem>());
            emit childrenChanged();
        }
    } else {
        // The closing slash keeps neighbours apart: collapsing /a/b also closes /a/b/c, but not
        // /a/bc.
        const QString below = item.url + QLatin1Char('/');
        QSet<QString> kept;
        for (const QString& url : std::as_const(expanded_)) {
            if (url != item.url && !url.startsWith(below))
                kept.insert(url);
        }
        setExpandedSet(kept);
        if (!selection_.isEmpty() && selection_.cbegin()->startsWith(below))
            setSelection({item.url});
    }
    rebuildRowsKeepingSizes();
    enrichRows();
}

// Navigation -----------------------------------------------------------------------------

void PaneState::navigate(const QString& url, bool recordHistory,
                         const std::optional<QString>& select)
{
    // Brought to standard form first, so the comparison below isn't misled by another spelling of
    // the same path.
    const QString target = standardized(url);
    if (target == currentURL_) {
        // Going where the pane is changes nothing (not the selection); it lists again.
        reload();
        return;
    }
    // goBack() and goForward() move the stacks themselves and pass false. For a fresh step from B
    // to C with A behind, the back stack becomes A, B and the forward stack is emptied.
    if (recordHistory) {
        backStack_.append(currentURL_);
        emit backStackChanged();
        if (!forwardStack_.isEmpty()) {
            forwardStack_.clear();
            emit forwardStackChanged();
        }
    }
    // The location comes first, because the checks for Recents, the stored view mode, the watcher
    // and the reload below all depend on it.
    setCurrentURL(target);
    setArchiveLocation(ArchiveListing::current()->location(target));
    setPendingSelection(select);
    cancelFolderSizes();
    resetCloudStatuses();
    resetMediaInfo();
    setSelection({});
    // reload() also lists every folder in this set, so the old location's expanded folders must be
    // gone by then.
    setExpandedSet({});
    setChildren({});
    // Emptied before the filter is cleared: clearing it publishes allItems_, which would bring the
    // old folder's rows back. The empty list also lets reload() show that it is loading.
    setAllItems({});
    setTopItems({});
    setDisplayedItems({});
    setFilterText(QString());
    setEditingPath(false);
    setViewMode(isRecents() ? ViewMode::list : AppSettings::shared().viewMode(target));
    // Recents starts with the latest change on top.
    if (isRecents())
        sort(SortColumn::modified, false);
    if (!isRecents() && !isInArchive())
        AppSettings::shared().setLastFolder(currentURL_);
    startMonitoring();
    reload();
}

void PaneState::showItem(const QString& url)
{
    const QString item = standardized(url);
    const QString folder = parentOf(item);
    if (folder != currentURL_) {
        navigate(folder, true, item);
        return;
    }
    // navigate() returns before storing a selection when the folder stays the same, so it is
    // stored here, ahead of the reload that uses it.
    setPendingSelection(item);
    reload();
}

// From B with A behind, A is taken off the back stack, B goes onto the forward stack, and B is
// selected if it has a row in A.
void PaneState::goBack()
{
    if (backStack_.isEmpty())
        return;
    const QString target = backStack_.takeLast();
    emit backStackChanged();
    // Copied, as navigate() overwrites currentURL_ while the old path is still needed for the
    // selection.
    const QString leaving = currentURL_;
    forwardStack_.append(leaving);
    emit forwardStackChanged();
    navigate(target, false, leaving);
}

// The mirror of goBack(), except that no row is asked to be selected.
void PaneState::goForward()
{
    if (forwardStack_.isEmpty())
        return;
    const QString target = forwardStack_.takeLast();
    emit forwardStackChanged();
    backStack_.append(currentURL_);
    emit backStackChanged();
    navigate(target, false, std::nullopt);
}

void PaneState::goUp()
{
    if (!canGoUp())
        return;
    // An ordinary step that enters the history, with the folder just left selected in its parent.
    navigate(parentOf(currentURL_), true, currentURL_);
}

// Field stores ---------------------------------------------------------------------------

void PaneState::setCurrentURL(const QString& url)
{
    // Only stores and signals; the listing and the watcher are left to navigate().
    if (currentURL_ == url)
        return;
    currentURL_ = url;
    emit currentURLChanged();
}

void PaneState::setDisplayedItems(const QList<FileItem>& items)
{
    // Compares the rows themselves, so a reload that finds nothing new doesn't make the views
    // rebuild.
    if (displayedItems_ == items)
        return;
    displayedItems_ = items;
    emit displayedItemsChanged();
}

void PaneState::setAllItems(const QList<FileItem>& items)
{
    if (allItems_ == items)
        return;
    allItems_ = items;
    emit allItemsChanged();
}

void PaneState::setTopItems(const QList<FileItem>& items)
{
    if (topItems_ == items)
        return;
    topItems_ = items;
    emit topItemsChanged();
}

void PaneState::setChildren(const QHash<QString, QList<FileItem>>& children)
{
    if (children_ == children)
        return;
    children_ = children;
    emit childrenChanged();
}

void PaneState::setErrorMessage(const std::optional<QString>& message)
{
    if (errorMessage_ == message)
        return;
    errorMessage_ = message;
    emit errorMessageChanged();
}

void PaneState::setIsLoading(bool loading)
{
    if (isLoading_ == loading)
        return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void PaneState::setIsSearching(bool searching)
{
    if (isSearching_ == searching)
        return;
    isSearching_ = searching;
    emit isSearchingChanged();
}

// Unlike setExpanded(), this neither reads children nor rebuilds rows; the caller sees to that.
void PaneState::setExpandedSet(const QSet<QString>& expanded)
{
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    emit expandedChanged();
}

void PaneState::setArchiveLocation(const std::optional<ArchiveListing::Place>& location)
{
    if (archiveLocation_ == location)
        return;
    archiveLocation_ = location;
    emit archiveLocationChanged();
}

// Enrichment -----------------------------------------------------------------------------

void PaneState::enrichRows()
{
    // Follows each rebuild made by publish(), setSortOrder() and setExpanded(), since rows may
    // have come into view that have no details yet.
    updateFolderSizes();
    updateCloudStatuses();
    updateMediaInfo();
}
