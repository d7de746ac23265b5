#pragma once

#include "explorer/panes/file_item.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class PaneState;
class QMenu;
class QPoint;
class QWidget;
class WindowState;

// The context menu of a file pane. Opened on items it is the item menu, for the target items
// (the right-clicked item alone when it is not selected, else the whole selection); opened on
// empty space it is the background menu, for the pane's folder. It decides which entries exist,
// which are enabled and how they read, from the pane, the window and the pasteboard at the
// moment it is made; each entry runs one command of the window, the pane, the settings or the
// file operations. Entries that act on items first make the pane's selection the target set
// (the pane becoming its tab's active one), since the window's commands act on the active
// pane's selection. Main thread only.
class FileContextMenu final {
    Q_DECLARE_TR_FUNCTIONS(FileContextMenu)

public:
    FileContextMenu(const QStringList& urls, std::shared_ptr<PaneState> pane, WindowState& state);

    // A new menu with the entries of the moment, owned by `parent`.
    QMenu* make(QWidget* parent) const;
    // Makes the menu and shows it at a point of the screen without waiting; it deletes itself
    // once closed.
    static QMenu* popup(const QStringList& urls, std::shared_ptr<PaneState> pane,
                        WindowState& state, const QPoint& globalPosition, QWidget* parent);

    // The target items: the pane's rows whose URL is a target, in row order.
    QList<FileItem> items() const;

private:
    void addItemEntries(QMenu* menu) const;
    void addBackgroundEntries(QMenu* menu) const;
    QMenu* compressMenu(QWidget* parent) const;

    QSet<QString> urls_;
    std::shared_ptr<PaneState> pane_;
    WindowState& state_;
};
