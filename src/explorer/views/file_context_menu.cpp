/*
 * Builds the context menu of a file pane, for the given targets or, with none given, for the
 * folder's background. Most entries are made by EntryMaker, which stores what a command needs at
 * building time and looks up window and pane again when the entry is chosen. Commands get their
 * targets in one of two ways: from a captured list of paths, or from the pane's selection, which
 * selectTargets sets just before. Entries that would change an archive's contents are mostly shown
 * greyed while the pane is inside one.
 */
#include "explorer/views/file_context_menu.h"

#include "explorer/app_settings.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/archive_format.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/panes/file_clipboard.h"
#include "explorer/panes/pane_state.h"
#include "explorer/tools/folder_sync_seed.h"
#include "explorer/views/menu_pieces.h"
#include "explorer/views/menu_symbols.h"
#include "explorer/views/view_menu_items.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/window_state.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace {

// What an entry does, with the window and the menu's pane (both still there).
using Command = std::function<void(WindowState&, const std::shared_ptr<PaneState>&)>;

// A package is a directory that counts as a file here, so a single package is offered Open With
// and not the folder entries.
bool isFolderRow(const FileItem& item)
{
    return item.isDirectory && !item.isPackage;
}

// The name is lowercased before the test, so “A.ZIP” is checked as “a.zip”. A directory named like
// an archive does not count.
bool isArchiveFile(const FileItem& item)
{
    return !item.isDirectory && ArchiveBrowser::isArchiveName(item.name.toLower());
}

// Both paths are cleaned before comparing, so “/data/docs/” matches “/data/docs”. The comparison
// works on the text alone: a symbolic link and its target count as two folders.
bool isInQuickAccess(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    const QStringList pinned = AppSettings::shared().quickAccess();
    return std::any_of(pinned.begin(), pinned.end(),
                       [&](const QString& entry) { return QDir::cleanPath(entry) == clean; });
}

// Makes the pane's selection the target set (left alone when it is that already) and the pane
// the active one of its tab, so that the window's commands act on the targets.
void selectTargets(WindowState& state, const std::shared_ptr<PaneState>& pane,
                   const QSet<QString>& urls)
{
    // Looks through all tabs for the one that holds the pane. The right side is activated only in
    // a dual-pane tab, since otherwise it is not on show. A pane found in no tab changes no active
    // side.
    for (const std::shared_ptr<TabState>& tab : state.tabs()) {
        if (tab->left() == pane)
            tab->setActiveSide(PaneSide::left);
        else if (tab->right() == pane && tab->isDualPane())
            tab->setActiveSide(PaneSide::right);
    }
    // An empty set leaves the selection as it is, and an equal one is not set again, which avoids
    // needless change signals.
    if (!urls.isEmpty() && pane->selection() != urls)
        pane->setSelection(urls);
}

// Adds entries that run commands once, each with what it needs captured at the menu's making.
class EntryMaker {
public:
    // The pane is held weakly and the window through a QPointer, so an open menu neither keeps a
    // closed pane alive nor reaches a destroyed window.
    EntryMaker(WindowState& state, const std::shared_ptr<PaneState>& pane, QSet<QString> urls)
        : window_(&state), pane_(pane), urls_(std::move(urls))
    {}

    // An entry; `selects` makes the pane's selection the target set before `command` runs.
    QAction* add(QMenu* menu, const QString& label, const char* symbol, bool selects,
                 Command command) const
    {
        QAction* action = menu->addAction(label);
        // The background menu passes null here and so has no icons on these entries.
        if (symbol)
            action->setIcon(MenuSymbols::icon(QString::fromLatin1(symbol)));
        // The menu is the connection's context, so the connection ends with it. The lambda copies
        // all it needs and does not refer to the EntryMaker, which is a local variable of the
        // function that fills the menu.
        QObject::connect(action, &QAction::triggered, menu,
                         [window = window_, weak = pane_, urls = urls_, selects, command] {
                             // The locked pointer keeps the pane alive until the command has
                             // returned. When window or pane is gone, the entry does nothing.
                             const std::shared_ptr<PaneState> pane = weak.lock();
                             if (!window || !pane)
                                 return;
                             // Must come before the command: calls such as trashSelection() or
                             // duplicate() take no list, so they depend on the selection and
                             // active pane set here.
                             if (selects)
                                 selectTargets(*window, pane, urls);
                             command(*window, pane);
                         });
        return action;
    }

private:
    QPointer<WindowState> window_;
    std::weak_ptr<PaneState> pane_;
    QSet<QString> urls_;
};

} // namespace

// The list becomes a set: duplicates collapse and the given order is lost. items() brings back an
// order by walking the pane's rows.
FileContextMenu::FileContextMenu(const QStringList& urls, std::shared_ptr<PaneState> pane,
                                 WindowState& state)
    : urls_(urls.begin(), urls.end()), pane_(std::move(pane)), state_(state)
{}

// Returns the targets in the pane's displayed order. Paths that are no longer displayed drop out,
// so the result can be shorter than urls_ and even empty.
QList<FileItem> FileContextMenu::items() const
{
    QList<FileItem> targets;
    for (const FileItem& item : pane_->displayedItems()) {
        if (urls_.contains(item.url))
            targets << item;
    }
    return targets;
}

// The choice depends on the paths given, not on the rows found: paths that are all gone from the
// pane still give the item menu, with no targets. A non-null parent owns the menu.
QMenu* FileContextMenu::make(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("fileContextMenu"));
    if (urls_.isEmpty())
        addBackgroundEntries(menu);
    else
        addItemEntries(menu);
    return menu;
}

// Returns while the menu is still open, and the menu deletes itself on closing, so the caller must
// not keep the pointer beyond that.
QMenu* FileContextMenu::popup(const QStringList& urls, std::shared_ptr<PaneState> pane,
                              WindowState& state, const QPoint& globalPosition, QWidget* parent)
{
    // This FileContextMenu is a temporary that is destroyed at the end of the statement, long
    // before an entry is chosen. Entries must therefore capture values and never `this`.
    QMenu* menu = FileContextMenu(urls, std::move(pane), state).make(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
    return menu;
}

// Everything read here, such as targets, archive state and clipboard, is a snapshot from when the
// menu is built. Later changes in the pane do not alter the entries.
void FileContextMenu::addItemEntries(QMenu* menu) const
{
    const QList<FileItem> targets = items();
    QStringList targetURLs;
    for (const FileItem& item : targets)
        targetURLs << item.url;
    // Set only for exactly one target found. With none or several, singleFolder and singleFile are
    // both false, so neither is the negation of the other.
    const std::optional<FileItem> single =
        targets.size() == 1 ? std::optional(targets.first()) : std::nullopt;
    const bool inArchive = pane_->isInArchive();
    const bool singleFolder = single && isFolderRow(*single);
    const bool singleFile = single && !isFolderRow(*single);
    TabState& tab = state_.currentTab();
    const std::shared_ptr<PaneState> other = tab.otherPane();
    const EntryMaker entries(state_, pane_, urls_);
    const auto enable = [](QAction* action, bool enabled) { action->setEnabled(enabled); };

    entries.add(menu, tr("Open"), "arrow.up.left.and.arrow.down.right", true,
                [targetURLs](WindowState& state, const std::shared_ptr<PaneState>& pane) {
                    state.open(targetURLs, pane);
                });
    // Of use where results come from several folders, so it is enabled only for one target in a
    // recursive result. The command tests `single` again because it is captured as an optional,
    // which may be empty when the entry is built.
    enable(entries.add(menu, tr("Open Enclosing Folder"), "arrow.uturn.backward", false,
                       [single](WindowState&, const std::shared_ptr<PaneState>& pane) {
                           if (single)
                               pane->showItem(single->url);
                       }),
           single && pane_->isRecursiveResult());
    if (singleFile && !single->isVirtual)
        menu->addMenu(OpenWithMenu::make(single->url, menu));
    // One folder among the targets is enough for the entry. The command skips the rest: two
    // folders and a file open two tabs.
    if (std::any_of(targets.begin(), targets.end(), isFolderRow)) {
        entries.add(menu, tr("Open in New Tab"), "plus.square.on.square", false,
                    [targets](WindowState& state, const std::shared_ptr<PaneState>&) {
                        for (const FileItem& item : targets) {
                            if (isFolderRow(item))
                                state.newTab(item.url);
                        }
                    });
    }
    // Passes only the first target in displayed order, or nothing when no target was found.
    entries.add(menu, tr("Quick Look"), "eye", true,
                [targetURLs](WindowState& state, const std::shared_ptr<PaneState>&) {
                    state.quickLook(targetURLs.isEmpty() ? std::nullopt
                                                         : std::optional(targetURLs.first()));
                });
    entries.add(menu, tr("Add to File Basket"), "tray.and.arrow.down", true,
                [targetURLs](WindowState& state, const std::shared_ptr<PaneState>&) {
                    state.addToFileBasket(targetURLs);
                });
    menu->addSeparator();

    QMenu* newMenu = menu->addMenu(MenuSymbols::icon(QStringLiteral("plus")), tr("New"));
    NewMenuItems::addTo(newMenu, state_);
    // A submenu is greyed through its menu action; the entries inside are left as they are.
    newMenu->menuAction()->setEnabled(!inArchive);
    // Needs a second pane, and `other` can be null.
    if (singleFolder && other) {
        menu->addSeparator();
        // The clicked folder is always the left side and the other pane's folder the right one,
        // even if the click was in the right pane. Both paths are fixed when the menu is built.
        entries.add(menu, tr("Compare Both Panes"), "arrow.triangle.branch", false,
                    [left = single->url, right = other->currentURL()](
                        WindowState& state, const std::shared_ptr<PaneState>&) {
                        FolderSyncSeed seed;
                        seed.left = left;
                        seed.right = right;
                        seed.compareOnly = true;
                        state.setFolderSync(seed);
                    });
    }
    menu->addSeparator();

    if (singleFolder && !single->isVirtual) {
        // Only the label depends on the present state. The command toggles whatever is selected,
        // which is why this entry sets the selection first.
        const QString label = isInQuickAccess(single->url) ? tr("Unpin from Quick Access")
                                                           : tr("Pin to Quick Access");
        entries.add(
            menu, label, "pin", true,
            [](WindowState& state, const std::shared_ptr<PaneState>&) { state.togglePin(); });
    }
    if (!inArchive) {
        // The callback holds the pane weakly, so the menu does not keep it alive, and reloads it
        // only if it still exists.
        menu->addMenu(TagsMenu::make(
            targetURLs,
            [weak = std::weak_ptr<PaneState>(pane_)] {
                if (const std::shared_ptr<PaneState> pane = weak.lock())
                    pane->reload();
            },
            menu));
    }
    QMenu* compress = compressMenu(menu);
    menu->addMenu(compress);
    compress->menuAction()->setEnabled(!inArchive);
    if (inArchive) {
        // The label is built from the archive's own path, not from the folder shown inside it.
        // Without an archive location the name between the quotes is empty.
        const QString archive =
            pane_->archiveLocation() ? pane_->archiveLocation()->archive : QString();
        const QString folder =
            archive.isEmpty() ? QString() : FileNames::nameOf(FileNames::folderOf(archive));
        entries.add(menu, tr("Extract to “%1”").arg(folder), "arrow.up.bin", true,
                    [](WindowState& state, const std::shared_ptr<PaneState>&) { state.extract(); });
    } else if (std::any_of(targets.begin(), targets.end(), isArchiveFile)) {
        // Offered as soon as one target is an archive, also in a mixed selection; the window's
        // extract() is given no list and works from the selection.
        entries.add(menu, tr("Extract Here"), "arrow.up.bin", true,
                    [](WindowState& state, const std::shared_ptr<PaneState>&) { state.extract(); });
    }
    entries.add(
        menu, tr("Open in Terminal"), "apple.terminal", true,
        [](WindowState& state, const std::shared_ptr<PaneState>&) { state.openInTerminal(); });
    menu->addSeparator();

    menu->addMenu(SendToMenu::make(targetURLs, *pane_, state_, menu));
    if (tab.isDualPane()) {
        entries.add(menu, tr("Copy to Other Pane"), "doc.on.doc", true,
                    [](WindowState& state, const std::shared_ptr<PaneState>&) {
                        state.transferToOtherPane(false);
                    });
        // Moving is greyed inside an archive while copying stays available, the same split as
        // between Cut and Copy below.
        enable(entries.add(menu, tr("Move to Other Pane"), "arrow.right.doc.on.clipboard", true,
                           [](WindowState& state, const std::shared_ptr<PaneState>&) {
                               state.transferToOtherPane(true);
                           }),
               !inArchive);
    }
    menu->addSeparator();

    QAction* cut = entries.add(
        menu, tr("Cut"), "scissors", true,
        [](WindowState& state, const std::shared_ptr<PaneState>&) { state.copy(true); });
    cut->setShortcut(QKeySequence::Cut);
    enable(cut, !inArchive);
    entries
        .add(menu, tr("Copy"), "doc.on.doc", true,
             [](WindowState& state, const std::shared_ptr<PaneState>&) { state.copy(false); })
        ->setShortcut(QKeySequence::Copy);
    // With a single folder as target the paste goes into that folder. In all other cases the empty
    // optional leaves the destination to the window.
    const std::optional<QString> pasteInto =
        singleFolder ? std::optional(single->url) : std::nullopt;
    QAction* paste =
        entries.add(menu, tr("Paste"), "doc.on.clipboard", true,
                    [pasteInto](WindowState& state, const std::shared_ptr<PaneState>&) {
                        state.paste(pasteInto);
                    });
    paste->setShortcut(QKeySequence::Paste);
    // The clipboard is checked once, while the menu is built, so files copied after that do not
    // enable the entry.
    enable(paste, FileClipboard::hasFiles() && !inArchive);
    menu->addSeparator();

    // One target gets a direct rename of the captured path. The other branch also covers the case
    // of no targets found, not only several.
    if (single) {
        enable(
            entries.add(menu, tr("Rename"), "pencil", true,
                        [url = single->url](WindowState& state, const std::shared_ptr<PaneState>&) {
                            state.beginRename(url);
                        }),
            !inArchive);
    } else {
        enable(entries.add(menu, tr("Batch Rename…"), "pencil", true,
                           [](WindowState& state, const std::shared_ptr<PaneState>&) {
                               state.startBatchRename();
                           }),
               !inArchive);
    }
    QAction* trash = entries.add(
        menu, tr("Delete"), "trash", true,
        [](WindowState& state, const std::shared_ptr<PaneState>&) { state.trashSelection(); });
    trash->setShortcut(QKeySequence(Qt::Key_Delete));
    enable(trash, !inArchive);
    enable(entries.add(menu, tr("Delete Permanently…"), "trash.slash", true,
                       [](WindowState& state, const std::shared_ptr<PaneState>&) {
                           state.askDeletePermanently();
                       }),
           !inArchive);
    QAction* duplicate = entries.add(
        menu, tr("Duplicate"), "plus.square.on.square", true,
        [](WindowState& state, const std::shared_ptr<PaneState>&) { state.duplicate(); });
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    enable(duplicate, !inArchive);
    // Needs exactly one target and a pane outside an archive.
    enable(entries.add(menu, tr("Create Shortcut"), "arrow.turn.up.right", true,
                       [](WindowState& state, const std::shared_ptr<PaneState>&) {
                           state.createSymlink();
                       }),
           single && !inArchive);
    menu->addSeparator();

    // Like the two entries after it, this works on the captured list, in displayed order. A later
    // change of the selection has no effect on it.
    entries.add(menu, tr("Copy as Path"), "link", true,
                [targetURLs](WindowState&, const std::shared_ptr<PaneState>&) {
                    FileOps::copyPaths(targetURLs);
                });
    entries.add(menu, tr("Show in File Manager"), "folder", true,
                [targetURLs](WindowState& state, const std::shared_ptr<PaneState>&) {
                    state.revealInFinder(targetURLs);
                });
    menu->addSeparator();

    entries
        .add(menu, tr("Properties"), "info.circle", true,
             [targetURLs](WindowState& state, const std::shared_ptr<PaneState>&) {
                 state.showProperties(targetURLs);
             })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // Enabled for a single file only. As above, the captured optional is tested again before it is
    // read.
    enable(entries.add(menu, tr("Get Checksum…"), "checkmark.shield", true,
                       [single](WindowState& state, const std::shared_ptr<PaneState>&) {
                           if (single)
                               state.startChecksum(single->url);
                       }),
           singleFile);
}

// Makes one entry for each format in ArchiveFormat::all. The caller adds the submenu and greys it
// inside archives.
QMenu* FileContextMenu::compressMenu(QWidget* parent) const
{
    auto* menu = new QMenu(tr("Compress"), parent);
    menu->setIcon(MenuSymbols::icon(QStringLiteral("archivebox")));
    const EntryMaker entries(state_, pane_, urls_);
    for (const ArchiveFormat::Value format : ArchiveFormat::all) {
        QString label;
        // A format without a case here would get an entry with an empty label, so a new one in
        // ArchiveFormat::all needs its case too.
        switch (format) {
        case ArchiveFormat::zip:
            label = tr("ZIP File (works everywhere)");
            break;
        case ArchiveFormat::sevenZip:
            label = tr("7z File (smaller)");
            break;
        case ArchiveFormat::tarGz:
            label = tr("TAR.GZ File");
            break;
        }
        // The format is captured by value, so each entry keeps the one of its own turn of the
        // loop.
        entries.add(menu, label, nullptr, true,
                    [format](WindowState& state, const std::shared_ptr<PaneState>&) {
                        state.compress(format);
                    });
    }
    return menu;
}

// Works on the folder shown when the menu is built. Entries that capture `folder` keep to it even
// if the pane has moved on by the time one is chosen, while Refresh acts on the pane as it is
// then.
void FileContextMenu::addBackgroundEntries(QMenu* menu) const
{
    const QString folder = pane_->currentURL();
    // The target set is empty and the entries below pass false for `selects`, so none of them
    // changes the pane's selection or the active side.
    const EntryMaker entries(state_, pane_, {});

    QMenu* view = menu->addMenu(tr("View"));
    ViewMenuItems::addTo(view, state_);
    QMenu* sort = menu->addMenu(tr("Sort by"));
    SortMenuItems::addTo(sort, *pane_);
    entries.add(menu, tr("Refresh"), nullptr, false,
                [](WindowState&, const std::shared_ptr<PaneState>& pane) { pane->refresh(); });
    menu->addSeparator();
    // Inside an archive the window refuses the paste with its read-only alert.
    entries
        .add(menu, tr("Paste"), nullptr, false,
             [](WindowState& state, const std::shared_ptr<PaneState>&) {
                 state.paste(std::nullopt);
             })
        ->setEnabled(FileClipboard::hasFiles());
    menu->addSeparator();
    QMenu* newMenu = menu->addMenu(tr("New"));
    NewMenuItems::addTo(newMenu, state_);
    menu->addSeparator();
    entries.add(menu, tr("Open in Terminal"), nullptr, false,
                [folder](WindowState&, const std::shared_ptr<PaneState>&) {
                    FileOps::openInTerminal(folder);
                });
    entries.add(menu, tr("Show in File Manager"), nullptr, false,
                [folder](WindowState&, const std::shared_ptr<PaneState>&) {
                    platform::Platform::current().workspace().openFile(folder);
                });
    // Read once for both label and command, so the entry does what its label says even if the pins
    // change while the menu is open.
    const bool pinned = isInQuickAccess(folder);
    entries.add(menu, pinned ? tr("Unpin from Quick Access") : tr("Pin to Quick Access"), nullptr,
                false, [folder, pinned](WindowState&, const std::shared_ptr<PaneState>&) {
                    if (pinned)
                        AppSettings::shared().unpin(folder);
                    else
                        AppSettings::shared().pin(folder);
                });
    entries.add(menu, tr("Copy Path"), nullptr, false,
                [folder](WindowState&, const std::shared_ptr<PaneState>&) {
                    FileOps::copyPaths({folder});
                });
    menu->addSeparator();
    // Greyed only when the pane shows recentsURL(); the other folders can all show their
    // properties.
    entries
        .add(menu, tr("Properties"), nullptr, false,
             [folder](WindowState& state, const std::shared_ptr<PaneState>&) {
                 state.showProperties(QStringList{folder});
             })
        ->setEnabled(folder != PaneState::recentsURL());
}
