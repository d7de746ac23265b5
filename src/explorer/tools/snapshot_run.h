#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/tools/snapshot_config.h"

#include <QString>
#include <QStringList>

class TransferControl;

// The file work of snapshot runs. `make` and `prune` run on a background thread; none of it
// touches the store of rules.
//
// A snapshot is copied into a hidden folder of the destination named after its rule
// (".quennel-snapshot-<rule id>"), marked, and only then renamed to its dated name, so a
// copy that fails or is cut short never looks like a snapshot. The mark is a small hidden
// file inside the snapshot, `markerName`, holding the rule's id: it travels with the folder
// to any volume (extended attributes do not), and it is what tells a rule's snapshots from
// those of another rule whose source has the same name.
namespace SnapshotRun {

inline constexpr char markerName[] = ".tavelin-snapshot";

// Creates the destination (with its missing parents), copies the source folder whole under
// a free form of `name` there (links kept as links, attributes kept), marks it, and prunes
// the rule. Gives the new snapshot's path, or the first failure; a failed copy leaves
// nothing behind (the destination may have been made). A snapshot made before a failure
// of the pruning stays. `control` cancels the copy.
FileResult<QString> make(const SnapshotConfig& rule, const QString& name, TransferControl& control);

// The rule's snapshots in its destination, newest first: the visible entries whose names
// begin with the rule's prefix and that carry its mark, by name from last to first (the
// stamps have a fixed width, and a numbered name comes before the same name unnumbered).
// Empty when the destination cannot be read. Any thread.
QStringList snapshots(const SnapshotConfig& rule);

// Moves the rule's snapshots beyond the newest `keep` to the Trash, newest of them first,
// and stops at the first that cannot go. With `keep` 0 or less, keeps them all.
FileResult<void> prune(const SnapshotConfig& rule);

// Whether the folder at `path` carries the mark of the rule `id`.
bool isMarkedFor(const QString& path, const QUuid& id);

} // namespace SnapshotRun
