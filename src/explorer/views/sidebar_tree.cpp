/*
 * Keeps the unfolded row keys and the cached subfolder lists, and flattens both into the rows to
 * show. Unfolding a row announces the change at once and then starts a listing on the thread pool;
 * the result is stored back on the tree's thread and announced separately. Unfolding is tracked by
 * row key but lists by folder path, so two sections can share one list.
 */
#include "explorer/views/sidebar_tree.h"

#include "explorer/app_settings.h"
#include "explorer/views/sidebar_rows.h"

#include <QDir>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

SidebarTree::SidebarTree(QObject* parent) : QObject(parent) {}

SidebarTree::~SidebarTree() = default;

QString SidebarTree::standardized(const QString& url)
{
    return QDir::cleanPath(url);
}

QString SidebarTree::rowKey(const QString& tag, const QString& url)
{
    return tag + QLatin1Char('|') + standardized(url);
}

void SidebarTree::fold(const QString& key)
{
    if (expanded_.remove(key))
        emit expandedChanged();
}

void SidebarTree::setExpanded(const QString& key, const QString& url, bool unfolded)
{
    if (!unfolded) {
        fold(key);
        return;
    }
    if (!expanded_.contains(key)) {
        expanded_.insert(key);
        emit expandedChanged();
    }
    load(url);
}

std::optional<QStringList> SidebarTree::subfoldersOf(const QString& url) const
{
    if (auto found = subfolders_.constFind(url); found != subfolders_.cend())
        return *found;
    return std::nullopt;
}

// A folder in either set is left alone, which keeps it to one listing even when it is unfolded
// again while the first is still running.
void SidebarTree::load(const QString& url)
{
    if (subfolders_.contains(url) || loading_.contains(url))
        return;
    loading_.insert(url);
    ++listings_;
    // The setting as it is now; a later change applies to folders listed afterwards.
    const bool showHidden = AppSettings::shared().showHidden();
    auto* watcher = new QFutureWatcher<QStringList>(this);
    // Connected before the future is set, so a quick listing cannot finish unnoticed. The watcher
    // belongs to the tree, and the job holds only copies, so it does not touch a tree that has
    // been destroyed.
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher, url] {
        subfolders_.insert(url, watcher->result());
        loading_.remove(url);
        watcher->deleteLater();
        emit subfoldersChanged();
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [url, showHidden] {
        return FolderTreeNode::subfolders(url, showHidden);
    }));
}

QList<SidebarTree::Row> SidebarTree::visibleRows(const QList<Root>& roots) const
{
    QList<Row> rows;
    for (const Root& root : roots)
        append(rows, root.tag, root.url, 0);
    return rows;
}

// Goes depth first, so a row's subfolders directly follow it. An unfolded row whose list has not
// arrived contributes only itself. Links are left out of the lists, so the recursion cannot run in
// a circle.
void SidebarTree::append(QList<Row>& rows, const QString& tag, const QString& url,
                         qsizetype depth) const
{
    const QString key = rowKey(tag, url);
    rows.append(Row{key, tag, url, depth});
    if (!expanded_.contains(key))
        return;
    for (const QString& child : subfolders_.value(url))
        append(rows, tag, child, depth + 1);
}
