#include "explorer/fileops/archive_extraction.h"

#include "explorer/fileops/archive_reader.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "platform/extraction_writes.h"
#include "platform/platform.h"
#include "platform/volumes.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace {

// Entry data streams through one buffer of this size.
constexpr qint64 extractionChunk = 262144;
// A file being written is "<name>.quennel-partial" beside its place (numbered when taken).
constexpr char partialExtension[] = ".quennel-partial";
// Long names are shortened so that the partial file's name stays within the usual limit.
constexpr qsizetype partialBaseLimit = 200;

FileOpError extractionCancelled()
{
    return FileOpError{FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "Cancelled."))};
}

QByteArray partialName(const QByteArray& name, int number)
{
    QByteArray base = name.left(partialBaseLimit);
    if (number > 1)
        base += '-' + QByteArray::number(number);
    return base + partialExtension;
}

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

ArchiveExtraction::~ArchiveExtraction()
{
    closeDescriptor(&parent_);
    removeStashes();
    closeDescriptor(&root_);
}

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

FileOpError ArchiveExtraction::systemError(int error) const
{
    return FileOpError::system(error);
}

FileResult<QStringList> ArchiveExtraction::run(const QStringList& paths, const QString& base,
                                               const QString& destination)
{
    for (const QString& path : paths) {
        if (path.isEmpty())
            whole_ = true;
        else
            wanted_.insert(path);
    }
    basePrefix_ = base.isEmpty() ? QString() : base + QLatin1Char('/');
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
        needed += entry.size;
        if (const QString source = index_->linkSource(entry.path); !source.isEmpty())
            linkSources_.insert(source);
    }
    const std::optional<qint64> available =
        platform::Platform::current().volumes().availableCapacity(destination);
    if (available && *available > 0 && *available < needed)
        return FileOpError{
            FileOps::tr(QT_TRANSLATE_NOOP("FileOps", "There is not enough space to extract "
                                                     "“%1”: %2 needed, %3 free."))
                .arg(FileNames::nameOf(archive_), ByteCount::fileText(needed),
                     ByteCount::fileText(*available))};

    if (const int error = writes_.openRoot(destination, &root_))
        return systemError(error);
    auto opened = ArchiveReader::open(archive_);
    if (!opened)
        return opened.error();
    ArchiveReader& reader = *opened.value();
    buffer_.resize(size_t(extractionChunk));

    QStringList tops;
    for (qint64 header = 0;; ++header) {
        if (stop_.stop_requested())
            return extractionCancelled();
        const FileResult<bool> step = reader.next();
        if (!step)
            return step.error();
        if (!step.value())
            break;
        const std::optional<ArchiveReader::Header> parsed = reader.header();
        // An earlier header of a path named again is passed over: the last one is the data.
        const bool current = parsed && index_->headerOf(parsed->entry.path) == header;
        const bool wanted = current && selected(parsed->entry.path);
        const bool source = current && linkSources_.contains(parsed->entry.path);
        if (!wanted && !source) {
            if (const FileResult<void> skipped = reader.skipData(); !skipped)
                return skipped.error();
            continue;
        }
        const ArchiveEntry& entry = parsed->entry;

        if (!wanted) {
            // Data only links need: kept aside in the destination until they are written.
            const QByteArray stash =
                ".quennel-link-" + QByteArray::number(header) + partialExtension;
            if (const FileResult<void> written =
                    writeFile(&reader, stash, -1, 0600, entry.modified);
                !written)
                return written.error();
            stashes_.append(stash);
            linkData_.insert(entry.path, stash);
            if (const FileResult<void> linked = writeLinks(); !linked)
                return linked.error();
            continue;
        }

        const QString relativePath = entry.path.mid(basePrefix_.size());
        const QByteArray relative = QFile::encodeName(relativePath);
        if (!platform::ExtractionWrites::isPlainPath(relative)) {
            if (const FileResult<void> skipped = reader.skipData(); !skipped)
                return skipped.error();
            continue;
        }
        const QString top =
            FileNames::child(destination, relativePath.section(QLatin1Char('/'), 0, 0));
        if (!tops.contains(top))
            tops.append(top);

        if (entry.isDirectory) {
            if (const FileResult<void> made = writeFolder(relative); !made)
                return made.error();
            if (const FileResult<void> skipped = reader.skipData(); !skipped)
                return skipped.error();
            continue;
        }
        if (const QString linked = index_->linkSource(entry.path); !linked.isEmpty()) {
            pendingLinks_.push_back({relative, linked, parsed->permissions, entry.modified});
            if (const FileResult<void> skipped = reader.skipData(); !skipped)
                return skipped.error();
        } else {
            if (const FileResult<void> written =
                    writeFile(&reader, relative, -1, parsed->permissions, entry.modified);
                !written)
                return written.error();
            if (source)
                linkData_.insert(entry.path, relative);
        }
        if (const FileResult<void> linked = writeLinks(); !linked)
            return linked.error();
        if (single && entry.path == only && pendingLinks_.empty())
            break;
    }
    // Every file a link needs was met on the way, so none is left waiting.
    if (!pendingLinks_.empty())
        return systemError(ENOENT);
    closeDescriptor(&parent_);
    removeStashes();
    return tops;
}

FileResult<void> ArchiveExtraction::writeFolder(const QByteArray& relative)
{
    int folder = -1;
    if (const int error = writes_.openFolder(root_, relative, true, &folder))
        return systemError(error);
    ::close(folder);
    return {};
}

FileResult<int> ArchiveExtraction::parentFolder(const QByteArray& relative)
{
    const qsizetype slash = relative.lastIndexOf('/');
    const QByteArray path = slash < 0 ? QByteArray() : relative.left(slash);
    if (parent_ >= 0 && path == parentPath_)
        return parent_;
    closeDescriptor(&parent_);
    if (const int error = writes_.openFolder(root_, path, true, &parent_))
        return systemError(error);
    parentPath_ = path;
    return parent_;
}

FileResult<void> ArchiveExtraction::writeFile(ArchiveReader* reader, const QByteArray& relative,
                                              int from, unsigned permissions, qint64 modified)
{
    const FileResult<int> parent = parentFolder(relative);
    if (!parent)
        return parent.error();
    const int folder = parent.value();
    const QByteArray name = relative.mid(relative.lastIndexOf('/') + 1);

    QByteArray partial;
    int file = -1;
    int error = EEXIST;
    for (int number = 1; error == EEXIST && number <= FileNames::maxNameRaces; ++number) {
        partial = partialName(name, number);
        error = writes_.createFile(folder, partial, &file);
    }
    if (error)
        return systemError(error);

    FileResult<void> outcome;
    for (;;) {
        if (stop_.stop_requested()) {
            outcome = extractionCancelled();
            break;
        }
        qint64 count = 0;
        if (!reader) {
            count = ::read(from, buffer_.data(), buffer_.size());
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                outcome = systemError(errno);
                break;
            }
        } else {
            const FileResult<qint64> got = reader->read(buffer_.data(), qint64(buffer_.size()));
            if (!got) {
                outcome = got.error();
                break;
            }
            count = got.value();
        }
        if (count == 0)
            break;
        if (const int failure = writes_.write(file, buffer_.data(), count)) {
            outcome = systemError(failure);
            break;
        }
    }
    if (outcome) {
        // Permissions and date are the entry's; a volume that keeps neither still gets the data.
        writes_.finish(file, permissions ? permissions : 0644, modified);
    }
    if (::close(file) != 0 && outcome)
        outcome = systemError(errno);
    if (outcome) {
        if (const int failure = writes_.replace(folder, partial, name))
            outcome = systemError(failure);
    }
    if (!outcome)
        writes_.removeFile(folder, partial);
    return outcome;
}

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
            return systemError(error);
        const FileResult<void> written =
            writeFile(nullptr, link->relative, from, link->permissions, link->modified);
        ::close(from);
        if (!written)
            return written.error();
        link = pendingLinks_.erase(link);
    }
    return {};
}

void ArchiveExtraction::removeStashes()
{
    if (root_ < 0)
        return;
    for (const QByteArray& stash : std::as_const(stashes_))
        writes_.removeFile(root_, stash);
    stashes_.clear();
}
