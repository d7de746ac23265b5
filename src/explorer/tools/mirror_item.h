#pragma once

#include "explorer/tools/sync_status.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// What one side of a folder comparison holds at a relative path.
struct SyncFileInfo {
    // Modification times are nanoseconds since the epoch, kept within about 146 years of it
    // (so that two can always be subtracted); the earliest stands for "none known".
    static constexpr qint64 latest = qint64(1) << 62;
    static constexpr qint64 distantPast = -latest;

    bool isDirectory = false; // a folder, not a link to one
    qint64 size = 0;          // bytes; 0 for folders
    qint64 modified = distantPast;

    friend bool operator==(const SyncFileInfo&, const SyncFileInfo&) = default;
};

size_t qHash(const SyncFileInfo& info, size_t seed = 0);

// The options of one comparison.
struct SyncScanOptions {
    bool useHash = false;       // equal-sized files compared by their contents (SHA-256)
    bool includeHidden = false; // hidden entries compared too

    friend bool operator==(const SyncScanOptions&, const SyncScanOptions&) = default;
};

// One row of a comparison: a relative path ("a/b.txt", never empty, no leading "/"), what each
// side holds there, and the verdict. At least one side is present, and never two folders.
struct MirrorItem {
    QString path;
    std::optional<SyncFileInfo> left;
    std::optional<SyncFileInfo> right;
    SyncStatus::Value status = SyncStatus::identical;

    // The last component of the path.
    QString name() const;

    friend bool operator==(const MirrorItem&, const MirrorItem&) = default;
};

size_t qHash(const MirrorItem& item, size_t seed = 0);
