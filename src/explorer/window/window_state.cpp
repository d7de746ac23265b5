/*
 * Keeps a window's tabs and the fields shown beside its panes, and carries out its tab, opening
 * and preview commands. Setters store a value and emit the matching signal, most of them only when
 * the value differs, so a command acts by setting fields rather than by touching widgets. Commands
 * that need real files go through withFiles, which calls its action at once or after a background
 * extraction; opening then continues in openFiles, and the preview in setPreviewURL. The selection
 * is kept as a tab's id and looked up on each use, so inserting or moving tabs does not disturb
 * it. The tab list always holds at least one tab, and currentTab relies on that.
 */
#include "explorer/window/window_state.h"

#include "explorer/app_settings.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_op_error.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/panes/pane_state.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QApplication>
#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Every window state made so far, the freed ones until the next lookup drops them.
QList<QPointer<WindowState>>& registry()
{
    static QList<QPointer<WindowState>> states;
    return states;
}

// Stores a value; true when it differed.
template <typename T> bool change(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Gives -1 when no tab has the id. The callers differ on that: currentTab falls back to the first
// tab, newTab appends, while closing, selecting by offset and moving leave the list alone.
qsizetype indexOfTab(const QList<std::shared_ptr<TabState>>& tabs, const QUuid& id)
{
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        if (tabs[i]->id() == id)
            return i;
    }
    return -1;
}

} // namespace

WindowState::WindowState(const QString& url, QObject* parent) : QObject(parent)
{
    tabs_.append(makeTab(url));
    // Set directly and without a signal, since nothing can be connected to this object yet.
    selectedTabID_ = tabs_.first()->id();
    registry().append(QPointer<WindowState>(this));
}

WindowState::~WindowState() = default;

WindowState* WindowState::state(const QWidget* window)
{
    QList<QPointer<WindowState>>& states = registry();
    states.removeIf([](const QPointer<WindowState>& state) { return state.isNull(); });
    for (const QPointer<WindowState>& state : states) {
        // With a null window this matches the first state whose own window pointer is null, which
        // is how a state not attached yet is found.
        if (state->window_.data() == window)
            return state.data();
    }
    return nullptr;
}

WindowState* WindowState::focused()
{
    const QWidget* active = QApplication::activeWindow();
    // The null check matters: state(nullptr) would return a state that waits for its window, not
    // the focused one.
    return active ? state(active) : nullptr;
}

std::shared_ptr<TabState> WindowState::makeTab(const QString& url)
{
    auto tab = std::make_shared<TabState>(url);
    // An open preview follows the selection of the pane that receives commands.
    PaneState* left = tab->left().get();
    connect(left, &PaneState::selectionChanged, this, [this, left] { followSelection(left); });
    // The tab is captured as a raw pointer because the connection belongs to the tab itself; a
    // shared pointer here would make the tab keep itself alive. The right pane is connected from
    // this signal because it can appear after the tab was made.
    connect(tab.get(), &TabState::rightChanged, this, [this, raw = tab.get()] {
        PaneState* right = raw->right().get();
        connect(right, &PaneState::selectionChanged, this,
                [this, right] { followSelection(right); });
    });
    return tab;
}

// The id is not checked against the list. An unknown one is stored and announced, and currentTab
// then answers with the first tab.
void WindowState::setSelectedTabID(const QUuid& id)
{
    if (change(selectedTabID_, id))
        emit selectedTabIDChanged();
}

void WindowState::setWindow(QWidget* window)
{
    if (window_.data() == window)
        return;
    window_ = window;
    emit windowChanged();
}

TabState& WindowState::currentTab() const
{
    const qsizetype index = indexOfTab(tabs_, selectedTabID_);
    // Index 0 exists because the constructor adds a tab and closeTab refuses to remove the last
    // one.
    return *tabs_[index < 0 ? 0 : index];
}

const std::shared_ptr<PaneState>& WindowState::activePane() const
{
    return currentTab().activePane();
}

void WindowState::setPreviewURL(const std::optional<QString>& url)
{
    if (change(previewURL_, url))
        emit previewURLChanged();
}

void WindowState::setRenameTarget(const std::optional<QString>& url)
{
    if (change(renameTarget_, url))
        emit renameTargetChanged();
}

void WindowState::setRenameText(const QString& text)
{
    if (change(renameText_, text))
        emit renameTextChanged();
}

void WindowState::setRenameInline(bool inPlace)
{
    if (change(renameInline_, inPlace))
        emit renameInlineChanged();
}

void WindowState::setNamingNewFile(bool naming)
{
    if (change(isNamingNewFile_, naming))
        emit isNamingNewFileChanged();
}

void WindowState::setNewFileName(const QString& name)
{
    if (change(newFileName_, name))
        emit newFileNameChanged();
}

void WindowState::setBatchRename(const std::optional<URLList>& request)
{
    batchRename_ = request;
    emit batchRenameChanged();
}

// Unlike the list requests around it, an equal value emits nothing here, so the same file is
// announced again only after the field was cleared or changed.
void WindowState::setChecksumURL(const std::optional<QString>& url)
{
    if (change(checksumURL_, url))
        emit checksumURLChanged();
}

void WindowState::setShowSnapshots(bool show)
{
    if (change(showSnapshots_, show))
        emit showSnapshotsChanged();
}

void WindowState::setDiskUsage(const std::optional<DiskUsageSeed>& request)
{
    diskUsage_ = request;
    emit diskUsageChanged();
}

void WindowState::setProperties(const std::optional<URLList>& request)
{
    properties_ = request;
    emit propertiesChanged();
}

void WindowState::setConfirmDelete(const std::optional<URLList>& request)
{
    confirmDelete_ = request;
    emit confirmDeleteChanged();
}

void WindowState::setErrorMessage(const std::optional<QString>& message)
{
    // A name in it whose bytes are no text shows them as "\xNN".
    const std::optional<QString> shown =
        message ? std::optional<QString>(platform::shownPath(*message)) : std::nullopt;
    // The comparison uses the converted text, the same form the field holds. Repeating a message
    // that is still set emits nothing.
    if (change(errorMessage_, shown))
        emit errorMessageChanged();
}

void WindowState::setBusyMessage(const std::optional<QString>& message)
{
    if (change(busyMessage_, message))
        emit busyMessageChanged();
}

QUuid WindowState::startBusy(const QString& title, const QUuid& id)
{
    // Newest work goes last, and endBusy shows whatever is last. Start A, then B: B shows. If B
    // ends first, A shows again; if A ends first, B stays and no signal is sent.
    busyWork_.append({id, title});
    setBusyMessage(title);
    return id;
}

void WindowState::endBusy(const QUuid& id)
{
    busyWork_.removeIf([&id](const std::pair<QUuid, QString>& work) { return work.first == id; });
    setBusyMessage(busyWork_.isEmpty() ? std::nullopt
                                       : std::optional<QString>(busyWork_.last().second));
}

void WindowState::clearTransfers()
{
    transfers_.removeIf([](const TransferEntry& entry) {
        return entry.status.value != TransferEntry::Status::running;
    });
    emit transfersChanged();
}

void WindowState::insertTransfer(TransferEntry entry)
{
    transfers_.prepend(std::move(entry));
    // The list grows by one row per call, so dropping one is enough: 50 rows become 51, and the
    // oldest goes. That row may still be running; its later status then finds no row and is
    // ignored.
    if (transfers_.size() > transfersLimit)
        transfers_.removeLast();
    emit transfersChanged();
}

void WindowState::setTransferStatus(const QUuid& id, const TransferEntry::Status& status)
{
    // The row may have been cleared or pushed out meanwhile.
    for (TransferEntry& entry : transfers_) {
        if (entry.id == id) {
            entry.status = status;
            emit transfersChanged();
            return;
        }
    }
}

template <typename Apply> void WindowState::forEachPane(Apply apply)
{
    // A copy: a pane's work must not meet a list that changes under it.
    const QList<std::shared_ptr<TabState>> tabs = tabs_;
    // The copied list also holds shared pointers, so a tab closed by the work on an earlier pane
    // stays alive until the loop ends.
    for (const auto& tab : tabs) {
        apply(*tab->left());
        if (tab->right())
            apply(*tab->right());
    }
}

void WindowState::refreshAll()
{
    forEachPane([](PaneState& pane) { pane.refresh(); });
}

void WindowState::reloadAll()
{
    forEachPane([](PaneState& pane) { pane.reload(); });
}

void WindowState::updateFolderSizes()
{
    forEachPane([](PaneState& pane) { pane.updateFolderSizes(); });
}

void WindowState::performAsync(const QString& title, QFuture<FileResult<void>> work)
{
    // The row starts before the work is watched, so its id is ready for the callback. The same id
    // ends the row and the busy text, whether the work succeeded or failed.
    const QUuid id = startRow(title);
    whenDone(std::move(work), [this, id](const FileResult<void>& result) {
        endRow(id, result ? std::nullopt : std::optional(result.error()));
    });
}

// Command targets.

void WindowState::withFiles(const QStringList& urls, std::shared_ptr<PaneState> pane, bool quiet,
                            std::function<void(const QStringList&)> action)
{
    if (!pane)
        pane = activePane();
    // Outside an archive the action runs before withFiles returns; inside one it runs later.
    // Callers must not count on either order.
    if (!pane->isInArchive() || urls.isEmpty()) {
        action(urls);
        return;
    }
    // Quiet work gets a null id that was never registered, which is why endBusy is skipped for it
    // below.
    const QUuid busy =
        quiet ? QUuid()
              : startBusy(urls.size() == 1
                              ? tr("Extracting “%1”…").arg(FileNames::nameOf(urls.first()))
                              : tr("Extracting %1 items…").arg(urls.size()));
    // The paths are captured by value because the extraction runs on a pool thread and may outlive
    // the caller's list.
    whenDone(QtConcurrent::run([urls] { return ArchiveBrowser::materialize(urls); }),
             [this, quiet, busy, action = std::move(action)](const FileResult<QStringList>& files) {
                 // The busy text ends before the result is looked at, so it goes away on failure
                 // too and is gone before the action starts any busy work of its own.
                 if (!quiet)
                     endBusy(busy);
                 if (!files) {
                     setErrorMessage(files.error().localizedDescription());
                     return;
                 }
                 action(files.value());
             });
}

bool WindowState::refuseInArchive(const std::optional<QString>& url)
{
    // A given path is judged by itself, whatever the active pane shows; the pane's location counts
    // only when no path is given.
    const bool inside =
        url ? ArchiveBrowser::location(*url).has_value() : activePane()->isInArchive();
    if (inside)
        setErrorMessage(tr("Archives are read-only. Use Extract to get the files out first."));
    return inside;
}

// Tabs and panes.

void WindowState::newTab(const std::optional<QString>& url)
{
    auto tab = makeTab(url.value_or(activePane()->currentURL()));
    const qsizetype selected = indexOfTab(tabs_, selectedTabID_);
    if (selected < 0)
        tabs_.append(tab);
    else
        tabs_.insert(selected + 1, tab);
    // The tab is in the list and announced before it is selected, so whoever hears of the new
    // selection can already find its tab.
    emit tabsChanged();
    setSelectedTabID(tab->id());
}

void WindowState::closeTab(const std::optional<QUuid>& id)
{
    // The last tab stays in the list even while the window closes, which keeps currentTab valid.
    // The id is not looked at in this case.
    if (tabs_.size() <= 1) {
        if (window_)
            window_->close();
        return;
    }
    const qsizetype index = indexOfTab(tabs_, id.value_or(selectedTabID_));
    if (index < 0)
        return;
    const bool wasSelected = tabs_[index]->id() == selectedTabID_;
    // Holding the tab here keeps it alive until both signals below were delivered.
    const std::shared_ptr<TabState> closed = tabs_.takeAt(index);
    // The neighbour that moved into the gap is selected, or the new last tab. With A, B, C:
    // closing B (index 1) selects C, now at index 1; closing C (index 2) selects B, as min(2, 1)
    // is 1.
    if (wasSelected)
        setSelectedTabID(tabs_[std::min(index, tabs_.size() - 1)]->id());
    emit tabsChanged();
}

void WindowState::selectTab(int offset)
{
    const qsizetype index = indexOfTab(tabs_, selectedTabID_);
    if (index < 0)
        return;
    const qsizetype count = tabs_.size();
    // The remainder of a negative number is negative in C++, hence the added count. With 3 tabs,
    // index 0 and offset -1: -1 % 3 is -1, plus 3 is 2, the last tab.
    const qsizetype target = ((index + offset) % count + count) % count;
    setSelectedTabID(tabs_[target]->id());
}

void WindowState::moveTab(const QUuid& id, const QUuid& before)
{
    // Without this check the tab would be taken out, not be found as its own target, and land at
    // the end.
    if (id == before)
        return;
    const qsizetype index = indexOfTab(tabs_, id);
    if (index < 0)
        return;
    const std::shared_ptr<TabState> moved = tabs_.takeAt(index);
    // Looked up after the removal, so the index needs no correction. Moving A before C in A, B, C,
    // D leaves B, C, D with C at 1, giving B, A, C, D. An unknown target puts the tab last.
    const qsizetype target = indexOfTab(tabs_, before);
    if (target < 0)
        tabs_.append(moved);
    else
        tabs_.insert(target, moved);
    emit tabsChanged();
}

void WindowState::switchPane()
{
    TabState& tab = currentTab();
    if (!tab.isDualPane())
        return;
    tab.setActiveSide(tab.activeSide() == PaneSide::left ? PaneSide::right : PaneSide::left);
}

// Opening and the preview.

void WindowState::open(const QStringList& urls, std::shared_ptr<PaneState> pane)
{
    if (!pane)
        pane = activePane();
    QList<FileItem> items;
    for (const QString& url : urls) {
        const QList<FileItem>& rows = pane->displayedItems();
        // The row the pane already lists is preferred; FileItem::make is asked only for paths it
        // does not show. A path that yields no item either way is dropped, so the single-item case
        // below counts items found, not paths given.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const FileItem& item) { return item.url == url; });
        if (row != rows.end()) {
            items.append(*row);
        } else if (std::optional<FileItem> item = FileItem::make(url)) {
            items.append(*item);
        }
    }
    const bool archivesAsFolders = AppSettings::shared().openArchivesAsFolders();
    if (items.size() == 1) {
        const FileItem& item = items.first();
        const bool folder = item.isDirectory && !item.isPackage;
        // A virtual item cannot be browsed in place. An archive inside an archive therefore goes
        // on as a file, is written out by withFiles, and is then shown in the pane by openFiles.
        const bool browsable = !item.isDirectory && archivesAsFolders &&
                               ArchiveBrowser::isArchiveName(item.name) && !item.isVirtual;
        if (folder || browsable) {
            pane->navigate(item.url, true);
            return;
        }
    }
    QStringList files;
    for (const FileItem& item : items) {
        // Each new tab is inserted after the selected one and becomes selected, so folders keep
        // their order and the last one ends up in front.
        if (item.isDirectory && !item.isPackage)
            newTab(item.url);
        else
            files.append(item.url);
    }
    if (files.isEmpty())
        return;
    // The pane is passed explicitly because newTab above may have changed the active one. The
    // callback's copy keeps it alive until the extraction ends.
    withFiles(files, pane, false,
              [this, pane](const QStringList& resolved) { openFiles(resolved, pane); });
}

void WindowState::openFiles(const QStringList& urls, const std::shared_ptr<PaneState>& pane)
{
    const bool archivesAsFolders = AppSettings::shared().openArchivesAsFolders();
    // Where nothing opens a file, this desktop says nothing itself.
    QStringList failures;
    for (const QString& url : urls) {
        const bool archive =
            archivesAsFolders && ArchiveBrowser::isArchiveName(FileNames::nameOf(url));
        if (archive && urls.size() == 1)
            pane->navigate(url, true); // an archive found inside an archive, written out
        else if (archive)
            newTab(url);
        else if (!platform::Platform::current().workspace().openFile(url))
            failures << cannotOpen(url);
    }
    // Failures are gathered into one message, one per line, because a second setErrorMessage would
    // replace the first.
    if (!failures.isEmpty())
        setErrorMessage(failures.join(QLatin1Char('\n')));
}

QString WindowState::cannotOpen(const QString& url)
{
    const QString name = platform::shownPath(FileNames::nameOf(url));
    // Zero means the file can be reached, so the cause left to report is that no program opens it.
    if (const int error = FileTree::reach(url))
        return tr("“%1” could not be opened: %2.").arg(name, FileOpError::system(error).message);
    return tr("No program on this computer is set to open “%1”.").arg(name);
}

void WindowState::quickLook(const std::optional<QString>& url)
{
    // Only a call without a path closes the preview; a given path replaces what it shows.
    if (previewURL_ && !url) {
        setPreviewURL(std::nullopt);
        return;
    }
    std::optional<QString> target = url;
    if (!target) {
        const QStringList selected = activePane()->selectedURLs();
        if (selected.isEmpty())
            return;
        target = selected.first();
    }
    withFiles({*target}, nullptr, false, [this](const QStringList& resolved) {
        setPreviewURL(resolved.isEmpty() ? std::nullopt : std::optional(resolved.first()));
    });
}

void WindowState::followPreview(const QString& url)
{
    withFiles({url}, nullptr, true, [this](const QStringList& resolved) {
        // The preview may have been closed while an entry was being written out, and setting the
        // path then would open it again.
        if (previewURL_ && !resolved.isEmpty())
            setPreviewURL(resolved.first());
    });
}

void WindowState::followSelection(const PaneState* pane)
{
    // Each pane of each tab reports here, so selections outside the active pane must be ignored.
    if (!previewURL_ || pane != activePane().get())
        return;
    const QStringList selected = pane->selectedURLs();
    if (!selected.isEmpty() && selected.first() != *previewURL_)
        followPreview(selected.first());
}

QStringList WindowState::previewCandidates() const
{
    const PaneState& pane = *activePane();
    // Inside an archive the preview shows a file written out from an entry, and the pane's other
    // rows have no such file to step to.
    if (pane.isInArchive())
        return previewURL_ ? QStringList{*previewURL_} : QStringList();
    const QStringList selected = pane.selectedURLs();
    // One selected item is not enough to step through, so it gives the whole pane, as no selection
    // does.
    if (selected.size() >= 2)
        return selected;
    QStringList all;
    for (const FileItem& item : pane.displayedItems())
        all.append(item.url);
    return all;
}
