#pragma once

#include "explorer/fileops/file_op_error.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One entry of an archive as the explorer shows it.
struct ArchiveEntry {
    QString path; // the normalised inner path, never empty
    bool isDirectory = false;
    qint64 size = 0;     // bytes; 0 for folders
    qint64 modified = 0; // seconds since 1970
};

// What an archive holds, read once from its headers (data skipped). Immutable once built and
// shared between threads.
class ArchiveIndex final {
public:
    // Reads the headers of the archive at `path`: the archive error when it cannot be read.
    static FileResult<std::shared_ptr<const ArchiveIndex>> read(const QString& path);

    // The entries in the order the archive lists them (a path listed again keeps its first
    // place and takes the later header's facts), then the folders added because entries lie
    // in them.
    const std::vector<ArchiveEntry>& all() const { return all_; }
    // The positions in `all` of the entries directly in the folder `inner` ("" is the root),
    // in order; null when nothing lies there.
    const std::vector<int>* folder(const QString& inner) const;
    // Whether `inner` is a folder of the archive (an empty one too); the root is one.
    bool hasFolder(const QString& inner) const;
    // The folder paths that hold entries.
    QList<QString> folderPaths() const { return folders_.keys(); }
    // The total size of the files anywhere below the folder `inner`; none for the root and
    // for a folder without files.
    std::optional<qint64> folderSize(const QString& inner) const;
    // The entry at `path`, or null.
    const ArchiveEntry* entry(const QString& path) const;

    // What an extraction needs beyond the listing. Headers are counted from 0 over every
    // header of the archive, left-out ones included. The header that gives a path its data
    // (the last that names it); -1 for a folder added by the index.
    qint64 headerOf(const QString& path) const { return headerOf_.value(path, -1); }
    // For a hard link without data of its own, the path of the file whose data it has.
    QString linkSource(const QString& path) const { return linkSources_.value(path); }
    // The bytes an extraction writes for the entry at `path` (a link writes its file's).
    qint64 dataSize(const QString& path) const;

private:
    // Building, in header order: each header's entry (with its link's source when it is a
    // hard link without data), then the added folders and the sums.
    void add(ArchiveEntry entry, const QString& linkSource, qint64 header);
    void complete();

    std::vector<ArchiveEntry> all_;
    QHash<QString, int> positions_;
    QHash<QString, std::vector<int>> folders_;
    QHash<QString, qint64> sizes_;
    QHash<QString, qint64> headerOf_;
    QHash<QString, QString> linkSources_;
};
