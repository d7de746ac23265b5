#pragma once

#include "explorer/fileops/file_op_error.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

// One entry of an archive as the explorer shows it.
struct ArchiveEntry {
    QString path;     // the normalised inner path as shown, never empty
    QByteArray bytes; // the same path in the archive's own bytes, which extraction writes
    bool isDirectory = false;
    qint64 size = 0;     // bytes; 0 for folders
    qint64 modified = 0; // seconds since 1970
};

// How much one archive may hold before its headers are taken for damaged or hostile.
struct ArchiveLimits {
    qint64 headers = 1000000;
    qint64 declaredBytes = qint64(1) << 50; // what its entries' sizes add up to
    qint64 nameBytes = qint64(256) << 20;   // what its entries' paths take in memory
};

// What an archive holds, read once from its headers (data skipped). Immutable once built and
// shared between threads.
class ArchiveIndex final {
public:
    using Limits = ArchiveLimits;
    // An entry the listing leaves out that an extraction must mention.
    struct Skipped {
        enum class Reason : std::uint8_t {
            outside,    // it would have been written outside the folder
            deadLink,   // a hard link that reaches no file of the archive
            namedTwice, // two different names that read the same; the later one is kept
        };
        QString place; // the path it has, or the part of it before it leaves the archive
        Reason reason = Reason::outside;
    };

    // Reads the headers of the archive at `path`: the archive error when it cannot be read,
    // "Cancelled." once `stop` is requested, and a sentence that says so when it passes one
    // of the limits.
    static FileResult<std::shared_ptr<const ArchiveIndex>> read(const QString& path,
                                                                std::stop_token stop = {},
                                                                const ArchiveLimits& limits = {});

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
    // The entries left out that an extraction mentions, by place.
    const std::vector<Skipped>& skipped() const { return skipped_; }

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
    std::vector<Skipped> skipped_;
};
