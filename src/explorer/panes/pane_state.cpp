#include "explorer/panes/pane_state.h"

#include "explorer/app_settings.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/work_crew.h"
#include "explorer/panes/content_search.h"
#include "explorer/panes/folder_sizer.h"
#include "explorer/panes/media_reader.h"
#include "explorer/panes/recent_files.h"
#include "platform/debouncer.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// The pane lists again this long after the last change in its folder.
constexpr platform::Duration reloadDelay = platform::seconds(0.2);

// Folders of this many entries and more are listed in parts, on this many threads beside the
// listing one: asking each entry for its facts is most of a listing's time.
constexpr size_t parallelListing = 4096;
constexpr size_t listingHelpers = 3;

size_t listingThreads()
{
    // Asked once: the system reads it from files.
    static const size_t count = std::max(1u, std::thread::hardware_concurrency());
    return count;
}

// Runs `work` on the shared pool and `then` with its result on the pane's thread; nothing runs
// when the pane is gone by then.
template <typename Work, typename Then> void runForPane(PaneState* pane, Work work, Then then)
{
    using Result = decltype(work());
    auto* watcher = new QFutureWatcher<Result>(pane);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, pane, [watcher, then] {
        then(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(work)));
}

// An absolute path with "." and ".." resolved and no trailing "/".
QString standardized(const QString& url)
{
    const QString clean = QDir::cleanPath(url);
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The path with every link in it resolved, for an item that exists; else the path itself.
QString resolvedPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? standardized(path) : canonical;
}

// The Details view's columns that show media facts.
constexpr const char* mediaColumns[] = {"dimensions", "duration", "dateTaken"};

bool isFolderRow(const FileItem& item)
{
    return item.isDirectory && !item.isPackage;
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

using FolderHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

FolderHandle openFolder(const QString& path)
{
    return FolderHandle(::opendir(QFile::encodeName(path).constData()), &::closedir);
}

} // namespace

struct PaneState::Listing {
    std::optional<FileOpError> error;
    QList<FileItem> items;
    QHash<QString, QList<FileItem>> children;
};

PaneState::PaneState(const QString& url, QObject* parent)
    : QObject(parent), id_(QUuid::createUuid()), currentURL_(standardized(url))
{
    archiveLocation_ = ArchiveListing::current()->location(currentURL_);
    viewMode_ = AppSettings::shared().viewMode(currentURL_);
    reloadDebounce_ = std::make_unique<platform::Debouncer>(
        platform::Platform::current().scheduler(), reloadDelay, [this] { reload(); });
    startMonitoring();
    reload();
}

PaneState::~PaneState()
{
    // Background work still running for the pane stops at its next check.
    for (const auto& flag : {loadCancel_, searchCancel_, sizeCancel_, mediaCancel_, syncCancel_}) {
        if (flag)
            flag->cancel();
    }
}

const QString& PaneState::recentsURL()
{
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
    return currentURL_.mid(currentURL_.lastIndexOf(QLatin1Char('/')) + 1);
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
    if (!isRecents())
        AppSettings::shared().setViewMode(mode, currentURL_);
}

void PaneState::setSortOrder(const SortOrder& order)
{
    if (sortOrder_ != order) {
        sortOrder_ = order;
        emit sortOrderChanged();
    }
    rebuildRowsKeepingSizes();
    enrichRows();
}

SortColumn::Value PaneState::sortColumn() const
{
    return sortOrder_.isEmpty() ? SortColumn::name : sortOrder_.first().column();
}

void PaneState::sort(SortColumn::Value column, std::optional<bool> ascending)
{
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

// Filter and search ------------------------------------------------------------------------

void PaneState::setFilterText(const QString& text)
{
    if (filterText_ == text)
        return;
    filterText_ = text;
    emit filterTextChanged();
    applyFilter();
}

void PaneState::setRecursiveSearch(bool recursive)
{
    if (recursiveSearch_ != recursive) {
        recursiveSearch_ = recursive;
        emit recursiveSearchChanged();
    }
    applyFilter();
}

void PaneState::setContentSearch(bool content)
{
    if (contentSearch_ != content) {
        contentSearch_ = content;
        emit contentSearchChanged();
    }
    applyFilter();
}

bool PaneState::isRecursiveResult() const
{
    if (isRecents())
        return true;
    if (!recursiveSearch_ && !(contentSearch_ && !isInArchive()))
        return false;
    return !trimmedOfSpacesAndTabs(filterText_).isEmpty();
}

void PaneState::applyFilter()
{
    if (searchCancel_)
        searchCancel_->cancel();
    const QString pattern = trimmedOfSpacesAndTabs(filterText_);
    if (pattern.isEmpty()) {
        setIsSearching(false);
        publish(allItems_);
        return;
    }
    // A contents search replaces the name filter; inside archives and in Recents the content
    // switch does nothing.
    if (contentSearch_ && !isInArchive() && !isRecents()) {
        searchContents(pattern);
        return;
    }
    if (recursiveSearch_ && !isRecents()) {
        startNameSearch(pattern);
        return;
    }
    const NameMatcher::Matcher matches = NameMatcher::make(pattern);
    QList<FileItem> kept;
    for (const FileItem& item : allItems_) {
        if (matches(item.name))
            kept.append(item);
    }
    setIsSearching(false);
    publish(kept);
}

void PaneState::startNameSearch(const QString& pattern)
{
    const std::optional<ArchiveListing::Place> place = archiveLocation_;
    const QString folder = currentURL_;
    const bool showHidden = AppSettings::shared().showHidden();
    auto cancel = std::make_shared<CancelFlag>();
    searchCancel_ = cancel;
    setIsSearching(true);
    runForPane(
        this,
        [place, folder, pattern, showHidden, cancel] {
            const NameMatcher::Matcher matches = NameMatcher::make(pattern);
            if (place)
                return ArchiveListing::current()->search(*place, matches, showHidden, searchLimit,
                                                         cancel->token());
            return searchNames(folder, matches, showHidden, searchLimit, *cancel);
        },
        [this, cancel](const QList<FileItem>& found) {
            if (cancel->isCancelled())
                return;
            setIsSearching(false);
            publish(found);
            emit listingApplied();
        });
}

QList<FileItem> PaneState::searchNames(const QString& folder, const NameMatcher::Matcher& matches,
                                       bool showHidden, int limit, const CancelFlag& cancel)
{
    struct Level {
        FolderHandle handle;
        QString path;
        QSet<QString> hidden;
    };
    QList<FileItem> found;
    std::vector<Level> levels;
    if (FolderHandle root = openFolder(folder))
        levels.push_back({std::move(root), folder, FileItem::hiddenNamesIn(folder)});
    // Depth first: a folder's entries right after the folder itself.
    while (!levels.empty()) {
        Level& level = levels.back();
        const dirent* entry = ::readdir(level.handle.get());
        if (!entry) {
            levels.pop_back();
            continue;
        }
        if (isDotOrDotDot(entry->d_name))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!showHidden && (name.startsWith(QLatin1Char('.')) || level.hidden.contains(name)))
            continue;
        if (cancel.isCancelled() || found.size() >= limit)
            break;
        const QString path = childPath(level.path, name);
        if (matches(name)) {
            if (auto item = FileItem::make(path, level.hidden))
                found.append(std::move(*item));
        }
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder =
                ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder) {
            // Links are not followed: a link to a folder is found, its contents are not.
            if (FolderHandle inner = openFolder(path)) {
                QSet<QString> hidden = FileItem::hiddenNamesIn(path);
                levels.push_back({std::move(inner), path, std::move(hidden)});
            }
        }
    }
    return found;
}

void PaneState::searchContents(const QString& text)
{
    const QString folder = currentURL_;
    const bool showHidden = AppSettings::shared().showHidden();
    auto cancel = std::make_shared<CancelFlag>();
    searchCancel_ = cancel;
    setIsSearching(true);
    // Only the text typed last within the delay is searched.
    const QPointer<PaneState> pane(this);
    platform::Platform::current().scheduler().after(
        platform::seconds(contentSearchDelay), [pane, folder, text, showHidden, cancel] {
            if (!pane || cancel->isCancelled())
                return;
            runForPane(
                pane.data(),
                [folder, text, showHidden, cancel] {
                    return ContentSearch::run(text, folder, showHidden, searchLimit, *cancel);
                },
                [pane, cancel](const QList<FileItem>& found) {
                    if (!pane || cancel->isCancelled())
                        return;
                    pane->setIsSearching(false);
                    pane->publish(found);
                    emit pane->listingApplied();
                });
        });
}

void PaneState::publish(const QList<FileItem>& items)
{
    setTopItems(items);
    rebuildRowsKeepingSizes();
    enrichRows();
}

// Rows -----------------------------------------------------------------------------------

void PaneState::rebuildRowsKeepingSizes()
{
    QList<FileItem> rows;
    rows.reserve(topItems_.size());
    addRows(rows, topItems_, 0);
    setDisplayedItems(rows);
}

void PaneState::addRows(QList<FileItem>& rows, const QList<FileItem>& items, qsizetype depth) const
{
    QList<FileItem> measured = items;
    if (!folderSizes_.isEmpty() || !mediaInfo_.isEmpty()) {
        for (FileItem& item : measured) {
            const auto size = folderSizes_.constFind(item.url);
            item.folderSize =
                size == folderSizes_.cend() ? std::nullopt : std::optional<qint64>(*size);
            const auto media = mediaInfo_.constFind(item.url);
            item.media =
                media == mediaInfo_.cend() ? std::nullopt : std::optional<MediaInfo>(*media);
        }
    }
    for (FileItem& item : sorted(measured)) {
        item.depth = depth;
        rows.append(item);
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
        if (!children_.contains(item.url)) {
            auto listing = contents(item.url, AppSettings::shared().showHidden());
            children_.insert(item.url, listing ? listing.value() : QList<FileItem>());
            emit childrenChanged();
        }
    } else {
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

// Cloud sync states -----------------------------------------------------------------------

bool PaneState::isCloudFolder() const
{
    return !isRecents() && !isInArchive() && CloudSync::isCloudLocation(currentURL_);
}

void PaneState::updateCloudStatuses()
{
    if (!isCloudFolder())
        return;
    QStringList files;
    QStringList folders;
    for (const FileItem& row : std::as_const(displayedItems_)) {
        if (syncQueued_.contains(row.url))
            continue;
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
    const QString folder = folders.takeFirst();
    runForPane(
        this, [folder, cancel] { return CloudSync::of(folder, *cancel, cloudFolderLimit); },
        [this, folder, folders, cancel](const std::optional<CloudStatus>& state) {
            if (cancel->isCancelled())
                return;
            QHash<QString, CloudStatus> statuses = syncStatuses_;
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
        syncCancel_->cancel();
        syncCancel_.reset();
    }
    syncQueued_.clear();
    setSyncStatuses({});
}

void PaneState::setSyncStatuses(const QHash<QString, CloudStatus>& statuses)
{
    if (syncStatuses_ == statuses)
        return;
    syncStatuses_ = statuses;
    emit syncStatusesChanged();
}

// Navigation -----------------------------------------------------------------------------

void PaneState::navigate(const QString& url, bool recordHistory,
                         const std::optional<QString>& select)
{
    const QString target = standardized(url);
    if (target == currentURL_) {
        // Going where the pane is changes nothing (not the selection); it lists again.
        reload();
        return;
    }
    if (recordHistory) {
        backStack_.append(currentURL_);
        emit backStackChanged();
        if (!forwardStack_.isEmpty()) {
            forwardStack_.clear();
            emit forwardStackChanged();
        }
    }
    setCurrentURL(target);
    setArchiveLocation(ArchiveListing::current()->location(target));
    setPendingSelection(select);
    cancelFolderSizes();
    resetCloudStatuses();
    resetMediaInfo();
    setSelection({});
    setExpandedSet({});
    setChildren({});
    setAllItems({});
    setTopItems({});
    setDisplayedItems({});
    setFilterText(QString());
    setEditingPath(false);
    setViewMode(isRecents() ? ViewMode::list : AppSettings::shared().viewMode(target));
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
    setPendingSelection(item);
    reload();
}

void PaneState::goBack()
{
    if (backStack_.isEmpty())
        return;
    const QString target = backStack_.takeLast();
    emit backStackChanged();
    const QString leaving = currentURL_;
    forwardStack_.append(leaving);
    emit forwardStackChanged();
    navigate(target, false, leaving);
}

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
    navigate(parentOf(currentURL_), true, currentURL_);
}

// Listing --------------------------------------------------------------------------------

void PaneState::reload()
{
    const QString url = currentURL_;
    const bool showHidden = AppSettings::shared().showHidden();
    const QSet<QString> expanded = expanded_;
    const bool recents = isRecents();
    const quint64 generation = ++loadGeneration_;
    if (loadCancel_)
        loadCancel_->cancel();
    auto cancel = std::make_shared<CancelFlag>();
    loadCancel_ = cancel;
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
    QSet<QString> kept;
    for (const FileItem& row : std::as_const(displayedItems_)) {
        if (selection_.contains(row.url))
            kept.insert(row.url);
    }
    setSelection(kept);
}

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
    monitor_.reset();
    if (isRecents() || isInArchive())
        return;
    monitor_ = FolderWatcher::make(currentURL_, [this] { scheduleReload(); });
}

void PaneState::scheduleReload()
{
    reloadDebounce_->trigger();
}

FileResult<QList<FileItem>> PaneState::contents(const QString& url, bool showHidden,
                                                const CancelFlag* cancel)
{
    const auto archives = ArchiveListing::current();
    if (const auto place = archives->location(url))
        return archives->items(*place, showHidden, cancel ? cancel->token() : std::stop_token());

    const int folder = ::open(QFile::encodeName(url).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    const auto listPart = [&](size_t first, size_t end) {
        QList<FileItem> part;
        part.reserve(qsizetype(end - first));
        for (size_t i = first; i < end; ++i) {
            if (cancel && (i - first) % 256 == 0 && cancel->isCancelled()) {
                cancelled = true;
                break;
            }
            const QString name = QFile::decodeName(names[i]);
            if (!showHidden && (name.startsWith(QLatin1Char('.')) || hidden.contains(name)))
                continue;
            platform::FolderEntry entry;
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
        const size_t each = (names.size() + partCount - 1) / partCount;
        for (size_t part = 1; part < partCount; ++part)
            crew.hand([&, part] {
                parts[part] = listPart(part * each, std::min(names.size(), (part + 1) * each));
            });
        parts[0] = listPart(0, std::min(names.size(), each));
        crew.finish();
    }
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

// Field stores ---------------------------------------------------------------------------

void PaneState::setCurrentURL(const QString& url)
{
    if (currentURL_ == url)
        return;
    currentURL_ = url;
    emit currentURLChanged();
}

void PaneState::setDisplayedItems(const QList<FileItem>& items)
{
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
    updateFolderSizes();
    updateCloudStatuses();
    updateMediaInfo();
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
        forgot = folderSizes_.remove(row.url) > 0 || forgot;
        sizeQueue_.append(row);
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
    if (from >= urls.size())
        return;
    const QStringList chunk = urls.mid(from, mediaChunk);
    using Found = QList<std::pair<QString, MediaInfo>>;
    runForPane(
        this,
        [chunk, cancel] {
            Found found;
            for (const QString& url : chunk) {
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
        mediaCancel_->cancel();
        mediaCancel_.reset();
    }
    mediaQueued_.clear();
    if (!mediaInfo_.isEmpty()) {
        mediaInfo_.clear();
        emit mediaInfoChanged();
    }
}
