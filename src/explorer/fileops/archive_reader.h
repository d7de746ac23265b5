#pragma once

#include "explorer/fileops/archive_index.h"
#include "explorer/fileops/file_op_error.h"

#include <QString>

#include <memory>
#include <optional>

struct archive;
struct archive_entry;

// One pass through an archive file with libarchive, every format and compression it reads:
// header after header, each one's data skipped or read. The reader is freed when it goes.
class ArchiveReader final {
public:
    // What a header gives the explorer: its entry, and for a hard link without data of its
    // own, the entry whose data it shares.
    struct Header {
        ArchiveEntry entry;
        QString linkSource; // normalised like entry paths; empty unless a hard link
        unsigned permissions = 0;
    };

    // Opens the archive at `path` (absolute).
    static FileResult<std::unique_ptr<ArchiveReader>> open(const QString& path);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Moves to the next header: true on one, false at the end of the archive.
    FileResult<bool> next();
    // The current header as an entry, or none when the explorer leaves it out: names with
    // "..", under "__MACOSX", "._" companions, ".DS_Store", links, devices, pipes, sockets.
    std::optional<Header> header() const;
    // Passes over the current header's data.
    FileResult<void> skipData();
    // Reads the next bytes of the current header's data into `buffer`: how many (0 at its
    // end), or the failure: the protected-file sentence for encrypted data, else the archive
    // error.
    FileResult<qint64> read(char* buffer, qint64 size);

    // An entry path as the explorer keeps it: the parts of `raw` between "/", without empty
    // ones and "."; none when nothing is left or a part is "..".
    static std::optional<QString> normalisedPath(const QString& raw);
    // The archive error: the library's sentence after the archive's name, or the protected-
    // archive sentence when the library speaks of a passphrase or encryption.
    static FileOpError archiveError(const QString& archivePath, const QString& libraryText);

private:
    ArchiveReader(const QString& path, struct archive* handle);
    FileOpError error() const;

    struct Free {
        void operator()(struct archive* handle) const;
    };
    QString path_;
    std::unique_ptr<struct archive, Free> handle_;
    archive_entry* entry_ = nullptr;
};
