// The pane model's listing of its folder: reading it, applying it, following its changes.
#include "platform/file_system.h"
#include "explorer/panes/pane_state.h"
#include "explorer/panes/pane_state_parts.h"

using namespace pane_parts;

// Listing --------------------------------------------------------------------------------

void PaneState::reload()
{
    // The background work runs on copies taken here, so its first function reads no member of the
    // pane, which may have moved on by then.
    const QString url = currentURL_;
    const bool showHidden = AppSettings::shared().showHidden();
    const QSet<QString> expanded = expanded_;
    const bool recents = isRecents();
    // With loads 4 and 5 started in a row, the result of 4 finds loadGeneration_ at 5 and is
    // dropped. Cancelling the older flag only saves work; it is this number that decides which
    // result counts.
    const quint64 generation = ++loadGeneration_;
    if (loadCancel_)
        loadCancel_->cancel();
    auto cancel = std::make_shared<CancelFlag>();
    loadCancel_ = cancel;
    // While rows are already there, a repeated load leaves the loading state alone.
    if (allItems_.isEmpty())
        setIsLoading(true);
    runForPane(
        this,
        [url, showHidden, expanded, recents, cancel] {
            Listing listing;
            if (recents) {
                listing.items = RecentFiles::fetch(recentsLimit);
                return listing;
            }
            auto items = contents(url, showHidden, cancel.get());
            if (!items) {
                listing.error = items.error();
                return listing;
            }
            listing.items = std::move(items.value());
            // Only the listed folder itself can give the load an error. An expanded folder that
            // can't be read gets an empty list, and the rest is still shown.
            for (const QString& folder : expanded) {
                if (cancel->isCancelled())
                    break;
                auto inner = contents(folder, showHidden, cancel.get());
                listing.children.insert(folder, inner ? inner.value() : QList<FileItem>());
            }
            return listing;
        },
        [this, generation, url](const Listing& listing) {
            // A newer load, or another location, owns the rows now.
            if (generation != loadGeneration_ || url != currentURL_)
                return;
            applyListing(listing);
        });
}

// The order matters: applyFilter() makes the rows that selectAfterListing() looks through, and the
// pending selection may be dropped only after that.
void PaneState::applyListing(const Listing& listing)
{
    setIsLoading(false);
    if (listing.error) {
        setAllItems({});
        setErrorMessage(listingMessage(*listing.error));
    } else {
        setAllItems(listing.items);
        setChildren(listing.children);
        setErrorMessage(std::nullopt);
    }
    // A new listing has every row examined again.
    syncQueued_.clear();
    applyFilter();
    selectAfterListing();
    setPendingSelection(std::nullopt);
    emit listingApplied();
}

// The pending path is looked for first as written, then with links resolved. If neither finds a
// row, the present selection is kept as far as its rows remain.
void PaneState::selectAfterListing()
{
    if (pendingSelection_) {
        const QString& wanted = *pendingSelection_;
        for (const FileItem& row : std::as_const(displayedItems_)) {
            if (row.url == wanted) {
                setSelection({row.url});
                return;
            }
        }
        // Through links: compare where both lead. A row's folder is resolved once.
        const QString resolvedWanted = resolvedPath(wanted);
        QHash<QString, QString> resolvedFolders;
        for (const FileItem& row : std::as_const(displayedItems_)) {
            QString resolvedRow;
            // A link has to be resolved itself, while for a plain row resolving its folder is
            // enough. If /home/a leads to /data/a, a wanted /home/a/x becomes /data/a/x and
            // matches the row x listed in /data/a.
            if (row.isSymlink || row.isVirtual) {
                resolvedRow = row.isVirtual ? row.url : resolvedPath(row.url);
            } else {
                const QString folder = parentOf(row.url);
                auto known = resolvedFolders.find(folder);
                if (known == resolvedFolders.end())
                    known = resolvedFolders.insert(folder, resolvedPath(folder));
                resolvedRow = childPath(*known, row.name);
            }
            if (resolvedRow == resolvedWanted) {
                setSelection({row.url});
                return;
            }
        }
    }
    // Paths whose rows are gone leave the selection here.
    QSet<QString> kept;
    for (const FileItem& row : std::as_const(displayedItems_)) {
        if (selection_.contains(row.url))
            kept.insert(row.url);
    }
    setSelection(kept);
}

// Does more than reload(): known sizes, cloud statuses and media details are dropped first, so
// they are gathered anew for the new rows.
void PaneState::refresh()
{
    // What changed deep inside a folder leaves its date alone: measure it again.
    QStringList measurable;
    for (const FileItem& row : std::as_const(displayedItems_)) {
        if (row.isDirectory && !row.isSymlink && !row.isVirtual)
            measurable.append(row.url);
    }
    FolderSizeCache::shared().invalidate(measurable);
    cancelFolderSizes();
    resetCloudStatuses();
    resetMediaInfo();
    reload();
}

void PaneState::startMonitoring()
{
    // The old watcher goes first, so a pane that enters Recents or an archive no longer hears of
    // the folder it left.
    monitor_.reset();
    if (isRecents() || isInArchive())
        return;
    monitor_ = FolderWatcher::make(currentURL_, [this] { scheduleReload(); });
}

void PaneState::scheduleReload()
{
    reloadDebounce_->trigger();
}

// Called on a background thread by reload() and directly by setExpanded(), which passes no flag
// and so waits for the whole listing. The result is a complete list or an error, not a part of
// one.
FileResult<QList<FileItem>> PaneState::contents(const QString& url, bool showHidden,
                                                const CancelFlag* cancel)
{
    const auto archives = ArchiveListing::current();
    if (const auto place = archives->location(url))
        return archives->items(*place, showHidden, cancel ? cancel->token() : std::stop_token());

    // O_DIRECTORY makes anything but a folder fail here. The entries are later read by name
    // against this descriptor, so it has to stay open until every part is done.
    const int folder = ::open(platform::encodePath(url).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return FileOpError::system(errno);
    const FileTree::Descriptor closing(folder);
    const QSet<QString> hidden = FileItem::hiddenNamesIn(url);
    std::vector<QByteArray> names;
    if (const int error = platform::listFolderNames(folder, &names))
        return FileOpError::system(error);

    // Each entry asked for its facts, a part of a large folder on each of a few threads; the
    // parts are put together in the folder's order.
    std::atomic<bool> cancelled{false};
    // Runs on several threads at once: it reads the shared names, fills a list of its own and
    // writes nothing shared but the atomic flag.
    const auto listPart = [&](size_t first, size_t end) {
        QList<FileItem> part;
        part.reserve(qsizetype(end - first));
        for (size_t i = first; i < end; ++i) {
            // The flag is looked at for entries 0, 256, 512 and so on of each part, counted from
            // the part's own start.
            if (cancel && (i - first) % 256 == 0 && cancel->isCancelled()) {
                cancelled = true;
                break;
            }
            const QString name = platform::decodePath(names[i]);
            if (!showHidden && (name.startsWith(QLatin1Char('.')) || hidden.contains(name)))
                continue;
            platform::FolderEntry entry;
            // An entry whose facts can't be read, such as one deleted since the names were taken,
            // is left out without failing the listing.
            if (platform::readFolderEntry(folder, names[i].constData(), &entry))
                part.append(FileItem::listed(childPath(url, name), name, entry, hidden));
        }
        return part;
    };
    const size_t partCount =
        names.size() < parallelListing ? 1 : size_t(std::min(listingHelpers + 1, listingThreads()));
    std::vector<QList<FileItem>> parts(partCount);
    {
        WorkCrew crew(int(partCount) - 1);
        // Rounded up so that no name is left over: 10 names in 4 parts give 3 each, as 0 to 3, 3
        // to 6, 6 to 9 and 9 to 10.
        const size_t each = (names.size() + partCount - 1) / partCount;
        for (size_t part = 1; part < partCount; ++part)
            crew.hand([&, part] {
                parts[part] = listPart(part * each, std::min(names.size(), (part + 1) * each));
            });
        // The calling thread does the first part itself, which is why the crew has one helper
        // fewer than there are parts.
        parts[0] = listPart(0, std::min(names.size(), each));
        crew.finish();
    }
    // Parts cut short by the flag would look like a folder with fewer entries, so they are given
    // up as ECANCELED.
    if (cancelled || (cancel && cancel->isCancelled()))
        return FileOpError::system(ECANCELED);
    QList<FileItem> items = std::move(parts[0]);
    for (size_t part = 1; part < partCount; ++part)
        items.append(std::move(parts[part]));
    return items;
}

QString PaneState::listingMessage(const FileOpError& error)
{
    if (error.code == EACCES || error.code == EPERM)
        return tr("This folder's permissions don't let you open it.");
    return error.localizedDescription();
}
