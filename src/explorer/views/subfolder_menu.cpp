/*
 * Fills a chevron button's menu with the folders inside one folder. The constructor shows a
 * placeholder entry and starts list() on a worker thread; when that ends, the watcher's handler
 * stores the paths, sets the loaded flag, fills the menu again and emits loaded(). list() is
 * static and touches no member, which lets it run beside the widget.
 */
#include "explorer/views/subfolder_menu.h"

#include "brand/tavelin_colors.h"
#include "explorer/panes/archive_listing.h"
#include "explorer/panes/file_item.h"
#include "explorer/panes/pane_state.h"
#include "explorer/panes/sort_descriptor.h"
#include "explorer/views/view_symbols.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

SubfolderMenu::SubfolderMenu(const QString& folder, PaneState& pane, QWidget* parent)
    : QToolButton(parent), folder_(folder), pane_(&pane)
{
    setObjectName(QStringLiteral("subfolderMenu"));
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFixedSize(14, 18);
    setFocusPolicy(Qt::NoFocus);
    setMenu(new QMenu(this));
    fillMenu();
    watcher_ = new QFutureWatcher<QStringList>(this);
    connect(watcher_, &QFutureWatcherBase::finished, this, [this] {
        subfolders_ = watcher_->result();
        loaded_ = true;
        fillMenu();
        emit loaded();
    });
    // Set only after finished is connected, so that the end of a quick listing is not missed. The
    // lambda copies the path and not `this`, so the work may outlast the button.
    watcher_->setFuture(QtConcurrent::run([folder] { return list(folder); }));
}

SubfolderMenu::~SubfolderMenu()
{
    // A listing still running is not waited for; with the handler cut, its result is dropped.
    watcher_->disconnect(this);
}

QStringList SubfolderMenu::list(const QString& folder)
{
    QStringList folders;
    const std::shared_ptr<const ArchiveListing> archives = ArchiveListing::current();
    if (const auto place = archives->location(folder)) {
        const FileResult<QList<FileItem>> items = archives->items(*place, false, {});
        if (items) {
            for (const FileItem& item : items.value()) {
                if (item.isDirectory)
                    folders.append(item.url);
            }
        }
    } else {
        const QDir directory(folder);
        const QFileInfoList entries =
            directory.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        // Hidden are the dot names left out above and the names of the folder's hidden list.
        const QSet<QString> hidden = FileItem::hiddenNamesIn(folder);
        for (const QFileInfo& entry : entries) {
            // isDir() is also true for a link to a folder, hence the separate link test.
            if (entry.isSymLink() || !entry.isDir() || entry.isBundle() ||
                hidden.contains(entry.fileName()))
                continue;
            folders.append(QDir::cleanPath(entry.absoluteFilePath()));
        }
    }
    std::stable_sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return RowOrder::compareNames(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    // Cut after sorting, so 75 folders leave the first 60 by name. Without the size test, a
    // shorter list would be padded with empty paths.
    if (folders.size() > mostFolders)
        folders.resize(mostFolders);
    return folders;
}

void SubfolderMenu::fillMenu()
{
    QMenu* items = menu();
    items->clear();
    if (subfolders_.isEmpty()) {
        items->addAction(tr("No subfolders"))->setEnabled(false);
        return;
    }
    for (const QString& url : subfolders_) {
        // Each action holds its own copy of the path, and pane_ turns null when the pane is
        // destroyed, so a late choice does nothing.
        connect(items->addAction(QFileInfo(url).fileName()), &QAction::triggered, this,
                [this, url] {
                    if (pane_)
                        pane_->navigate(url, true);
                });
    }
}

void SubfolderMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // In the secondary colour, with or without the pointer over it.
    const QColor secondary = TavelinColors::secondary(palette());
    const QRectF box(width() / 2.0 - 4.5, height() / 2.0 - 4.5, 9, 9);
    ViewSymbols::paint(painter, box, QStringLiteral("chevron.right"), secondary);
}
