/*
 * Turns pane items into a drag of files. `start` goes through `prepare`, which hands over the
 * paths at once or leaves it to the window to supply them, and the callback then runs the drag
 * with the data from `mimeData`.
 */
#include "explorer/views/file_drag.h"

#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

void runDrag(QWidget* source, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // `exec` returns only when the drag has ended; of the three actions offered, copy is the
    // default.
    auto* drag = new QDrag(source);
    drag->setMimeData(FileDrag::mimeData(paths));
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

} // namespace

namespace FileDrag {

QMimeData* mimeData(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

void prepare(const QList<FileItem>& items, WindowState& state,
             const std::shared_ptr<PaneState>& pane,
             const std::function<void(const QStringList&)>& ready)
{
    QStringList paths;
    for (const FileItem& item : items)
        paths.append(item.url);
    // One virtual item is enough to send the whole list through the window, so `ready` gets one
    // list.
    const bool virtualItems = std::any_of(items.begin(), items.end(),
                                          [](const FileItem& item) { return item.isVirtual; });
    if (!virtualItems) {
        ready(paths);
        return;
    }
    state.withFiles(paths, pane, false, ready);
}

void start(QWidget* source, const QList<FileItem>& items, WindowState& state,
           const std::shared_ptr<PaneState>& pane)
{
    // The callback can come late, when the view may be gone; the guard is then null and nothing is
    // dragged.
    QPointer<QWidget> guard = source;
    prepare(items, state, pane, [guard](const QStringList& files) {
        if (guard)
            runDrag(guard, files);
    });
}

} // namespace FileDrag
