// The pane model's filter and its searches by name and by content.
#include "platform/file_system.h"
#include "explorer/panes/pane_state.h"
#include "explorer/panes/folder_entry.h"
#include "explorer/panes/pane_state_parts.h"

using namespace pane_parts;

// Filter and search ------------------------------------------------------------------------

void PaneState::setFilterText(const QString& text)
{
    // The same text again leaves a running search undisturbed; the two switches below apply the
    // filter even when unchanged.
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

// Tells whether the rows may come from more than one folder. In Recents that holds without a
// filter; elsewhere a filter of only spaces or tabs counts as none, whatever the switches say.
bool PaneState::isRecursiveResult() const
{
    if (isRecents())
        return true;
    if (!recursiveSearch_ && !(contentSearch_ && !isInArchive()))
        return false;
    return !trimmedOfSpacesAndTabs(filterText_).isEmpty();
}

// Decides where the rows come from: the whole listing, a contents search, a search by name through
// the folders below, or the listing filtered by name. The contents search is asked first, so it
// wins when both switches are on.
void PaneState::applyFilter()
{
    // An earlier search must be cancelled before anything is published, or its late result would
    // replace the newer rows.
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
    // A cancelled search returns without resetting the searching state, so the paths that start no
    // new search have to do it.
    setIsSearching(false);
    publish(kept);
}

void PaneState::startNameSearch(const QString& pattern)
{
    // Taken now, for the search runs in the background while the pane may go elsewhere. A place
    // inside an archive sends the search to the archive's listing instead of the disk.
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
            // These rows arrive after applyListing() has sent its own signal, so it is sent again
            // for them.
            emit listingApplied();
        });
}

// Walks the tree with a stack of its own instead of recursion, holding one open folder for each
// level it is in. A folder that can't be opened adds nothing, and a cancelled walk returns what it
// had found, which the caller drops.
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
        // Fetched anew on each pass: adding a level may move the vector's contents, so this
        // reference must not be used after the push below.
        Level& level = levels.back();
        const dirent* entry = ::readdir(level.handle.get());
        if (!entry) {
            levels.pop_back();
            continue;
        }
        // Following these two would list the same folder again or climb out of the searched one.
        if (isDotOrDotDot(entry->d_name))
            continue;
        const QString name = platform::decodePath(entry->d_name);
        // Coming before the descent, this keeps out everything below a hidden folder too.
        if (!showHidden && (name.startsWith(QLatin1Char('.')) || level.hidden.contains(name)))
            continue;
        if (cancel.isCancelled() || found.size() >= limit)
            break;
        const QString path = childPath(level.path, name);
        // Matching and descending are independent: a folder that matches is found and still
        // entered, and one that doesn't match is entered for what it holds.
        if (matches(name)) {
            if (auto item = FileItem::make(path, level.hidden))
                found.append(std::move(*item));
        }
        if (isFolderEntry(*entry, path)) {
            // Links are not followed: a link to a folder is found, its contents are not.
            if (FolderHandle inner = openFolder(path)) {
                QSet<QString> hidden = FileItem::hiddenNamesIn(path);
                levels.push_back({std::move(inner), path, std::move(hidden)});
            }
        }
    }
    return found;
}

// The search starts after a delay. Each further change of the text cancels this flag through
// applyFilter(), so a delayed call that has been overtaken ends at its first check.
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
            // The pane may be closed during the delay; the guarded pointer is then null and
            // nothing is started.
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

// The common end of the filter and both searches. The top rows are stored first because the
// rebuild reads them, and the details are asked for once the new rows stand.
void PaneState::publish(const QList<FileItem>& items)
{
    setTopItems(items);
    rebuildRowsKeepingSizes();
    enrichRows();
}
