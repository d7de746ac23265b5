#pragma once

#include <QStringList>

// What some items hold: the bytes of their files, the disk space those take, and how many
// files and folders lie in them. A folder given is walked to the bottom without counting
// itself; links are counted as themselves and never followed; a file with several names is
// counted at the first name met. What cannot be read is missing from the totals and counted in
// `unreadable`, so a partial result can be told from a complete one.
struct ItemStats {
    qint64 size = 0;       // logical lengths of the files counted
    qint64 allocated = 0;  // disk blocks allocated to them
    qint64 files = 0;      // every entry that is not a folder (links included)
    qint64 folders = 0;    // folders below the items given
    qint64 unreadable = 0; // entries whose facts, and folders whose contents, could not be read

    bool isComplete() const { return unreadable == 0; }

    // Blocking and read-only; any thread. Never enters the kernel's pseudo file systems.
    static ItemStats compute(const QStringList& urls);

    friend bool operator==(const ItemStats&, const ItemStats&) = default;
};
