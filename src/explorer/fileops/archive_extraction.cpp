/*
 * Extracts chosen entries of one archive in a single forward pass over its headers, with every
 * path taken relative to one opened destination folder. The pass sorts headers into data to skip,
 * folders, links, small files and other files. Small files are read whole and handed to crew
 * threads, which write them aside at the same time but put them in place in the order they were
 * handed over; the pass writes the others itself after waiting for the crew. Links become full
 * copies of the file they point to, made once its data is on disk. Folder permissions come last,
 * and a failure of the crew takes precedence over the pass's own result.
 */
#include "explorer/fileops/archive_extraction.h"

#include "explorer/fileops/archive_reader.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/work_crew.h"
#include "platform/extraction_writes.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/volumes.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>
#include <unistd.h>

namespace {

// Entry data streams through one buffer of this size.
constexpr qint64 extractionChunk = 262144;
// Files up to this size are read whole and written by the crew, several at once: for them
// creating, naming and dating the file costs more than its data. Threads of the crew beside
// the pass.
constexpr qint64 handedFileLimit = 262144;
constexpr unsigned writeHelpers = 3;

// One core is left to the pass: 8 cores give min(3, 7) = 3 helpers, 2 cores give 1, and a single
// core gives 0, in which case walk() hands nothing over and writes all files itself.
int writeHelperCount()
{
    // Asked once: the system reads it from files.
    static const int count = [] {
        // This may be 0 when the count is unknown; the test `cores > 1` then keeps the unsigned
        // `cores - 1` from wrapping round to a huge number.
        const unsigned cores = std::thread::hardware_concurrency();
        return int(std::min(writeHelpers, cores > 1 ? cores - 1 : 0u));
    }();
    return count;
}
// A file being written is "<name>.quennel-partial" beside its place (numbered when taken).
constexpr char partialExtension[] = ".quennel-partial";
// Long names are shortened so that the partial file's name stays within the usual limit.
constexpr qsizetype partialBaseLimit = 200;

FileOpError extractionCancelled()
{
    return FileOpError{FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Cancelled."))};
}

// For "a.txt", number 1 gives "a.txt.quennel-partial" and number 2 gives
// "a.txt-2.quennel-partial". The cut counts bytes, so it may fall inside a multi-byte character;
// the final name is taken from the entry's path, not from this one.
QByteArray partialName(const QByteArray& name, int number)
{
    QByteArray base = name.left(partialBaseLimit);
    if (number > 1)
        base += '-' + QByteArray::number(number);
    return base + partialExtension;
}

// Stays at the largest qint64 instead of overflowing, so that archives declaring enormous sizes
// still fail the comparison with the free space rather than passing it with a negative sum.
qint64 sizeSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

// An empty range counts as zeros, which lets an empty block beyond a file's end pass in
// nextPiece().
bool allZeros(const char* data, qint64 size)
{
    return std::all_of(data, data + size, [](char byte) { return byte == 0; });
}

QString quoted(const QString& path)
{
    return QStringLiteral("“%1”").arg(path);
}

// At most this many names are listed in a notice; the others are counted.
constexpr qsizetype noticeNames = 3;

// With five paths this gives “a”, “b”, “c” followed by an ellipsis; with three or fewer there is
// no ellipsis.
QString someNames(const QStringList& paths)
{
    QStringList names;
    for (qsizetype i = 0; i < std::min(paths.size(), noticeNames); ++i)
        names.append(quoted(paths[i]));
    QString text = names.join(QLatin1String(", "));
    if (paths.size() > noticeNames)
        text += QStringLiteral(" …");
    return text;
}

// Takes a pointer so that the descriptor becomes -1 and a second call does nothing, instead of
// closing a number the system may have given to another file since.
void closeDescriptor(int* fd)
{
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

} // namespace

ArchiveExtraction::ArchiveExtraction(QString archive, std::shared_ptr<const ArchiveIndex> index,
                                     std::stop_token stop)
    : archive_(std::move(archive)), index_(std::move(index)), stop_(std::move(stop)),
      writes_(platform::Platform::current().extractionWrites())
{}

// The order matters: the crew's jobs use this object and its folders, so the crew goes first, and
// removeStashes() needs `root_` still open. This also cleans up after the early returns of walk().
ArchiveExtraction::~ArchiveExtraction()
{
    crew_.reset();
    parent_.reset();
    removeStashes();
    closeDescriptor(&root_);
}

// Climbs from the path to its parents: "a/b/c" is looked up as "a/b/c", then "a/b", then "a".
// Whole parts are compared, so a wanted "a/b" does not take in "a/bc". The cost grows with the
// depth, not with the number of wanted paths.
bool ArchiveExtraction::isWanted(const QString& path) const
{
    if (whole_)
        return true;
    for (QString step = path; !step.isEmpty();) {
        if (wanted_.contains(step))
            return true;
        const qsizetype slash = step.lastIndexOf(QLatin1Char('/'));
        step = slash < 0 ? QString() : step.left(slash);
    }
    return false;
}

// Gives the path below the base in the archive's own bytes. The shown text and the bytes can
// differ in length, so slashes are counted instead of characters: with the prefix "x/y/" and the
// bytes "x/y/z.txt", `from` moves to 2, then 4, leaving "z.txt". An entry without bytes of its own
// has its shown path encoded.
QByteArray ArchiveExtraction::relativeBytes(const ArchiveEntry& entry) const
{
    if (entry.bytes.isEmpty())
        return platform::encodePath(entry.path.mid(basePrefix_.size()));
    // The base's parts are the same in number in the shown path and in the bytes.
    qsizetype from = 0;
    for (qsizetype parts = basePrefix_.count(QLatin1Char('/')); parts > 0; --parts)
        from = entry.bytes.indexOf('/', from) + 1;
    return entry.bytes.mid(from);
}

// With an empty `relative` the message stays the plain system one. Helpers that know only a
// descriptor use that form, and writeAside() recognises it and adds the item's name.
FileOpError ArchiveExtraction::systemError(int error, const QByteArray& relative) const
{
    FileOpError failure = FileOpError::system(error);
    if (!relative.isEmpty())
        failure.message =
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "“%1” could not be extracted. %2"))
                .arg(ArchiveReader::shownName(relative), failure.message);
    return failure;
}

// Goes through what the index left out and reports just the part belonging to this selection, by
// the same test walk() uses for entries. The result is empty when nothing of the selection was
// left out.
QString ArchiveExtraction::notice(const std::function<bool(const QString&)>& selected) const
{
    qsizetype outside = 0;
    QStringList dead;
    QStringList twice;
    for (const ArchiveIndex::Skipped& skipped : index_->skipped()) {
        // An item without a place cannot be matched to a folder, so it is counted only when the
        // whole archive is extracted from its top.
        const bool counts = skipped.place.isEmpty() ? whole_ && basePrefix_.isEmpty()
                                                    : selected(skipped.place);
        if (!counts)
            continue;
        switch (skipped.reason) {
        case ArchiveIndex::Skipped::Reason::outside:
            ++outside;
            break;
        case ArchiveIndex::Skipped::Reason::deadLink:
            dead.append(skipped.place);
            break;
        case ArchiveIndex::Skipped::Reason::namedTwice:
            twice.append(skipped.place);
            break;
        }
    }
    QStringList sentences;
    if (outside == 1)
        sentences.append(FileOps::tr(QT_TRANSLATE_NOOP(
            "FileOps",
            "1 item was not extracted because it would have been written outside the folder.")));
    else if (outside > 1)
        sentences.append(FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                       "%1 items were not extracted because "
                                                       "they would have been written outside "
                                                       "the folder."))
                             .arg(outside));
    if (dead.size() == 1)
        sentences.append(FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                       "%1 was not extracted because its link "
                                                       "leads to no file of the archive."))
                             .arg(quoted(dead.first())));
    else if (dead.size() > 1)
        sentences.append(FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                       "%1 items were not extracted because "
                                                       "their links lead to no file of the "
                                                       "archive: %2."))
                             .arg(dead.size())
                             .arg(someNames(dead)));
    if (!twice.isEmpty())
        sentences.append(FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                       "Two different entries of the archive "
                                                       "read %1; only the last one was "
                                                       "extracted."))
                             .arg(someNames(twice)));
    return sentences.join(QLatin1Char(' '));
}

// Waits for the crew even when walk() failed or was stopped, so that no handed file is still being
// written when the result is given back. The "Cancelled." that walk() returns on seeing
// `crewFailed_` is replaced here by the real failure.
FileResult<ExtractedItems> ArchiveExtraction::run(const QStringList& paths, const QString& base,
                                                  const QString& destination)
{
    FileResult<ExtractedItems> result = walk(paths, base, destination);
    // A file the crew could not write ends the extraction where it stands, as the pass's own
    // failures do: it came before anything the pass met after it.
    if (std::optional<FileOpError> failed = crewFailure())
        return *failed;
    return result;
}

// Called before the pass writes a file itself, which keeps files reaching the disk in archive
// order although small ones go through other threads.
FileResult<void> ArchiveExtraction::waitForCrew()
{
    // The files handed over before are written first, as they came: a disk that fills up
    // fails what comes later.
    if (crew_)
        crew_->finish();
    if (crewFailed_.load())
        return extractionCancelled(); // the crew's own failure is what the run says
    return {};
}

// The wait comes before the lock: jobs take `failureLock_` in placeInTurn() to finish, so waiting
// while holding it would block for ever.
std::optional<FileOpError> ArchiveExtraction::crewFailure()
{
    if (crew_)
        crew_->finish();
    std::lock_guard guard(failureLock_);
    return crewFailure_;
}

// Works in three stages: checks the space and collects link sources from the index, goes through
// the archive's headers, then settles links, stashes and folders. The selection and the other
// fields filled here are not reset, so one object serves one run.
FileResult<ExtractedItems> ArchiveExtraction::walk(const QStringList& paths, const QString& base,
                                                   const QString& destination)
{
    for (const QString& path : paths) {
        if (path.isEmpty())
            whole_ = true;
        else
            wanted_.insert(path);
    }
    // The trailing slash keeps neighbours apart: base "docs" becomes "docs/", which "docs2/a" does
    // not begin with. The length test in `selected` leaves out a path that is no longer than the
    // prefix.
    basePrefix_ = base.isEmpty() ? QString() : base + QLatin1Char('/');
    // A single wanted path allows the pass to stop early. The paths are in a set by now, so the
    // same path given twice still counts as one.
    const bool single = !whole_ && wanted_.size() == 1;
    const QString only = single ? *wanted_.cbegin() : QString();
    const auto selected = [&](const QString& path) {
        return path.size() > basePrefix_.size() && path.startsWith(basePrefix_) && isWanted(path);
    };

    // Before anything is written: the space it all takes, and the files links take data from.
    qint64 needed = 0;
    for (const ArchiveEntry& entry : index_->all()) {
        if (entry.isDirectory || !selected(entry.path))
            continue;
        // Links are counted at their entry's size too, since they are written as copies. Their
        // sources are noted even when outside the selection, because the pass has to keep that
        // data when it comes by.
        needed = sizeSum(needed, entry.size);
        if (const QString source = index_->linkSource(entry.path); !source.isEmpty())
            linkSources_.insert(source);
    }
    const std::optional<qint64> available =
        platform::Platform::current().volumes().availableCapacity(destination);
    // An unknown capacity or one of 0 does not stop the extraction; the writes themselves then
    // tell whether there is room. Needing exactly what is free is accepted.
    if (available && *available > 0 && *available < needed)
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "There is not enough space to extract "
                                                     "“%1”: %2 needed, %3 free."))
                .arg(FileNames::nameOf(archive_), ByteCount::fileText(needed),
                     ByteCount::fileText(*available))};

    // Later folders, files and stashes are opened relative to this descriptor, so it has to come
    // before the first write.
    if (const int error = writes_.openRoot(destination, &root_))
        return systemError(error, platform::encodePath(FileNames::nameOf(destination)));
    auto opened = ArchiveReader::open(archive_, stop_);
    if (!opened)
        return opened.error();
    ArchiveReader& reader = *opened.value();
    buffer_.resize(size_t(extractionChunk));

    QStringList tops;
    bool textNames = true;
    // The number has to count every header, skipped and unreadable ones included, because it is
    // compared with the index's header numbers. The `continue` paths below therefore all go
    // through the increment.
    for (qint64 header = 0;; ++header) {
        if (stop_.stop_requested())
            return extractionCancelled();
        if (crewFailed_.load())
            return extractionCancelled(); // the crew's own failure is what the run says
        const FileResult<bool> step = reader.next();
        if (!step)
            return step.error();
        if (!step.value())
            break;
        const std::optional<ArchiveReader::Header> parsed = reader.header();
        // An earlier header of a path named again is passed over: the last one is the data.
        const bool current = parsed && index_->headerOf(parsed->entry.path) == header;
        const bool wanted = current && selected(parsed->entry.path);
        // An entry can be wanted, a source, or both: a source that is not wanted is stashed, while
        // one that is wanted is written to its own place and links read it there.
        const bool source = current && linkSources_.contains(parsed->entry.path);
        if (!wanted && !source) {
            if (const FileResult<void> skipped = reader.skipData(); !skipped)
                return skipped.error();
            continue;
        }
        const ArchiveEntry& entry = parsed->entry;
        // A size of -1 means the header gives none: nextPiece() then cuts nothing, completeSize()
        // checks nothing, and the file is not handed to the crew.
        const Facts facts{entry.path, parsed->permissions, entry.modified,
                          parsed->sizeKnown ? entry.size : -1};

        // The header number makes the stash's name unique within the pass.
        if (!wanted) {
            // Data only links need: kept aside in the destination until they are written.
            const QByteArray stash =
                ".quennel-link-" + QByteArray::number(header) + partialExtension;
            Facts aside = facts;
            // Lets the stash be opened again for its links whatever mode the entry has, and keeps
            // it from other users while it lies in the destination. The links get their own
            // permissions.
            aside.permissions = 0600;
            if (const FileResult<void> written = writeFile(&reader, stash, -1, aside); !written)
                return written.error();
            stashes_.append(stash);
            linkData_.insert(entry.path, stash);
            // Links can come before their data in the archive; those waiting for this entry are
            // written now.
            if (const FileResult<void> linked = writeLinks(); !linked)
                return linked.error();
            continue;
        }

            const QByteArray relative = relativeBytes(entry);
        // Such an entry is passed over without ending the run, and its data is still skipped so
        // that the reader can go on to the next header.
        if (!platform::ExtractionWrites::isPlainPath(relative)) {
            if (const FileResult<void> skipped = reader.skipData(); !skipped)
                return skipped.error();
            continue;
        }
        const qsizetype slash = relative.indexOf('/');
        // For "a/b/c.txt" the top-level item is "a". It is noted at the first entry below it, even
        // if the archive has no entry for "a" itself.
        const QByteArray topName = slash < 0 ? relative : relative.left(slash);
        const QString top = FileNames::child(destination, platform::decodePath(topName));
        if (!tops.contains(top)) {
            tops.append(top);
            textNames = textNames && !platform::hasRawBytes(platform::decodePath(topName));
        }

        if (entry.isDirectory) {
            // The folder is made now but its permissions wait in `folders_`, since a read-only
            // folder could not take the files that follow.
            if (const FileResult<void> made = writeFolder(relative); !made)
                return made.error();
            folders_.push_back({relative, parsed->permissions});
            if (const FileResult<void> skipped = reader.skipData(); !skipped)
                return skipped.error();
            continue;
        }
        // The link is queued even if its source is already on disk; the writeLinks() call below
        // then writes it at once. Otherwise it waits for a later header.
        if (const QString linked = index_->linkSource(entry.path); !linked.isEmpty()) {
            pendingLinks_.push_back(
                {relative, linked, entry.path, parsed->permissions, entry.modified});
            // A link source stays with the pass because writeLinks() reads it back immediately,
            // when a crew thread might not have put it in place yet. The crew also needs a known
            // size and data without holes, as it writes one unbroken run of bytes. Empty files
            // qualify.
            if (const FileResult<void> skipped = reader.skipData(); !skipped)
                return skipped.error();
        } else if (!source && facts.size >= 0 && facts.size <= handedFileLimit &&
                   !reader.mayLeaveHoles() && writeHelperCount() > 0) {
            if (const FileResult<void> handed = handFile(reader, relative, facts); !handed)
                return handed.error();
        } else {
            // Links take the data of their file from the disk, right after it is written.
            if (const FileResult<void> written = writeFile(&reader, relative, -1, facts);
                !written)
                return written.error();
            if (source)
                linkData_.insert(entry.path, relative);
        }
        if (const FileResult<void> linked = writeLinks(); !linked)
            return linked.error();
        // A wanted folder never gets here, because folders continue the loop above and more
        // entries may lie below them. A wanted link goes on until its source has been met.
        if (single && entry.path == only && pendingLinks_.empty())
            break;
    }
    // Every file a link needs was met on the way, so none is left waiting.
    if (!pendingLinks_.empty()) {
        const Link& first = pendingLinks_.front();
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "“%1” could not be extracted: the file "
                                                     "it is linked to, “%2”, is missing "
                                                     "from “%3”."))
                .arg(FileNames::nameOf(first.entry), first.source, FileNames::nameOf(archive_))};
    }
    // Jobs still running hold their own reference to their folder, so letting go of the pass's
    // reference does not close it under them.
    parent_.reset();
    removeStashes();
    // Every file is in its folder before the folders get their permissions.
    if (std::optional<FileOpError> failed = crewFailure())
        return *failed;
    if (const FileResult<void> finished = finishFolders(); !finished)
        return finished.error();
    return ExtractedItems{tops, notice(selected), textNames};
}

// Only the opening matters, which makes the folder; its descriptor is closed at once so that an
// archive with many folders does not keep them all open.
FileResult<void> ArchiveExtraction::writeFolder(const QByteArray& relative)
{
    int folder = -1;
    if (const int error = writes_.openFolder(root_, relative, true, &folder))
        return systemError(error, relative);
    ::close(folder);
    return {};
}

FileResult<void> ArchiveExtraction::finishFolders()
{
    // Last, so that a folder kept from others is filled first.
    for (const Folder& made : std::as_const(folders_)) {
        int folder = -1;
        if (const int error = writes_.openFolder(root_, made.relative, false, &folder))
            return systemError(error, made.relative);
        // Permissions of 0 are taken as not given and become 0755.
        const int error = writes_.finishFolder(folder, made.permissions ? made.permissions : 0755);
        ::close(folder);
        if (error)
            return systemError(error, made.relative);
    }
    return {};
}

// Keeps the last folder open, so neighbouring files in one folder do not open it again each time.
// The result is shared because a handed file may be written after the pass has moved to another
// folder; the descriptor closes with its last user. Only the pass calls this, so the cache needs
// no lock.
FileResult<std::shared_ptr<platform::UniqueFd>> ArchiveExtraction::parentFolder(
    const QByteArray& relative)
{
    const qsizetype slash = relative.lastIndexOf('/');
    const QByteArray path = slash < 0 ? QByteArray() : relative.left(slash);
    if (parent_ && path == parentPath_)
        return parent_;
    // Dropped before the opening, so that a failure leaves no cached folder that the path test
    // could match later.
    parent_.reset();
    int folder = -1;
    if (const int error = writes_.openFolder(root_, path, true, &folder))
        return systemError(error, path);
    parent_ = std::make_shared<platform::UniqueFd>(folder);
    parentPath_ = path;
    return parent_;
}

// Gives the next stretch of data that is not empty, or an empty Piece at the end of the entry. The
// view points into the reader's block without copying it, so it has to be used before the next
// block is read.
FileResult<ArchiveExtraction::Piece> ArchiveExtraction::nextPiece(ArchiveReader& reader,
                                                                   const Facts& facts) const
{
    for (;;) {
        if (stop_.stop_requested())
            return extractionCancelled();
        const FileResult<std::optional<ArchiveReader::Block>> got = reader.readBlock();
        if (!got)
            return got.error();
        if (!got.value())
            return Piece();
        const ArchiveReader::Block block = *got.value();
        qint64 size = block.size;
        // With a size of 1000, a block of 1024 bytes at offset 512 keeps 488 bytes and the other
        // 536 must be zeros. A block at offset 2048 keeps 0, must be all zeros, and is then passed
        // over.
        if (facts.size >= 0 && block.offset + size > facts.size) {
            // Zeros past the end are the format's padding; anything else is damage.
            const qint64 keep = std::max<qint64>(0, facts.size - block.offset);
            if (!allZeros(block.data + keep, size - keep))
                return FileOpError{
                    FileOps::tr(QT_TRANSLATE_NOOP("FileOps",
                                                  "“%1” in “%2” is damaged: it holds more data "
                                                  "than its size says (%3 bytes)."))
                        .arg(FileNames::nameOf(facts.entry), FileNames::nameOf(archive_),
                             QLocale().toString(facts.size))};
            size = keep;
        }
        if (size > 0)
            return Piece(std::in_place, block.offset, QByteArrayView(block.data, size));
    }
}

// `position` is where the descriptor stands, `end` the furthest byte written. After 100 bytes at
// 0, a piece at 4096 needs a seek and marks a hole; one at 50 needs a seek but leaves no hole.
// Pieces that follow on directly are written without seeking.
FileResult<void> ArchiveExtraction::place(int file, qint64 offset, QByteArrayView piece,
                                          qint64* position, qint64* end, bool* holes)
{
    if (offset != *position) {
        *holes = *holes || offset > *end;
        if (const int failure = writes_.seek(file, offset))
            return systemError(failure, {});
        *position = offset;
    }
    if (const int failure = writes_.write(file, piece.data(), piece.size()))
        return systemError(failure, {});
    *position += piece.size();
    *end = std::max(*end, *position);
    return {};
}

// Decides whether a file shorter than its size ends in a hole or is cut off. With a size of 1000
// and `end` at 400, the file is lengthened to 1000 if holes were met or are possible, or if
// `dataEnd` reaches 1000; otherwise it is reported as incomplete. Nothing longer arrives here,
// since nextPiece() cuts at the size.
FileResult<void> ArchiveExtraction::completeSize(int file, const Facts& facts, qint64 end,
                                                 bool holes, bool mayLeaveHoles, qint64 dataEnd)
{
    if (facts.size < 0)
        return {};
    // A hole at the end has no block: the file is made as long as its header says.
    if (end < facts.size && (holes || mayLeaveHoles || dataEnd >= facts.size)) {
        if (const int failure = writes_.resize(file, facts.size))
            return systemError(failure, {});
        end = facts.size;
    }
    if (end != facts.size)
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "“%1” in “%2” is incomplete: the archive "
                                                     "gives %3 of its %4 bytes."))
                .arg(FileNames::nameOf(facts.entry), FileNames::nameOf(archive_),
                     QLocale().toString(end), QLocale().toString(facts.size))};
    return {};
}

FileResult<void> ArchiveExtraction::writeData(ArchiveReader& reader, int file, const Facts& facts)
{
    return writeRest(reader, file, facts, 0, 0, false);
}

// Continues from a state the caller already reached: writeData() starts at zero, while handFile()
// comes here after placing the pieces it had taken. The three values are copies that place()
// updates along the way.
FileResult<void> ArchiveExtraction::writeRest(ArchiveReader& reader, int file, const Facts& facts,
                                              qint64 position, qint64 end, bool holes)
{
    const FileResult<void> read =
        eachPiece(reader, facts, [&](qint64 offset, QByteArrayView data) -> FileResult<bool> {
            if (const FileResult<void> placed = place(file, offset, data, &position, &end, &holes);
                !placed)
                return placed.error();
            return true;
        });
    if (!read)
        return read;
    return completeSize(file, facts, end, holes, reader.mayLeaveHoles(), reader.dataEnd());
}

// When `take` returns false the loop ends without failure and the later blocks stay unread, so the
// caller can go on with the same reader. The piece just given is used up by then, so the caller
// has to keep it.
FileResult<void> ArchiveExtraction::eachPiece(
    ArchiveReader& reader, const Facts& facts,
    const std::function<FileResult<bool>(qint64 offset, QByteArrayView data)>& take) const
{
    for (;;) {
        const FileResult<Piece> piece = nextPiece(reader, facts);
        if (!piece)
            return piece.error();
        if (!piece.value())
            return {};
        const auto& [offset, data] = *piece.value();
        const FileResult<bool> taken = take(offset, data);
        if (!taken)
            return taken.error();
        if (!taken.value())
            return {};
    }
}

// Reads the file on the pass's thread, because the reader moves on to the next header, and leaves
// the writing to a crew thread. If the data does not come in one run, the pass writes the file
// itself.
FileResult<void> ArchiveExtraction::handFile(ArchiveReader& reader, const QByteArray& relative,
                                             const Facts& facts)
{
    const FileResult<std::shared_ptr<platform::UniqueFd>> parent = parentFolder(relative);
    if (!parent)
        return parent.error();
    // The data whole, as long as it comes in one run from the start (no more than its size).
    auto data = std::make_shared<ReadData>();
    // The reservation stays small because walk() hands over sizes from 0 to `handedFileLimit`, and
    // nextPiece() lets no data through beyond the size.
    data->bytes.reserve(size_t(facts.size));
    std::optional<std::pair<qint64, QByteArrayView>> outOfOrder;
    const FileResult<void> read =
        eachPiece(reader, facts, [&](qint64 offset, QByteArrayView bytes) -> FileResult<bool> {
            // With 4096 bytes held, a piece at 8192 does not fit on the end. It is kept as a view,
            // which stays usable because no further block is read until it has been placed.
            if (offset != qint64(data->bytes.size())) {
                outOfOrder.emplace(offset, bytes);
                return false;
            }
            data->bytes.insert(data->bytes.end(), bytes.begin(), bytes.end());
            return true;
        });
    if (!read)
        return read;
    if (outOfOrder) {
        // Pieces out of order: written here as they come, after what came before.
        if (const FileResult<void> before = waitForCrew(); !before)
            return before;
        // Three steps restore the order of arrival: the bytes gathered so far at 0, the piece that
        // did not fit, then whatever the reader still has.
        return writePartial(parent.value()->get(), relative, facts,
                            [&](int file) -> FileResult<void> {
                                qint64 position = 0;
                                qint64 end = 0;
                                bool holes = false;
                                FileResult<void> placed = place(
                                    file, 0, QByteArrayView(data->bytes.data(),
                                                            qsizetype(data->bytes.size())),
                                    &position, &end, &holes);
                                if (placed)
                                    placed = place(file, outOfOrder->first, outOfOrder->second,
                                                   &position, &end, &holes);
                                if (!placed)
                                    return placed;
                                return writeRest(reader, file, facts, position, end, holes);
                            });
    }
    // Taken now, since the reader will be at another entry by the time the job runs.
    data->dataEnd = reader.dataEnd();

    // Made with the first handed file, so an extraction without small files needs no crew.
    if (!crew_)
        crew_ = std::make_unique<WorkCrew>(writeHelperCount());
    // Turns count up in the order of handing over and are matched by `placed_`. A job has to
    // report its turn even when its writing failed, or the files after it would wait for ever.
    const quint64 turn = handed_++;
    crew_->hand([this, folder = parent.value(), relative, facts, data, turn] {
        // A file after one that could not be written is left out.
        if (crewFailed_.load())
            return;
        FileResult<QByteArray> written =
            writeAside(folder->get(), relative, facts, [&](int file) -> FileResult<void> {
                const qint64 size = qint64(data->bytes.size());
                if (const int failure = writes_.write(file, data->bytes.data(), size))
                    return systemError(failure, {});
                return completeSize(file, facts, size, false, false, data->dataEnd);
            });
        placeInTurn(turn, folder, relative, std::move(written));
    });
    return {};
}

// Files finish in any order but are put in place by turn. If turn 2 is written first it is stored;
// turn 0 is then placed and `placed_` becomes 1; when turn 1 arrives, its thread places both 1 and
// 2. After a failure, the handed files before it are in place and none after it are.
void ArchiveExtraction::placeInTurn(quint64 turn, std::shared_ptr<platform::UniqueFd> folder,
                                    const QByteArray& relative, FileResult<QByteArray> written)
{
    std::unique_lock lock(failureLock_);
    if (crewFailed_.load()) {
        // A file before it could not be written.
        lock.unlock();
        if (written)
            writes_.removeFile(folder->get(), written.value());
        return;
    }
    written_.emplace(turn, Written{std::move(folder), relative, std::move(written)});
    // The thread whose file is next puts it in place, and those after it already written; the
    // others go on at once.
    if (turn != placed_)
        return;
    for (auto next = written_.find(placed_); next != written_.end();
         next = written_.find(placed_)) {
        // Taken out of the map before the lock is released, so that other threads can store their
        // files during the renaming. They see `placed_` unchanged and leave, so one thread at a
        // time is placing.
        const Written file = std::move(next->second);
        written_.erase(next);
        lock.unlock();
        const FileResult<void> placed =
            file.partial ? putInPlace(file.folder->get(), file.partial.value(), file.relative)
                         : FileResult<void>(file.partial.error());
        lock.lock();
        // Raised only with the lock held again; a file stored in the meantime is found by the next
        // lookup of the loop.
        ++placed_;
        // Files already written but waiting for their turn are removed here. Jobs still writing
        // find `crewFailed_` when they come in and remove their own partial file.
        if (!placed) {
            crewFailure_ = placed.error();
            crewFailed_ = true;
            crew_->drop();
            for (const auto& later : written_) {
                if (later.second.partial)
                    writes_.removeFile(later.second.folder->get(), later.second.partial.value());
            }
            written_.clear();
            return;
        }
    }
}

// The data comes from the reader, or from the descriptor `from` when `reader` is null, as for
// links. Runs on the pass's thread alone, which is why `buffer_` can be shared without a lock.
FileResult<void> ArchiveExtraction::writeFile(ArchiveReader* reader, const QByteArray& relative,
                                              int from, const Facts& facts)
{
    if (const FileResult<void> before = waitForCrew(); !before)
        return before;
    const FileResult<std::shared_ptr<platform::UniqueFd>> parent = parentFolder(relative);
    if (!parent)
        return parent.error();
    return writePartial(parent.value()->get(), relative, facts,
                        [&](int file) -> FileResult<void> {
                            if (reader)
                                return writeData(*reader, file, facts);
                            for (;;) {
                                if (stop_.stop_requested())
                                    return extractionCancelled();
                                // Reads to the end of the file without checking a length: the
                                // source was checked when it was written. A read interrupted by a
                                // signal is simply tried again.
                                const qint64 count = ::read(from, buffer_.data(), buffer_.size());
                                if (count < 0 && errno == EINTR)
                                    continue;
                                if (count < 0)
                                    return systemError(errno, {});
                                if (count == 0)
                                    return {};
                                if (const int failure = writes_.write(file, buffer_.data(), count))
                                    return systemError(failure, {});
                            }
                        });
}

// Does both steps in one go for the pass. The crew calls them separately, so that the slow writing
// runs in parallel and the placing in turn.
FileResult<void> ArchiveExtraction::writePartial(
    int folder, const QByteArray& relative, const Facts& facts,
    const std::function<FileResult<void>(int file)>& fill)
{
    const FileResult<QByteArray> written = writeAside(folder, relative, facts, fill);
    if (!written)
        return written.error();
    return putInPlace(folder, written.value(), relative);
}

// Writes the whole file under a partial name and returns that name; the caller must put it in
// place or remove it. Unfinished data thus does not appear under the entry's own name.
FileResult<QByteArray> ArchiveExtraction::writeAside(
    int folder, const QByteArray& relative, const Facts& facts,
    const std::function<FileResult<void>(int file)>& fill)
{
    const QByteArray name = relative.mid(relative.lastIndexOf('/') + 1);
    QByteArray partial;
    int file = -1;
    int error = EEXIST;
    // Goes on to the next number just when the name is taken. Any other error ends the loop at
    // once, and running out of numbers leaves EEXIST as the failure.
    for (int number = 1; error == EEXIST && number <= FileNames::maxNameRaces; ++number) {
        partial = partialName(name, number);
        error = writes_.createFile(folder, partial, &file);
    }
    if (error)
        return systemError(error, relative);

    FileResult<void> outcome = fill(file);
    if (outcome) {
        // Permissions and date are the entry's; a volume that keeps neither still gets the data.
        writes_.finish(file, facts.permissions ? facts.permissions : 0644, facts.modified);
    }
    // Closing can report a write error the system had put off, so it counts as a failure of the
    // file. An earlier failure is kept, being the first cause.
    if (::close(file) != 0 && outcome)
        outcome = systemError(errno, {});
    if (outcome)
        return partial;
    // Comparing the message with the plain system text tells an error without a name from one that
    // already has its own wording; the latter is returned unchanged.
    writes_.removeFile(folder, partial);
    // A write failure names the item it was writing.
    if (outcome.error().isSystemError() &&
        outcome.error().message == FileOpError::system(outcome.error().code).message)
        return systemError(outcome.error().code, relative);
    return outcome.error();
}

// Both names lie in the same folder, so the finished file takes its place by a replacement instead
// of another copy. If that fails the partial file is removed, since nothing else would refer to
// it.
FileResult<void> ArchiveExtraction::putInPlace(int folder, const QByteArray& partial,
                                               const QByteArray& relative)
{
    const QByteArray name = relative.mid(relative.lastIndexOf('/') + 1);
    if (const int failure = writes_.replace(folder, partial, name)) {
        writes_.removeFile(folder, partial);
        return systemError(failure, relative);
    }
    return {};
}

// Writes the waiting links whose source is in `linkData_`, whether stashed or in its own place,
// and leaves the others queued. Each is a separate copy with the permissions and date of the
// link's own entry. Its size is given as -1, so the copy simply runs to the end of the source.
FileResult<void> ArchiveExtraction::writeLinks()
{
    for (auto link = pendingLinks_.begin(); link != pendingLinks_.end();) {
        const auto data = linkData_.constFind(link->source);
        if (data == linkData_.cend()) {
            ++link;
            continue;
        }
        int from = -1;
        if (const int error = writes_.openFile(root_, *data, &from))
            return systemError(error, link->relative);
        const FileResult<void> written = writeFile(
            nullptr, link->relative, from, {link->entry, link->permissions, link->modified, -1});
        ::close(from);
        if (!written)
            return written.error();
        link = pendingLinks_.erase(link);
    }
    return {};
}

// Does nothing if the destination was never opened. Clearing the list makes the destructor's call
// harmless after walk() has already removed the stashes.
void ArchiveExtraction::removeStashes()
{
    if (root_ < 0)
        return;
    for (const QByteArray& stash : std::as_const(stashes_))
        writes_.removeFile(root_, stash);
    stashes_.clear();
}
