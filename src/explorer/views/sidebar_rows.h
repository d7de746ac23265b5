#pragma once

#include "explorer/panes/volume.h"

#include <QString>
#include <QStringList>

#include <optional>

class QMenu;
class QWidget;
class VolumeStore;
class WindowState;

// What the sidebar shows as current: one row by its key, or, without a key, every row of a
// folder.
struct SidebarHighlight {
    std::optional<QString> url;
    std::optional<QString> key;

    // Whether the row with this key and folder is highlighted.
    bool covers(const QString& rowKey, const QString& rowURL) const;

    friend bool operator==(const SidebarHighlight&, const SidebarHighlight&) = default;
};

// The Quick Access entry being dragged, if any: set when a drag starts from a Quick Access
// row, cleared when one starts elsewhere and on every drop on a folder row.
namespace QuickAccessDrag {
const std::optional<QString>& pin();
void setPin(const std::optional<QString>& url);
} // namespace QuickAccessDrag

// One folder row of the sidebar: a Quick Access entry, a cloud folder, iCloud Drive, the home
// folder, a volume, or a subfolder shown beneath one of them (which takes its parent's tag).
// It says what the row shows and does: its name, its menu, what a drop on it does, ejecting.
struct FolderTreeNode {
    QString url;
    QString tag;                  // "qa", "cloud" or "mac"
    std::optional<QString> title; // none: the folder's own name
    bool pinned = false;          // a Quick Access entry
    std::optional<Volume> volume; // on volume rows
    bool isRoot = false;

    // Where the reorder line of a Quick Access row is drawn.
    enum class Edge { top, bottom };

    QString key() const;
    // The title, else the folder's display name.
    QString name() const;
    // The sub node for one of this row's subfolders.
    FolderTreeNode child(const QString& folderURL) const;
    // A Quick Access entry at the top of its section: it takes part in reordering.
    bool isQuickAccessRoot() const { return pinned && isRoot; }
    bool canEject() const { return volume && volume->isEjectable; }

    // A folder's subfolders (no files, no links, hidden ones only when shown), by name in the
    // natural order; empty when the folder cannot be listed. Blocks on the disk.
    static QStringList subfolders(const QString& folder, bool showHidden);

    // Whether the reorder line shows while `dragged` (the Quick Access entry being dragged,
    // if any) is over this row, and on which edge: below a row the entry moves down to.
    bool showsReorderLine(const std::optional<QString>& dragged) const;
    static Edge reorderLineEdge(const QString& rowURL, const std::optional<QString>& dragged);

    // Items dropped on the row: the dragged Quick Access entry alone on another entry moves
    // it there; anything else goes into the row's folder as a copy or a move.
    void drop(WindowState& state, const QStringList& urls, Qt::KeyboardModifiers modifiers) const;

    // The row's context menu, its actions acting on `state` (eject through `volumes`).
    QMenu* contextMenu(WindowState& state, VolumeStore& volumes, QWidget* parent) const;

    // Ejects the row's volume, first moving the active pane home when it shows a folder on it;
    // a failure goes to the window's alert.
    void eject(WindowState& state, VolumeStore& volumes) const;
};
