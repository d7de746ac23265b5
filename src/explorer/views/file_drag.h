#pragma once

#include "explorer/panes/file_item.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class PaneState;
class QMimeData;
class QWidget;
class WindowState;

// Items dragged out of a pane, as files: the items' own files, or for entries shown inside an
// archive, copies written out to the extraction cache when the drag starts.
namespace FileDrag {
// The drag's data for these files: their URLs, and their paths as text.
QMimeData* mimeData(const QStringList& paths);
// Hands the files to drag to `ready`: the items' own paths at once, or for archive entries the
// files the window wrote out (later; not at all on a failure, which goes to the alert).
void prepare(const QList<FileItem>& items, WindowState& state,
             const std::shared_ptr<PaneState>& pane,
             const std::function<void(const QStringList&)>& ready);
// Starts dragging the items from `source`: at once for real files; for archive entries once
// the window has written them out (a failure goes to the window's alert and nothing is
// dragged).
void start(QWidget* source, const QList<FileItem>& items, WindowState& state,
           const std::shared_ptr<PaneState>& pane);
} // namespace FileDrag
