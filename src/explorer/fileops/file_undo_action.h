#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/fileops/file_pair.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// Which item a path held when an action was recorded: its device and inode, so that an item
// put there since under the same name is never taken for it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    // The item at `path` itself (a link, not what it points to); none when nothing is there.
    static std::optional<FileIdentity> of(const QString& path);
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What takes a file action back: items to move, to put in the Trash, or to take out of it.
class FileUndoAction final {
public:
    enum Kind { move, trash, restore };

    struct Item {
        FilePair pair;                        // trash: only `from`, the item to trash
        std::optional<FileIdentity> identity; // of the item at `from`, once known
    };
    struct Applied;

    // Each item now at `from` goes back to `to`.
    static FileUndoAction moving(const QList<FilePair>& pairs);
    static FileUndoAction trashing(const QStringList& paths);
    // Each item of the Trash at `from` goes back to `to`.
    static FileUndoAction restoring(const QList<FilePair>& pairs);

    Kind kind() const { return kind_; }
    const QList<Item>& items() const { return items_; }
    bool isEmpty() const { return items_.isEmpty(); }
    // The pairs (move, restore) or the paths as `from` (trash).
    QList<FilePair> pairs() const;

    // Notes which item each `from` holds now, where not known yet.
    void identify();

    // Carries the action out on disk, on a background thread. Refuses, touching nothing, when
    // an item is no longer where it was (or is another one now) or something stands in its
    // way; stops at the first failure of the system, keeping what it did.
    FileResult<Applied> apply() const;

private:
    FileUndoAction(Kind kind, QList<Item> items) : kind_(kind), items_(std::move(items)) {}
    std::optional<FileOpError> check() const;
    std::optional<FileOpError> missing(const Item& item) const;
    // Whether an item of the action moves away from `path`, and whether one moves to where
    // another leaves.
    bool leaves(const QString& path) const;
    bool exchangesPlaces() const;
    // The moves of a `move` action, last first; 0 or the system's error number.
    int moveDirectly() const;
    int moveThroughAside() const;

    Kind kind_;
    QList<Item> items_;
};

struct FileUndoAction::Applied {
    FileUndoAction opposite; // takes this application back
    QStringList select;      // where the items are now, to be shown
};
