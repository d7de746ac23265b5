#pragma once

#include "explorer/fileops/archive_index.h"
#include "explorer/fileops/file_op_error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

struct archive;
struct archive_entry;

// One pass through an archive file with libarchive, every format and compression it reads:
// header after header, each one's data skipped or read. The reader is freed when it goes.
// The file is read through the reader's own calls, which stop on the stop token and once the
// pass has read far more than the file holds (a damaged archive that goes round in circles).
// A large compressed archive is decompressed on a thread of its own while the pass reads what
// it gives.
class ArchiveReader final {
public:
    // What a header gives the explorer: its entry, and for a hard link without data of its
    // own, the entry whose data it shares.
    struct Header {
        ArchiveEntry entry;
        QString linkSource; // normalised like entry paths; empty unless a hard link
        unsigned permissions = 0;
        bool sizeKnown = true; // whether the header says how many bytes its data has
    };
    // Why a header is left out, when it is.
    enum class LeftOut : std::uint8_t {
        shown,   // not left out
        rule,    // the explorer's rules (hidden companions, links inside, devices...)
        outside, // it would have been written outside the folder: "..", or a link leading out
    };
    // What the current header says, as the library gives it, kept once the reader has moved
    // on: enough for `header` and `leftOut` on any thread.
    struct RawHeader {
        QByteArray path;     // as rawPath gives it
        QByteArray symlink;  // a symbolic link's target
        QByteArray hardlink; // a hard link's target, in the archive's bytes or else UTF-8
        unsigned type = 0;   // the S_IFMT bits
        unsigned permissions = 0;
        qint64 size = 0;
        qint64 modified = 0;
        bool sizeSet = false;
        bool modifiedSet = false;
        bool symlinkSet = false;
    };
    // One piece of an entry's data, at its place in the file.
    struct Block {
        const char* data = nullptr;
        qint64 size = 0;
        qint64 offset = 0;
    };

    // Opens the archive at `path` (absolute).
    static FileResult<std::unique_ptr<ArchiveReader>> open(const QString& path,
                                                           std::stop_token stop = {});
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Moves to the next header: true on one, false at the end of the archive. A damaged
    // header the library asks to read again is passed over (so many times at most).
    FileResult<bool> next();
    // The current header as an entry, or none when the explorer leaves it out: names with
    // "..", under "__MACOSX", "._" companions, ".DS_Store", links, devices, pipes, sockets.
    std::optional<Header> header() const;
    // Why `header` gives none (`shown` when it gives one).
    LeftOut leftOut() const;
    // The current header's facts, kept.
    RawHeader raw() const;
    // `header` and `leftOut` of a header's kept facts.
    static std::optional<Header> headerOf(const RawHeader& raw);
    static LeftOut leftOutOf(const RawHeader& raw);
    // The current header's path in the archive's own bytes, as it stands.
    QByteArray rawPath() const;
    // Passes over the current header's data.
    FileResult<void> skipData();
    // The next block of the current header's data; none at its end, where `dataEnd` gives
    // the end the library names. Fails with the protected-file sentence for encrypted data,
    // else with the entry's name and the library's reason.
    FileResult<std::optional<Block>> readBlock();
    qint64 dataEnd() const { return dataEnd_; }
    // Whether the current entry's data may leave holes that no block covers, at its end too
    // (sparse entries, compressed disc images).
    bool mayLeaveHoles() const;

    // An entry path as the explorer keeps it: the parts of `raw` between "/", without empty
    // ones and "."; none when nothing is left or a part is "..".
    static std::optional<QString> normalisedPath(const QString& raw);
    static std::optional<QByteArray> normalisedBytes(const QByteArray& raw);
    // A file name's bytes as text: UTF-8 as it stands, and every byte that is not part of
    // valid UTF-8 shown as "\xNN" (two upper-case hexadecimal digits), so that two different
    // names never read the same (a backslash before "x" shows as "\x5C").
    static QString shownName(const QByteArray& bytes);
    // The archive error: the library's sentence after the archive's name, or the protected-
    // archive sentence when the library speaks of a passphrase or encryption; the library's
    // internal wording and an empty sentence give a plain reason instead.
    static FileOpError archiveError(const QString& archivePath, const QString& libraryText);
    // The sentence for an entry whose data could not be read.
    static FileOpError entryError(const QString& archivePath, const QString& entry,
                                  const QString& libraryText);

private:
    struct Source;
    class Decompression;
    ArchiveReader(const QString& path, struct archive* handle, std::unique_ptr<Source> source);
    FileOpError error() const;
    // The failure to read the current entry's data, which it names.
    FileOpError dataError() const;

    struct Free {
        void operator()(struct archive* handle) const;
    };
    QString path_;
    std::unique_ptr<Source> source_;
    // A compressed archive's file, decompressed on a thread of its own: `handle_` then reads
    // what it gives.
    std::unique_ptr<Decompression> decompression_;
    std::unique_ptr<struct archive, Free> handle_;
    archive_entry* entry_ = nullptr;
    qint64 dataEnd_ = 0;
    bool opened_ = false;
};
