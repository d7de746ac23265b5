/*
 * Builds a zip through libarchive, with all items under one top folder. zipInto makes a private
 * temporary folder, has writeFolder fill the archive there, and moves only a finished archive to
 * the destination under a free name. Inside writeFolder, a Writer walks each item and its
 * subfolders, and writes a header, then any content, to the one archive handle. The first error
 * travels back up as an optional FileOpError, stops the walk, and leads to the removal of the
 * partial archive.
 */
#include "explorer/fileops/zip_writer.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_tree.h"
#include "platform/character_locale.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct WriterFree {
    void operator()(struct archive* handle) const { ::archive_write_free(handle); }
};
struct EntryFree {
    void operator()(struct archive_entry* entry) const { ::archive_entry_free(entry); }
};

// An entry's name: as UTF-8 text, or as the name's own bytes where some of them are no text.
void setEntryName(struct archive_entry* entry, const QString& name)
{
    if (platform::hasRawBytes(name))
        ::archive_entry_set_pathname(entry, platform::encodePath(name).constData());
    else
        ::archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
}

// Writes the entry's header. A name that is no text goes as its bytes, not marked as UTF-8
// (which a reader would refuse), so that the archive gives back the same name.
int writeHeader(struct archive* handle, struct archive_entry* entry)
{
    const char* name = ::archive_entry_pathname(entry);
    if (!name || !platform::hasRawBytes(platform::decodePath(name)))
        return ::archive_write_header(handle, entry);
    // In force until the function returns, so it covers the writing of this one header and no
    // more.
    const platform::PlainCharacterLocaleScope plain;
    return ::archive_write_header(handle, entry);
}

// The names in the folder at `path`, read by their bytes, in order: 0 or errno.
int folderNames(const QByteArray& path, QStringList* names)
{
    // O_NOFOLLOW refuses a folder that was replaced by a link since the caller looked at it.
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno;
    std::vector<QByteArray> raw;
    const int error = FileTree::listNames(folder, &raw);
    ::close(folder);
    for (const QByteArray& name : raw)
        names->append(platform::decodePath(name));
    // Sorted so that the order in the archive does not hang on how the file system lists the
    // folder.
    std::sort(names->begin(), names->end());
    return error;
}

// Adds items, with all they contain, to an archive handle that it borrows: the handle must outlive
// it and is freed by its owner.
class Writer {
public:
    explicit Writer(struct archive* handle) : handle_(handle) {}

    // Returns nothing on success. After a failure, entries already written stay in the archive, so
    // the caller has to discard it as a whole.
    std::optional<FileOpError> add(const QString& path, const QString& entryPath)
    {
        struct stat facts {};
        const QByteArray diskPath = platform::encodePath(path);
        // lstat describes a link itself, so links are stored as links and the walk cannot be led
        // round in a circle by one.
        if (::lstat(diskPath.constData(), &facts) != 0)
            return unreadable(path, errno);
        std::unique_ptr<struct archive_entry, EntryFree> entry(::archive_entry_new());
        setEntryName(entry.get(), entryPath);
        ::archive_entry_set_perm(entry.get(), facts.st_mode & 07777);
        ::archive_entry_set_mtime(entry.get(), facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec);

        if (S_ISLNK(facts.st_mode)) {
            // readlink adds no terminator. For a target of 5 bytes the buffer has 6, the call
            // returns 5, and truncate leaves a terminated string of that length for libarchive.
            QByteArray target(qsizetype(facts.st_size) + 1, '\0');
            const ssize_t length =
                ::readlink(diskPath.constData(), target.data(), size_t(target.size()));
            if (length < 0)
                return unreadable(path, errno);
            target.truncate(length);
            ::archive_entry_set_filetype(entry.get(), AE_IFLNK);
            ::archive_entry_set_symlink(entry.get(), target.constData());
            return header(entry.get());
        }
        if (S_ISDIR(facts.st_mode)) {
            ::archive_entry_set_filetype(entry.get(), AE_IFDIR);
            // A zip marks a folder by the slash at the end of its name. The children's paths below
            // add their own slash to entryPath, which has none.
            setEntryName(entry.get(), entryPath + QLatin1Char('/'));
            // Written before the contents, so a folder comes ahead of its children and an empty
            // one is kept too.
            if (auto failed = header(entry.get()))
                return failed;
            QStringList names;
            if (const int error = folderNames(diskPath, &names))
                return unreadable(path, error);
            for (const QString& name : names) {
                // Only names found inside a folder are tested here; an item handed over directly
                // is not skipped.
                if (name == QLatin1String(".DS_Store"))
                    continue;
                if (auto failed =
                        add(FileNames::child(path, name), entryPath + QLatin1Char('/') + name))
                    return failed;
            }
            return std::nullopt;
        }
        // Sockets, pipes and devices are left out without an error; opening a pipe to read it
        // could block.
        if (!S_ISREG(facts.st_mode))
            return std::nullopt;
        return file(path, diskPath, entry.get(), facts);
    }

    // Reads the handle's latest message, so call it straight after the libarchive call that
    // failed.
    std::optional<FileOpError> error() const
    {
        return FileOpError{QString::fromUtf8(::archive_error_string(handle_))};
    }

private:
    std::optional<FileOpError> header(struct archive_entry* entry)
    {
        // Warnings count as failures too, since anything but ARCHIVE_OK is refused.
        if (writeHeader(handle_, entry) != ARCHIVE_OK)
            return error();
        return std::nullopt;
    }

    std::optional<FileOpError> file(const QString& path, const QByteArray& diskPath,
                                    struct archive_entry* entry, const struct stat& facts)
    {
        // A file swapped for a link after the lstat fails to open here, instead of having the
        // link's target stored under its name.
        const int fd = ::open(diskPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return unreadable(path, errno);
        // Closes the descriptor on every way out, including the early returns below.
        std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* open) {
            ::close(*open);
            delete open;
        });
        ::archive_entry_set_filetype(entry, AE_IFREG);
        ::archive_entry_set_size(entry, facts.st_size);
        if (auto failed = header(entry))
            return failed;
        QByteArray buffer(256 * 1024, Qt::Uninitialized);
        qint64 written = 0;
        while (true) {
            const ssize_t count = ::read(fd, buffer.data(), size_t(buffer.size()));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return unreadable(path, errno);
            if (count == 0)
                break;
            // A file that grew meanwhile is stored as long as its header says.
            const qint64 wanted = std::min<qint64>(count, facts.st_size - written);
            // With 300000 bytes in the header and 400000 in the file by now, the first read stores
            // 262144 bytes and the second only 37856 of its 137856. Once the size is reached,
            // wanted is 0 and the loop just reads on to the end.
            if (wanted > 0 && ::archive_write_data(handle_, buffer.constData(), size_t(wanted)) < 0)
                return error();
            written += wanted;
        }
        // The file shrank: 600 bytes read for a header that says 1000 would leave the entry short,
        // so the whole archive fails.
        if (written < facts.st_size)
            return FileOpError{
                FileOps::tr("“%1” changed while it was being read.").arg(FileNames::nameOf(path))};
        return std::nullopt;
    }

    static FileOpError unreadable(const QString& path, int code)
    {
        return {FileOps::tr("“%1” could not be read: %2")
                    .arg(FileNames::nameOf(path), FileOpError::system(code).message),
                code};
    }

    struct archive* handle_;
};

// The item's name inside the folder, numbered like a copy when another item took it.
QString freeName(const QString& path, QSet<QString>* taken)
{
    const QString name = FileNames::nameOf(path);
    QString candidate = name;
    const FileNames::Parts parts = FileNames::split(name, QFileInfo(path).isDir());
    // Names are compared in lower case, so “Report” and “report” clash and do not land on each
    // other where case is ignored. The second to come gets the suffix 2, the third 3.
    for (int number = 2; taken->contains(candidate.toLower()); ++number)
        candidate = FileNames::join(parts, QLatin1Char(' ') + QString::number(number));
    taken->insert(candidate.toLower());
    return candidate;
}

} // namespace

namespace ZipWriter {

FileResult<void> writeFolder(const QString& archive, const QString& folder,
                             const QStringList& items)
{
    const QByteArray archivePath = platform::encodePath(archive);
    // O_EXCL fails on a path that already exists, so the unlink after a failure can only concern
    // the file made here.
    const int fd = ::open(archivePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return FileOpError::system(errno);
    std::optional<FileOpError> failure;
    {
        // Freeing the handle closes an archive still open, which may write to the descriptor; that
        // is why this block ends before fd is closed.
        std::unique_ptr<struct archive, WriterFree> handle(::archive_write_new());
        Writer writer(handle.get());
        if (::archive_write_set_format_zip(handle.get()) != ARCHIVE_OK ||
            ::archive_write_open_fd(handle.get(), fd) != ARCHIVE_OK) {
            failure = writer.error();
        }
        QSet<QString> taken;
        const QString top = folder + QLatin1Char('/');
        // The top folder has no counterpart on disk, so its mode and time are set by hand.
        if (!failure) {
            std::unique_ptr<struct archive_entry, EntryFree> entry(::archive_entry_new());
            setEntryName(entry.get(), top);
            ::archive_entry_set_filetype(entry.get(), AE_IFDIR);
            ::archive_entry_set_perm(entry.get(), 0755);
            ::archive_entry_set_mtime(entry.get(), ::time(nullptr), 0);
            if (writeHeader(handle.get(), entry.get()) != ARCHIVE_OK)
                failure = writer.error();
        }
        // An empty list is no error: the archive then holds the top folder alone.
        for (const QString& item : items) {
            if (failure)
                break;
            const QString path = FileNames::absolute(item);
            failure = writer.add(path, top + freeName(path, &taken));
        }
        // Closing writes the zip's directory at its end, without which the archive is incomplete,
        // so an error here counts like any other.
        if (!failure && ::archive_write_close(handle.get()) != ARCHIVE_OK)
            failure = writer.error();
    }
    ::close(fd);
    if (failure) {
        ::unlink(archivePath.constData());
        return *failure;
    }
    return {};
}

FileResult<QString> zipInto(const QStringList& items, const QString& folder,
                            const QString& destination)
{
    // Should the random name exist already, mkdir below fails and the call ends there, without
    // using that folder.
    const QString work = FileNames::child(
        QDir::tempPath(), QLatin1String("Quennel-FileBasket-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
    // Made afresh and private: nobody else writes into it while it lives.
    if (::mkdir(platform::encodePath(work).constData(), 0700) != 0)
        return FileOpError::system(errno);
    const QString archive = FileNames::child(work, folder + QLatin1String(".zip"));
    FileResult<QString> outcome = FileOpError{};
    if (auto written = writeFolder(archive, folder, items); !written) {
        outcome = written.error();
    } else {
        const QString wanted = FileNames::child(destination, folder + QLatin1String(".zip"));
        // Starts as EEXIST to enter the loop. Another program may take the free name before the
        // move, which then gives EEXIST again and a new name is sought; any other error ends the
        // tries at once.
        int error = EEXIST;
        for (int attempt = 0; error == EEXIST && attempt < FileNames::maxNameRaces; ++attempt) {
            const QString target = FileOps::uniqueURL(wanted, false);
            error = FileTree::move(archive, target);
            if (!error)
                outcome = target;
        }
        if (error)
            outcome = FileOpError::system(error);
    }
    // Reached after success and failure alike; on success the archive has already been moved out.
    FileTree::remove(work);
    return outcome;
}

} // namespace ZipWriter
