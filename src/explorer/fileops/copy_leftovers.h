#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A copy is written under a hidden name in its destination folder and takes its own name only
// once it is complete, so that a copy cut short never looks like the item. The engine notes each
// hidden name in a small journal in the explorer's folder of Application Support before it
// creates it, and drops it once the copy took its name or was taken away. What a copy that
// never ended left behind (the explorer was killed, or gave up waiting for the copy at quit) is
// removed by a later start.
//
// A leftover is taken for the engine's only when its path is in the journal and its name has
// the engine's prefix: nothing else is looked at, nothing found by searching folders is removed,
// and a start with nothing left costs one read of an empty journal. The journal keeps at most
// `journalLimit` paths, the newest. Any thread.
namespace CopyLeftovers {

constexpr int journalLimit = 64;

// The prefix of the hidden names (".quennel-copy-").
QString prefix();
// A path in `folder` under a new hidden name: the prefix and a random UUID.
QString hiddenPathIn(const QString& folder);
// Whether `name` (a file name, not a path) is one of those hidden names.
bool isHiddenName(const QString& name);

// Where the journal is.
QString journalPath();
// Adds `path` to the journal, or drops it from it: 0 or the system's error number.
int note(const QString& path);
int forget(const QString& path);
// The copy at `path` ends without taking back what it made: `path` stays noted, a leftover
// for removeLeftovers. (Until then, a path noted in this process is a copy under way, which
// removeLeftovers never touches.)
void leave(const QString& path);
// The paths in the journal, oldest first.
QStringList noted();

// Removes what the copies noted in the journal left, with everything inside, and drops each
// from the journal; a path whose folder is not there (a volume not mounted now) stays noted.
// `stop` is asked between items: once it answers true, what is not removed yet stays noted.
// Returns how many leftovers were removed.
int removeLeftovers(const std::function<bool()>& stop = {});

// Removes the item at `path`, one of the hidden names, with everything inside it, links never
// followed; asks `stop` before each item inside and ends with ECANCELED once it answers true,
// what is left staying. 0 or the system's error number.
int removeTree(const QString& path, const std::function<bool()>& stop = {});

} // namespace CopyLeftovers
