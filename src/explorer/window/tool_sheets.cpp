// Which tool sheet a window opens on which items: each launcher sets one request of the state,
// which the window presents while it is set.

#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"

void WindowState::setFolderSync(const std::optional<FolderSyncSeed>& request)
{
    // Stored before the signal, so listeners read the new request. No comparison is made: setting
    // the same request again is announced too.
    folderSync_ = request;
    emit folderSyncChanged();
}

void WindowState::showProperties(const std::optional<QStringList>& urls)
{
    const PaneState& pane = *activePane();
    // An entry of an archive has no file to show the properties of: the details pane
    // shows what is known of it.
    if (pane.isInArchive()) {
        emit showDetailsPaneRequested();
        return;
    }
    const QStringList selected = pane.selectedURLs();
    // Items named by the caller come first, then the selection, then the pane's folder.
    const QStringList list =
        urls.value_or(selected.isEmpty() ? QStringList{pane.currentURL()} : selected);
    if (list.isEmpty() || (pane.isRecents() && selected.isEmpty()))
        return;
    URLList request;
    request.urls = list;
    setProperties(request);
}

void WindowState::startBatchRename()
{
    const QStringList selected = activePane()->selectedURLs();
    if (selected.isEmpty() || refuseInArchive())
        return;
    URLList request;
    request.urls = selected;
    setBatchRename(request);
}

void WindowState::startChecksum(const std::optional<QString>& url)
{
    std::optional<QString> target = url;
    if (!target) {
        for (const FileItem& item : activePane()->selectedItems()) {
            // A package is a directory but is taken as a file; plain folders are skipped. With a
            // folder and then a.txt selected, the target is a.txt.
            if (!item.isDirectory || item.isPackage) {
                target = item.url;
                break;
            }
        }
    }
    if (!target)
        return;
    withFiles({*target}, nullptr, false, [this](const QStringList& files) {
        // The sheet opens only once withFiles has delivered a file.
        if (!files.isEmpty())
            setChecksumURL(files.first());
    });
}

void WindowState::startFolderSync(bool compareOnly)
{
    const TabState& tab = currentTab();
    FolderSyncSeed seed;
    seed.compareOnly = compareOnly;
    // Sides go by position, not by which pane is active. The flag is tested as well because a
    // hidden right pane still exists; a single-pane tab fills only the left side.
    if (tab.isDualPane() && tab.right()) {
        seed.left = tab.left()->currentURL();
        seed.right = tab.right()->currentURL();
    } else {
        seed.left = activePane()->currentURL();
    }
    setFolderSync(seed);
}

void WindowState::showDiskUsage(const std::optional<QString>& folder)
{
    const PaneState& pane = *activePane();
    if (!folder && (pane.isRecents() || pane.isInArchive()))
        return;
    QString target = folder.value_or(QString());
    // An empty string from the caller counts as no folder: the first selected plain folder is
    // tried, then the pane's own. A named folder is used whatever the pane shows.
    if (target.isEmpty()) {
        for (const FileItem& item : pane.selectedItems()) {
            if (item.isDirectory && !item.isPackage) {
                target = item.url;
                break;
            }
        }
    }
    if (target.isEmpty())
        target = pane.currentURL();
    DiskUsageSeed seed;
    seed.url = target;
    setDiskUsage(seed);
}
