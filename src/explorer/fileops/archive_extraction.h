#pragma once

#include "explorer/fileops/archive_index.h"
#include "explorer/fileops/file_op_error.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/unique_fd.h"

#include <QByteArrayView>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

class ArchiveReader;
class WorkCrew;

namespace platform {
class ExtractionWrites;
}

// What an extraction wrote, and what it says about the entries it left out.
struct ExtractedItems {
    QStringList items; // the top-level items written, in the order first written
    QString notice;    // a sentence for the user; empty when nothing needs saying
    // Whether every top-level item's name reads as text, so that `items` reach them each;
    // else they can only be moved together, as the folder they are in.
    bool textNames = true;
};

// One extraction of entries out of an archive into a folder, in one pass over the archive and
// through the platform's extraction writes, so that nothing lands outside the folder and no
// link on the way is followed. Each file is written to a partial file beside its place and put
// there by one rename when complete; a failure or a stop takes the partial file away, and what
// was placed before stays. A path the archive names more than once is written once, with the
// data the listing shows (its last header's). A hard link without data gets the data of its
// file. Names are the archive's own bytes. Each file's data goes where the archive places it,
// holes left as holes, and must come to the size its header gives. Files keep their permission
// bits (at most 0777) and their modification time, folders the permissions they are stored
// with, both less the user's file creation mask. Entries left out because they would land
// outside the folder, hard links that reach no file, and two names that read the same are
// counted in a notice.
// Small files are read whole and written by a crew of threads while the pass goes on, and put
// in place in the archive's order: after a failure the files before it are in place and none
// after it. A file read before a stop is still written.
class ArchiveExtraction final {
public:
    // `index` is the archive's index of its current version.
    ArchiveExtraction(QString archive, std::shared_ptr<const ArchiveIndex> index,
                      std::stop_token stop);
    ~ArchiveExtraction();
    ArchiveExtraction(const ArchiveExtraction&) = delete;
    ArchiveExtraction& operator=(const ArchiveExtraction&) = delete;

    // Writes the entries named by `paths` (an entry path takes everything below it; the empty
    // path takes the whole archive) that lie below the archive folder `base` into the
    // existing folder `destination`, as paths from `base`. Refuses before writing when the
    // volume has less space than they need. Every failure names the item it met.
    FileResult<ExtractedItems> run(const QStringList& paths, const QString& base,
                                   const QString& destination);

private:
    struct Link {
        QByteArray relative; // where the link goes, from the destination
        QString source;      // the entry whose data it takes
        QString entry;       // the link's own entry path
        unsigned permissions = 0;
        qint64 modified = 0;
    };

    // What a file written gets.
    struct Facts {
        QString entry; // its entry path, for messages
        unsigned permissions = 0;
        qint64 modified = 0;
        qint64 size = -1; // the size its header gives; -1 when it gives none
    };
    struct Folder {
        QByteArray relative;
        unsigned permissions = 0;
    };
    // A file the crew has written aside, waiting for the files handed before it to be placed.
    struct Written {
        std::shared_ptr<platform::UniqueFd> folder;
        QByteArray relative;
        FileResult<QByteArray> partial; // its name, or why it could not be written
    };
    // An entry's data as read whole, to be written by the crew, and the end the reader named.
    struct ReadData {
        std::vector<char> bytes;
        qint64 dataEnd = 0;
    };
    // One block of an entry's data, padding past its size left out; none at its end.
    using Piece = std::optional<std::pair<qint64, QByteArrayView>>;

    bool isWanted(const QString& path) const;
    QByteArray relativeBytes(const ArchiveEntry& entry) const;
    FileResult<void> writeFolder(const QByteArray& relative);
    // Streams the reader's current entry data (or, without a reader, the open file `from`)
    // into a partial file of the folder `relative` lies in, then puts it in place.
    FileResult<void> writeFile(ArchiveReader* reader, const QByteArray& relative, int from,
                               const Facts& facts);
    FileResult<void> writeData(ArchiveReader& reader, int file, const Facts& facts);
    // Goes on writing the entry's data from where `writeData` stands.
    FileResult<void> writeRest(ArchiveReader& reader, int file, const Facts& facts,
                               qint64 position, qint64 end, bool holes);
    FileResult<Piece> nextPiece(ArchiveReader& reader, const Facts& facts) const;
    // Calls `take` with each piece of the current entry's data until it answers false.
    FileResult<void> eachPiece(
        ArchiveReader& reader, const Facts& facts,
        const std::function<FileResult<bool>(qint64 offset, QByteArrayView data)>& take) const;
    // Writes `piece` at its place, holes left where the place jumps ahead.
    FileResult<void> place(int file, qint64 offset, QByteArrayView piece, qint64* position,
                           qint64* end, bool* holes);
    // Makes the written file as long as its header says, or names what is missing.
    FileResult<void> completeSize(int file, const Facts& facts, qint64 end, bool holes,
                                  bool mayLeaveHoles, qint64 dataEnd);
    // Reads the current entry's data whole and hands its file to the crew.
    FileResult<void> handFile(ArchiveReader& reader, const QByteArray& relative,
                              const Facts& facts);
    // Creates the partial file in `folder`, has `fill` write it, and puts it in place.
    FileResult<void> writePartial(int folder, const QByteArray& relative, const Facts& facts,
                                  const std::function<FileResult<void>(int file)>& fill);
    // The first half of `writePartial`: the partial file written and closed, its name returned;
    // on failure it is gone.
    FileResult<QByteArray> writeAside(int folder, const QByteArray& relative, const Facts& facts,
                                      const std::function<FileResult<void>(int file)>& fill);
    // The second half: the partial file put in the place of `relative`, or taken away.
    FileResult<void> putInPlace(int folder, const QByteArray& partial, const QByteArray& relative);
    // Run by the crew for the file handed over `turn`-th, once written aside (or not): puts it
    // in place, or records its failure, once every file handed before it is in place; after a
    // failure before it, takes it away.
    void placeInTurn(quint64 turn, std::shared_ptr<platform::UniqueFd> folder,
                     const QByteArray& relative, FileResult<QByteArray> written);
    // Waits until the crew has written what it was given; fails when it could not.
    FileResult<void> waitForCrew();
    // The first failure of a file written by the crew, once it has written all it was given.
    std::optional<FileOpError> crewFailure();
    FileResult<ExtractedItems> walk(const QStringList& paths, const QString& base,
                                    const QString& destination);
    FileResult<void> writeLinks();
    FileResult<void> finishFolders();
    FileResult<std::shared_ptr<platform::UniqueFd>> parentFolder(const QByteArray& relative);
    void removeStashes();
    QString notice(const std::function<bool(const QString&)>& selected) const;
    FileOpError systemError(int error, const QByteArray& relative) const;

    QString archive_;
    std::shared_ptr<const ArchiveIndex> index_;
    std::stop_token stop_;
    platform::ExtractionWrites& writes_;
    std::vector<char> buffer_;

    QString basePrefix_;
    bool whole_ = false;
    QSet<QString> wanted_;
    // Files whose data links need, and where that data now is (from the destination).
    QSet<QString> linkSources_;
    QHash<QString, QByteArray> linkData_;
    std::vector<Link> pendingLinks_;
    std::vector<Folder> folders_;
    QList<QByteArray> stashes_;

    int root_ = -1;
    QByteArray parentPath_;
    std::shared_ptr<platform::UniqueFd> parent_; // shared with the files the crew writes there

    // The crew writes its files at once but puts them in place in the order they were handed
    // over, so that a failure leaves in place exactly the files before it, whichever thread
    // gets there first.
    quint64 handed_ = 0; // the pass's own
    std::mutex failureLock_;
    std::map<quint64, Written> written_; // by the order handed over
    quint64 placed_ = 0;                 // the files handed over whose turn has passed
    std::optional<FileOpError> crewFailure_;
    std::atomic<bool> crewFailed_{false};
    std::unique_ptr<WorkCrew> crew_; // made at the first file handed over; goes first
};
