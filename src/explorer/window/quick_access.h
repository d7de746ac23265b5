#pragma once

#include <QString>
#include <QStringList>

// The folders pinned to the sidebar's Quick Access list, kept as their paths under
// "quickAccess" in the explorer's defaults, in list order. Folders are compared as clean
// absolute paths. Main thread only.
namespace QuickAccess {

QStringList folders();
bool contains(const QString& folder);
// Appends the folder unless it is listed already (then nothing is written).
void pin(const QString& folder);
// Removes every entry of the folder; the list is written also when none was there.
void unpin(const QString& folder);

} // namespace QuickAccess
