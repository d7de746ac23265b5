#pragma once

#include "explorer/fileops/file_op_error.h"
#include "explorer/tools/mirror_item.h"
#include "explorer/tools/mirror_step.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CancelFlag;

// The folder compare and mirror engine: checks that two folders may be compared, compares
// their trees path by path, decides the change a sync makes for each row and carries the
// changes out. It keeps no state; every operation may run on any thread, and the long ones
// (`scan`, `apply`) are meant for a background thread. Nothing is ever deleted: what a sync
// replaces or removes goes to the Trash.
namespace FolderMirror {

// Told a count (paths examined, steps finished) on the working thread.
using Progress = std::function<void(int count)>;

// What a comparison found.
struct Scan {
    // One row per relative path, depth first: within a folder by name in the explorer's
    // natural order, the contents of a folder present on both sides where its name falls.
    QList<MirrorItem> entries;
    // Full paths of the folders that could not be listed and of the entries whose facts could
    // not be read, on either side, in the order met.
    QStringList errors;
    // The same places as relative paths ("" for a chosen folder itself). What the comparison
    // says at or under them is not known, so no step is ever planned there.
    QStringList unreadablePaths;
};

// The refusal of a pair of folders, before anything is read or changed: "Choose two existing
// folders.", "You picked the same folder twice." (one folder under two paths: links, or a
// volume that ignores case) or "These folders overlap (one is inside the other), so they
// cannot be synced.".
FileResult<void> validate(const QString& left, const QString& right);

// Compares the two folder trees. A folder present on both sides is entered and gives no row
// of its own; a folder present on one side is one row, not entered. A folder that cannot be
// listed (on one side only too) counts as empty and is named in `errors` and
// `unreadablePaths`. `progress` is told
// the count every 200 paths and once at the end. Fails with the refusal of `validate`, or
// with `cancellation()` when the flag is raised (checked at every folder and before every
// name; a digest stops within 1 MiB).
FileResult<Scan> scan(const QString& left, const QString& right, const SyncScanOptions& options,
                      const CancelFlag& cancel, const Progress& progress = {});

// The verdict for one path that does not hold a folder on both sides. With `useHash`,
// `sameContents` is asked for two files of equal size: true, false, or none when a digest
// could not be had. Dates within 2.0 seconds of each other count as equal.
SyncStatus::Value classify(const std::optional<SyncFileInfo>& left,
                           const std::optional<SyncFileInfo>& right, bool useHash,
                           const std::function<std::optional<bool>()>& sameContents);

// The change a sync makes for one row, or none. The mirror modes make the target like the
// source (items only the target holds go to the Trash; the choice is not consulted); the
// two-way mode copies each side's new and newer items across and a conflict as chosen.
std::optional<MirrorStep> action(const MirrorItem& item, MirrorMode::Value mode,
                                 ConflictChoice::Value choice);

// Whether `path` is one of `unreadablePaths` or lies under one.
bool liesWithin(const QString& path, const QStringList& unreadablePaths);

// Carries the steps out in order after validating the folders again. A copy is made under a
// temporary name beside its place first; only once it is complete does the item it replaces
// go to the Trash and the copy take its name, so a failed copy (a full disk) leaves the old
// item where it was. Copies keep links as links, modes and times to the nanosecond. A trash
// step whose item is gone does nothing. Each failed step gives one line, "path : reason", and
// the run goes on; `progress` is told the number of every step done or failed. Fails with the
// refusal of `validate` (nothing changed) or with `cancellation()`, checked between steps only.
FileResult<QStringList> apply(const QList<MirrorStep>& steps, const QString& left,
                              const QString& right, const CancelFlag& cancel,
                              const Progress& progress = {});

// The failure of a scan or a sync stopped by its flag, and the test for it.
FileOpError cancellation();
bool isCancellation(const FileOpError& error);

} // namespace FolderMirror
