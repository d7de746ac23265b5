/*
 * Turns a sidebar row into behaviour: how it is named and highlighted, which subfolders lie
 * beneath it, what a drop on it does and what its menu offers. Paths are cleaned before they are
 * compared, so different spellings of one folder match. The Quick Access entry being dragged sits
 * in one shared slot, filled when a drag starts and read by the reorder line and by the drop,
 * which also empties it. Subfolder listing reads the disk and runs on a pool thread for
 * SidebarTree, while the rest works with window state, settings and menus.
 */
#include "explorer/views/sidebar_rows.h"

#include "explorer/app_settings.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/panes/file_item.h"
#include "explorer/panes/pane_state.h"
#include "explorer/panes/volume_store.h"
#include "explorer/views/path_bar.h"
#include "explorer/views/sidebar_icon.h"
#include "explorer/views/sidebar_tree.h"
#include "explorer/window/window_state.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// Lends tr() to the node, which is a plain struct without one. The strings are looked up under the
// context "FolderTreeNode", so renaming it would detach their translations.
class SidebarRowTexts {
    Q_DECLARE_TR_FUNCTIONS(FolderTreeNode)
};

// One slot for the whole process, so a drag begun in one window's sidebar is recognised by the
// sidebar of another.
std::optional<QString>& draggedPin()
{
    static std::optional<QString> pin;
    return pin;
}

} // namespace

// A key beats the folder: with a key set, a folder listed in two sections lights up only in the
// chosen one. Without a key every row of the folder matches, and with neither set none does.
bool SidebarHighlight::covers(const QString& rowKey, const QString& rowURL) const
{
    if (key)
        return *key == rowKey;
    return url && SidebarTree::standardized(*url) == SidebarTree::standardized(rowURL);
}

namespace QuickAccessDrag {

const std::optional<QString>& pin()
{
    return draggedPin();
}

void setPin(const std::optional<QString>& url)
{
    draggedPin() = url;
}

} // namespace QuickAccessDrag

QString FolderTreeNode::key() const
{
    return SidebarTree::rowKey(tag, url);
}

QString FolderTreeNode::name() const
{
    if (title)
        return *title;
    return PathBar::displayName(SidebarTree::standardized(url));
}

// The child keeps the tag, so its key stays in the parent's section. It is neither pinned nor a
// root and carries no volume, which leaves it without reordering, ejecting and a capacity bar.
FolderTreeNode FolderTreeNode::child(const QString& folderURL) const
{
    return FolderTreeNode{folderURL, tag, std::nullopt, false, std::nullopt, false};
}

// Called on a pool thread by SidebarTree::load, so it must stay free of widgets and of the tree's
// own state.
QStringList FolderTreeNode::subfolders(const QString& folder, bool showHidden)
{
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (showHidden)
        filters |= QDir::Hidden;
    const QFileInfoList entries = QDir(folder).entryInfoList(filters, QDir::Unsorted);
    // Without hidden entries, the names of the folder's hidden list go too.
    const QSet<QString> hidden = showHidden ? QSet<QString>() : FileItem::hiddenNamesIn(folder);
    QList<QFileInfo> kept;
    for (const QFileInfo& entry : entries) {
        // A link is never a subfolder, whatever it points at.
        if (!entry.isSymLink() && entry.isDir() && !hidden.contains(entry.fileName()))
            kept.append(entry);
    }
    // Numeric mode puts "file9" before "file10". Names that compare equal keep the order of the
    // listing because the sort is stable.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(kept.begin(), kept.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    QStringList urls;
    urls.reserve(kept.size());
    for (const QFileInfo& entry : kept)
        urls.append(entry.absoluteFilePath());
    return urls;
}

bool FolderTreeNode::showsReorderLine(const std::optional<QString>& dragged) const
{
    return isQuickAccessRoot() && dragged &&
           SidebarTree::standardized(*dragged) != SidebarTree::standardized(url);
}

// The pins are cleaned first, so both positions are found whatever the stored spelling. With pins
// A, B, C, dragging A over C gives 0 < 2 and the bottom edge; dragging C over A gives the top. An
// entry that is not pinned also gives the top.
FolderTreeNode::Edge FolderTreeNode::reorderLineEdge(const QString& rowURL,
                                                     const std::optional<QString>& dragged)
{
    if (!dragged)
        return Edge::top;
    QStringList pins = AppSettings::shared().quickAccess();
    for (QString& pin : pins)
        pin = SidebarTree::standardized(pin);
    const qsizetype from = pins.indexOf(SidebarTree::standardized(*dragged));
    const qsizetype to = pins.indexOf(SidebarTree::standardized(rowURL));
    if (from < 0 || to < 0)
        return Edge::top;
    return from < to ? Edge::bottom : Edge::top;
}

void FolderTreeNode::drop(WindowState& state, const QStringList& urls,
                          Qt::KeyboardModifiers modifiers) const
{
    // The slot is emptied before either branch, so a later drop of ordinary files cannot be taken
    // for a reorder.
    const std::optional<QString> dragged = QuickAccessDrag::pin();
    QuickAccessDrag::setPin(std::nullopt);
    if (isQuickAccessRoot() && dragged && urls.size() == 1 &&
        SidebarTree::standardized(urls.first()) == SidebarTree::standardized(*dragged)) {
        AppSettings::shared().movePin(*dragged, url);
        return;
    }
    state.receiveDrop(urls, SidebarTree::standardized(url), modifiers);
}

QMenu* FolderTreeNode::contextMenu(WindowState& state, VolumeStore& volumes, QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    const QString folder = SidebarTree::standardized(url);
    const auto add = [menu](const char* name, const QString& text, auto action) {
        QAction* item = menu->addAction(text);
        item->setObjectName(QLatin1String(name));
        QObject::connect(item, &QAction::triggered, menu, action);
        return item;
    };
    // The actions run after this call has returned, so they hold guarded pointers and do nothing
    // once the window is gone. The folder is captured by value for the same reason.
    QPointer<WindowState> window(&state);
    add("open", SidebarRowTexts::tr("Open"), [window, folder] {
        if (window)
            window->activePane()->navigate(folder, true);
    });
    add("openInNewTab", SidebarRowTexts::tr("Open in New Tab"), [window, folder] {
        if (window)
            window->newTab(folder);
    });
    menu->addSeparator();
    const QStringList pins = AppSettings::shared().quickAccess();
    const bool isPinned = std::any_of(pins.cbegin(), pins.cend(), [&](const QString& pin) {
        return SidebarTree::standardized(pin) == folder;
    });
    if (isPinned) {
        add("unpin", SidebarRowTexts::tr("Unpin from Quick Access"),
            [folder] { AppSettings::shared().unpin(folder); });
    } else {
        add("pin", SidebarRowTexts::tr("Pin to Quick Access"),
            [folder] { AppSettings::shared().pin(folder); });
    }
    add("copyPath", SidebarRowTexts::tr("Copy as Path"),
        [folder] { FileOps::copyPaths({folder}); });
    add("showInFinder", SidebarRowTexts::tr("Show in File Manager"),
        [folder] { platform::Platform::current().workspace().openFile(folder); });
    add("openInTerminal", SidebarRowTexts::tr("Open in Terminal"),
        [folder] { FileOps::openInTerminal(folder); });
    if (volume) {
        add("diskUsage", SidebarRowTexts::tr("Disk Usage…"), [window, folder] {
            if (window)
                window->showDiskUsage(folder);
        });
    }
    if (canEject()) {
        menu->addSeparator();
        QPointer<VolumeStore> store(&volumes);
        // A copy, because the row this node belongs to may have been rebuilt by the time the
        // action fires.
        const FolderTreeNode node = *this;
        add("eject", SidebarRowTexts::tr("Eject"), [window, store, node] {
            if (window && store)
                node.eject(*window, *store);
        });
    }
    return menu;
}

void FolderTreeNode::eject(WindowState& state, VolumeStore& volumes) const
{
    if (!volume)
        return;
    // The pane leaves before the eject is tried, so that it no longer shows a folder of the
    // volume. It stays at home even when the eject fails.
    const std::shared_ptr<PaneState>& pane = state.activePane();
    if (pane->currentURL().startsWith(volume->url))
        pane->navigate(SidebarIcon::home(), true);
    if (!volumes.eject(*volume)) {
        state.setErrorMessage(
            SidebarRowTexts::tr("Could not eject “%1”. It might be in use by another application.")
                .arg(volume->name));
    }
}
