// The pane model's facts found after a listing: cloud sync states, folder sizes and media facts.
#include "explorer/panes/pane_state.h"
#include "explorer/panes/pane_state_parts.h"

using namespace pane_parts;

// Cloud sync states -----------------------------------------------------------------------

bool PaneState::isCloudFolder() const
{
    return !isRecents() && !isInArchive() && CloudSync::isCloudLocation(currentURL_);
}

// Works in two stages: all new files are asked in one job, and its callback starts the folders,
// which go one by one.
void PaneState::updateCloudStatuses()
{
    if (!isCloudFolder())
        return;
    QStringList files;
    QStringList folders;
    for (const FileItem& row : std::as_const(displayedItems_)) {
        if (syncQueued_.contains(row.url))
            continue;
        // Marked when asked, not when answered, so a call while the job is still running does not
        // ask twice. The mark stays until resetCloudStatuses(), even for an item without a status.
        syncQueued_.insert(row.url);
        (row.isDirectory ? folders : files).append(row.url);
    }
    if (files.isEmpty() && folders.isEmpty())
        return;
    if (!syncCancel_)
        syncCancel_ = std::make_shared<CancelFlag>();
    const std::shared_ptr<CancelFlag> cancel = syncCancel_;
    runForPane(
        this,
        [files] {
            QList<std::pair<QString, CloudStatus>> found;
            for (const QString& file : files) {
                if (const auto state = CloudSync::ownStatus(file))
                    found.append({file, *state});
            }
            return found;
        },
        [this, cancel, folders](const QList<std::pair<QString, CloudStatus>>& found) {
            // This is the flag the job began with, not syncCancel_, which may belong to a later
            // run by now; a result from before a reset is dropped.
            if (cancel->isCancelled())
                return;
            QHash<QString, CloudStatus> statuses = syncStatuses_;
            for (const auto& [file, state] : found)
                statuses.insert(file, state);
            setSyncStatuses(statuses);
            examineCloudFolders(folders, cancel);
        });
}

void PaneState::examineCloudFolders(QStringList folders, const std::shared_ptr<CancelFlag>& cancel)
{
    if (folders.isEmpty())
        return;
    // Each callback passes on the shortened list, so folders A and B make two jobs in a row and
    // the empty list ends the chain.
    const QString folder = folders.takeFirst();
    runForPane(
        this, [folder, cancel] { return CloudSync::of(folder, *cancel, cloudFolderLimit); },
        [this, folder, folders, cancel](const std::optional<CloudStatus>& state) {
            if (cancel->isCancelled())
                return;
            QHash<QString, CloudStatus> statuses = syncStatuses_;
            // No answer clears an earlier status rather than leaving it stale.
            if (state)
                statuses.insert(folder, *state);
            else
                statuses.remove(folder);
            setSyncStatuses(statuses);
            examineCloudFolders(folders, cancel);
        });
}

void PaneState::resetCloudStatuses()
{
    if (syncCancel_) {
        // Running jobs keep their own pointer to the raised flag; dropping the member makes the
        // next update create a fresh, unraised one.
        syncCancel_->cancel();
        syncCancel_.reset();
    }
    syncQueued_.clear();
    setSyncStatuses({});
}

void PaneState::setSyncStatuses(const QHash<QString, CloudStatus>& statuses)
{
    // Callers hand over a changed copy, so the old and new tables can be compared here and the
    // signal is sent only for a difference.
    if (syncStatuses_ == statuses)
        return;
    syncStatuses_ = statuses;
    emit syncStatusesChanged();
}

// Folder sizes ---------------------------------------------------------------------------

bool PaneState::showsFolderSizes() const
{
    return AppSettings::shared().calculateFolderSizes() && viewMode_ == ViewMode::list &&
           !isRecursiveResult();
}

void PaneState::updateFolderSizes()
{
    if (!showsFolderSizes()) {
        cancelFolderSizes();
        return;
    }
    bool sizeChanged = false;
    bool forgot = false;
    bool queued = false;
    for (const FileItem& row : std::as_const(displayedItems_)) {
        if (!row.isDirectory || row.isSymlink || row.isVirtual || sizeQueued_.contains(row.url))
            continue;
        if (const auto cached = FolderSizeCache::shared().size(row.url, row.modified)) {
            const auto known = folderSizes_.constFind(row.url);
            if (known == folderSizes_.cend() || *known != *cached) {
                folderSizes_.insert(row.url, *cached);
                sizeChanged = true;
            }
            continue;
        }
        // remove() must stand before the ||: with forgot first, a second outdated size would no
        // longer be removed. Without its size the row shows an ellipsis until it is measured
        // again.
        forgot = folderSizes_.remove(row.url) > 0 || forgot;
        sizeQueue_.append(row);
        // The url stays in sizeQueued_ while its folder is measured, after it has left sizeQueue_,
        // so an update in between does not queue it twice.
        sizeQueued_.insert(row.url);
        queued = true;
    }
    if (sizeChanged || forgot)
        emit folderSizesChanged();
    if (queued)
        startSizeWorker();
    if (sizeChanged && sortColumn() == SortColumn::size)
        rebuildRowsKeepingSizes();
}

void PaneState::cancelFolderSizes()
{
    if (!sizeCancel_ && sizeQueue_.isEmpty() && folderSizes_.isEmpty())
        return;
    if (sizeCancel_)
        sizeCancel_->cancel();
    sizeCancel_.reset();
    // A job may still be running. Its callback sees the raised flag and returns before touching
    // any field, so a new worker can start at once.
    sizeWorkerRunning_ = false;
    sizeQueue_.clear();
    sizeQueued_.clear();
    if (!folderSizes_.isEmpty()) {
        folderSizes_.clear();
        emit folderSizesChanged();
    }
}

void PaneState::startSizeWorker()
{
    if (sizeWorkerRunning_ || sizeQueue_.isEmpty())
        return;
    sizeCancel_ = std::make_shared<CancelFlag>();
    sizeWorkerRunning_ = true;
    measureNextFolder(sizeCancel_);
}

void PaneState::measureNextFolder(const std::shared_ptr<CancelFlag>& cancel)
{
    // Also reached after the callback's signal and rebuild, during which the run could have been
    // cancelled.
    if (cancel->isCancelled())
        return;
    if (sizeQueue_.isEmpty()) {
        sizeWorkerRunning_ = false;
        return;
    }
    const FileItem row = sizeQueue_.takeFirst();
    runForPane(
        this, [url = row.url, cancel] { return FolderSizer::compute(url, *cancel); },
        [this, row, cancel](const std::optional<qint64>& size) {
            if (cancel->isCancelled())
                return;
            if (!size) {
                sizeWorkerRunning_ = false;
                return;
            }
            // The date is the one listed before the walk. If the folder's date moves on
            // afterwards, the next listing does not match the entry and the folder is measured
            // again.
            FolderSizeCache::shared().store(*size, row.url, row.modified);
            sizeQueued_.remove(row.url);
            folderSizes_.insert(row.url, *size);
            emit folderSizesChanged();
            if (sortColumn() == SortColumn::size)
                rebuildRowsKeepingSizes();
            measureNextFolder(cancel);
        });
}

QString PaneState::sizeText(const FileItem& item) const
{
    static const QString dash = QStringLiteral("\u2013");
    if (!item.isDirectory)
        return ByteCount::fileText(item.size);
    const bool shown = showsFolderSizes();
    // Folders inside an archive are never queued by updateFolderSizes(); their sizes come from the
    // archive's listing.
    if (item.isVirtual) {
        if (!shown || !archiveLocation_)
            return dash;
        const auto size =
            ArchiveListing::current()->folderSize(item.url, archiveLocation_->archive);
        return size ? ByteCount::fileText(*size) : dash;
    }
    if (!shown || item.isSymlink)
        return dash;
    const auto size = folderSizes_.constFind(item.url);
    // Not measured yet: the ellipsis stands for a size to come, the dash for none to show.
    if (size == folderSizes_.cend())
        return QStringLiteral("\u2026");
    return ByteCount::fileText(*size);
}

// Media facts ----------------------------------------------------------------------------

void PaneState::updateMediaInfo()
{
    AppSettings& settings = AppSettings::shared();
    const bool columnShown = std::any_of(
        std::begin(mediaColumns), std::end(mediaColumns), [&settings](const char* column) {
            return settings.columnVisibility(QLatin1String(column)) ==
                   AppSettings::ColumnVisibility::visible;
        });
    if (!columnShown || viewMode_ != ViewMode::list || isInArchive())
        return;
    QStringList candidates;
    for (const FileItem& row : std::as_const(displayedItems_)) {
        if (row.isDirectory || mediaQueued_.contains(row.url) ||
            MediaReader::kindOf(row.name) == MediaReader::MediaKind::none)
            continue;
        candidates.append(row.url);
        // A file without facts stays marked as well, so it is not read again until
        // resetMediaInfo().
        mediaQueued_.insert(row.url);
    }
    if (candidates.isEmpty())
        return;
    if (!mediaCancel_)
        mediaCancel_ = std::make_shared<CancelFlag>();
    readMediaChunk(candidates, 0, mediaCancel_);
}

void PaneState::readMediaChunk(QStringList urls, qsizetype from,
                               const std::shared_ptr<CancelFlag>& cancel)
{
    // If mediaChunk were 20, 50 files would be read from 0, 20 and 40, the last chunk holding 10,
    // and the call with 60 would end the chain.
    if (from >= urls.size())
        return;
    const QStringList chunk = urls.mid(from, mediaChunk);
    using Found = QList<std::pair<QString, MediaInfo>>;
    runForPane(
        this,
        [chunk, cancel] {
            Found found;
            for (const QString& url : chunk) {
                // Once cancelled, the remaining files are passed over unread; the callback throws
                // the partial list away.
                if (cancel->isCancelled())
                    continue;
                if (auto info = MediaReader::read(url))
                    found.append({url, *info});
            }
            return found;
        },
        [this, urls = std::move(urls), from, cancel](const Found& found) {
            if (cancel->isCancelled())
                return;
            // A chunk without facts changes nothing, so it costs no signal and no rebuild; the
            // next chunk follows in either case.
            if (!found.isEmpty()) {
                for (const auto& [url, info] : found)
                    mediaInfo_.insert(url, info);
                emit mediaInfoChanged();
                rebuildRowsKeepingSizes();
            }
            readMediaChunk(urls, from + mediaChunk, cancel);
        });
}

void PaneState::resetMediaInfo()
{
    if (mediaCancel_) {
        // Chunks under way see the flag and end their chain; clearing the marks lets the next
        // updateMediaInfo() ask for the same files again.
        mediaCancel_->cancel();
        mediaCancel_.reset();
    }
    mediaQueued_.clear();
    if (!mediaInfo_.isEmpty()) {
        mediaInfo_.clear();
        emit mediaInfoChanged();
    }
}
