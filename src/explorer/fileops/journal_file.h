#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The small journals the explorer keeps in its folder of Application Support (the copies under
// way, the transfers under way): one line each entry, written beside and renamed over so that a
// reader never meets half a journal. Not forced to the disk, which only a power cut would need,
// at a cost every copied item would pay. The callers keep their reads and writes apart.
namespace JournalFile {

// The lines of the journal at `path` (none when there is none), empty ones left out.
QList<QByteArray> read(const QString& path);
// Writes `lines` as the journal at `path`, or removes it when there are none: 0 or the
// system's error number.
int write(const QString& path, const QList<QByteArray>& lines);

} // namespace JournalFile
